// 恢复数据 as the user runs it: a cancelled file dialog shows nothing, the cancel button of the
// progress dialog asks "确实中断操作吗？" (No goes on, Yes stops before the next line), the other
// windows are disabled during the run and enabled after it, and the closing message counts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <fstream>

#include "client-core/DmServerFixture.h"
#include "client/ui/DlgProgress.h"
#include "client/ui/SqlTextImportRun.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::MessageRequestCapture;
using testing::DmServer;

// Fixture on the DmServer fixture whose chooser returns a three-line script: inserts of KH rows 31
// and 32, then the line "wrong", so a full run executes two statements and fails one.
class SqlTextImportRun : public DmServer {
protected:
    void SetUp() override {
        ensureApplication();
        DmServer::SetUp();
        // Kept so TearDown can put the chooser back; otherwise later tests would still get this
        // fixture's script path.
        previous_ = sqlTextFileChooser();
        const auto path = root_ / "script.txt";
        // CRLF line ends; binary mode keeps the stream from translating them.
        std::ofstream(path, std::ios::binary) << "insert into KH(ID,BH,MC) values (31,'a','b')\r\n"
                                                 "insert into KH(ID,BH,MC) values (32,'a','b')\r\n"
                                                 "wrong\r\n";
        // The path is captured by value because the chooser is called long after SetUp returns.
        sqlTextFileChooser() = [path](QWidget*) { return QString::fromStdString(path.string()); };
    }
    void TearDown() override {
        sqlTextFileChooser() = previous_;
        DmServer::TearDown();
    }

    // Presses the progress dialog's cancel button as soon as events run.
    static void pressCancelOnceShown() {
        // A zero-delay timer fires only once an event loop runs, which here is inside
        // ImportSqlText's progress dialog; the null check skips the click when no dialog exists.
        QTimer::singleShot(0, [] {
            if (dlgProgress) dlgProgress->btnCancel->click();
        });
    }

    std::int64_t customers() {
        // Counts only IDs above 30, so just the script's inserts (31, 32) are counted.
        return open(data_->cn, "pTmp", "select count(*) from KH where ID > 30").rows[0][0].asInteger();
    }

    SqlTextFileChooser previous_;
};

TEST_F(SqlTextImportRun, ACancelledFileDialogRunsAndShowsNothing) {
    MessageRequestCapture messages;
    sqlTextFileChooser() = [](QWidget*) { return QString(); };
    // An empty path from the chooser gives no result and no message at all.
    EXPECT_FALSE(ImportSqlText(data_->cn, home_).has_value());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SqlTextImportRun, RunsWithTheProgressDialogAndReportsTheCounts) {
    QWidget other;
    other.show();
    MessageRequestCapture messages;
    bool disabledDuringRun = false;
    // Fires while ImportSqlText runs its event loop, so it samples the other window mid-run; after
    // the call it must be enabled again.
    QTimer::singleShot(0, [&] { disabledDuringRun = !other.isEnabled(); });
    const auto r = ImportSqlText(data_->cn, home_);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(disabledDuringRun) << "the other windows are disabled while it runs";
    EXPECT_TRUE(other.isEnabled());
    EXPECT_EQ(dlgProgress, nullptr) << "the progress dialog is freed";
    EXPECT_EQ(customers(), 2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "信息");
    EXPECT_NE(messages.shown[0].text.indexOf("成功执行 2 条语句，失败 1 条"), -1) << messages.shown[0].text.toStdString();
    EXPECT_NE(messages.shown[0].text.indexOf("ErorSql.txt"), -1);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning) << "a run with failures is not shown as a plain success";
}

TEST_F(SqlTextImportRun, AnsweringNoToTheInterruptQuestionGoesOn) {
    MessageRequestCapture messages;
    // The captured question is answered No, so two messages appear: the question, then the closing
    // counts.
    messages.answer = MsgAnswer::No;
    pressCancelOnceShown();
    const auto r = ImportSqlText(data_->cn, home_);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->interrupted);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "确实中断操作吗？");
    EXPECT_EQ(messages.shown[0].caption, "询问");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(customers(), 2);
}

TEST_F(SqlTextImportRun, AnsweringYesStopsBeforeTheNextLine) {
    MessageRequestCapture messages;
    messages.answer = MsgAnswer::Yes;
    pressCancelOnceShown();
    const auto r = ImportSqlText(data_->cn, home_);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->interrupted);
    // Yes given before the first line means nothing runs: executed is 0 and no KH row above 30
    // exists.
    EXPECT_EQ(r->executed, 0);
    EXPECT_EQ(customers(), 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[1].text.indexOf("中断"), -1);
}

}  // namespace
}  // namespace qz::client

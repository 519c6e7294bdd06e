// The find dialog "万能查找": where a search stops (direction, case of Latin letters only, whole
// value), a failed search leaving the row as it was, and the dialog's keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FindPublic.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::MessageCapture;

class FindTest : public ::testing::Test {
protected:
    // mergeChangeLog makes the appended rows count as stored data, and first() leaves every test
    // starting at record 1.
    void SetUp() override {
        ASSERT_TRUE(ensureApplication());
        ds_.addField("BH", FieldKind::String, 10).displayLabel = QStringLiteral("编号");
        ds_.addField("MC", FieldKind::String, 20).displayLabel = QStringLiteral("名称");
        ds_.addField("SL", FieldKind::Float);
        ds_.createDataSet();
        const struct {
            const char* bh;
            const char* mc;
            double sl;
        } rows[] = {{"A01", "Steel 钢管", 1.5}, {"A02", "steel plate", 12}, {"B01", "铁板", 120}, {"B02", "钢管", 2}};
        for (const auto& r : rows) {
            ds_.append();
            ds_.fieldByName("BH").setAsString(QString::fromUtf8(r.bh));
            ds_.fieldByName("MC").setAsString(QString::fromUtf8(r.mc));
            ds_.fieldByName("SL").setAsFloat(r.sl);
            ds_.post();
        }
        ds_.mergeChangeLog();
        ds_.first();
    }

    ClientDataSet ds_{QStringLiteral("cdsFind")};
};

TEST_F(FindTest, SearchStopsAtTheFirstMatchUnderTheOptions) {
    struct Case {
        const char* what;
        int startRecNo;
        int column;  // 0 BH, 1 MC, 2 SL
        const char* text;
        bool fromStart, caseSensitive, wholeValue;
        int expectedRecNo;  // 0: not found, the row stays
    };
    // Traces: "steel" with case counting skips record 1 ("Steel") and stops at 2. Searching down
    // without fromStart skips the current record 1 and finds 钢管 at 4. "b01" as a whole value
    // matches the code B01 at record 3.
    const Case cases[] = {
        {"from the first row", 3, 1, "钢管", true, false, false, 1},
        {"down from the row after the current one", 1, 1, "钢管", false, false, false, 4},
        {"Latin letters ignore case", 1, 1, "STEEL P", true, false, false, 2},
        {"with 区分大小写 the case counts", 1, 1, "steel", true, true, false, 2},
        {"whole value", 1, 1, "钢管", true, false, true, 4},
        {"whole value ignoring Latin case", 1, 0, "b01", true, false, true, 3},
        {"numbers by their text", 1, 2, "12", true, false, false, 2},
        {"nothing found keeps the row", 3, 1, "铜", true, false, false, 0},
        {"nothing below the last row", 4, 0, "A", false, false, false, 0},
    };
    DBGrid grid;
    grid.setDataSet(&ds_);
    // Each case gets a new model and its own starting record. MessageCapture collects any message
    // the search shows.
    for (const Case& c : cases) {
        FindModel model(ds_, gridFieldChoices(&grid, &ds_));
        ds_.setRecNo(c.startRecNo);
        model.text = QString::fromUtf8(c.text);
        model.columnIndex = c.column;
        model.fromStart = c.fromStart;
        model.caseSensitive = c.caseSensitive;
        model.wholeValue = c.wholeValue;
        MessageCapture messages;
        EXPECT_EQ(model.find(), c.expectedRecNo != 0) << c.what;
        EXPECT_EQ(ds_.recNo(), c.expectedRecNo ? c.expectedRecNo : c.startRecNo) << c.what;
        // A failed search shows exactly one message and a found one shows none.
        EXPECT_EQ(messages.shown.size(), c.expectedRecNo ? 0 : 1) << c.what;
        if (!c.expectedRecNo && !messages.shown.isEmpty()) {
            EXPECT_EQ(messages.shown[0], QStringLiteral("数据没找到，请重新输入条件!"));
        }
    }
}

TEST_F(FindTest, ChineseComparesExactlyAndAnEmptyTextDoesNothing) {
    // The full-width letter and the Chinese character must match as they are. ä and Ä stay
    // different with case ignored, because only a-z are folded.
    EXPECT_TRUE(FindModel::matches(QStringLiteral("Ａ钢"), QStringLiteral("Ａ钢"), false, true));
    EXPECT_FALSE(FindModel::matches(QStringLiteral("ä"), QStringLiteral("Ä"), false, true)) << "only a-z are folded";
    // The model's text is never set, so find() fails without moving the row or showing the
    // not-found message.
    FindModel model(ds_, gridFieldChoices(nullptr, &ds_));
    ds_.setRecNo(2);
    MessageCapture messages;
    EXPECT_FALSE(model.find());
    EXPECT_EQ(ds_.recNo(), 2);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(FindTest, EnterInTheTextSearchesAndClosesNextStaysOpen) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.addColumn("BH");
    grid.addColumn("MC");
    // The find runner is replaced by a function that drives the dialog in place of running it for
    // the user. The old runner is put back after ShowFind, so later tests get it.
    const auto previous = findRunner();
    findRunner() = [](TfrmFindPublic& dialog) {
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("万能查找"));
        auto* text = dialog.findChild<QLineEdit*>("edtName");
        EXPECT_EQ(dialog.focusWidget(), text) << "the text edit has the focus on show";
        EXPECT_EQ(dialog.findChild<QComboBox*>("edtCaption")->currentText(), QStringLiteral("名称"));
        // Column 1 is shown by its label 名称, and the field combo stays hidden.
        EXPECT_FALSE(dialog.findChild<QComboBox*>("edtField")->isVisible());
        text->setText(QStringLiteral("钢管"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btReplace"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "下一个 stays open";
        EXPECT_EQ(dialog.model().text, QStringLiteral("钢管"));
        text->setFocus();  // the click gave the focus to the button
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "Enter searches and closes when found";
    };
    QString text;
    int column = 1;
    ds_.first();
    // ShowFind takes text and column by reference and hands back the dialog's last text and
    // column.
    ShowFind(&grid, &ds_, text, column);
    findRunner() = previous;
    EXPECT_EQ(text, QStringLiteral("钢管"));
    EXPECT_EQ(column, 1);
    // 下一个 went from row 1 to row 4; Enter searched all data from the first row again.
    EXPECT_EQ(ds_.recNo(), 1);
}

}  // namespace
}  // namespace qz::client

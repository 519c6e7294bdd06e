// The running client whose server stops: one Chinese message that says what happened and what to
// do, no cascade of errors from the calls that fail after it, and the program's event loop ends.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/ComFun.h"
#include "client/core/ConnectionLoss.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetError.h"
#include "client/shell/Main.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

bool hasLatinLetter(const QString& text) {
    for (QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    return false;
}

class ConnectionLossTest : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        data_ = std::make_unique<TData>(home_);
        data_->cn.open();
        ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(data_->cn.call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        global_ = std::make_unique<TGlobal>();
        Global = global_.get();
        ClientDataSet& tmp = data_->dataSet(QStringLiteral("Tmp"));
        ASSERT_TRUE(global_->Right.LoadUser(1, tmp));
        main_ = std::make_unique<TfrmMain>(*data_, *global_, home_);
        main_->RunCreate();
    }

    void TearDown() override {
        DisarmConnectionLoss();
        main_.reset();
        Global = nullptr;
        global_.reset();
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    std::unique_ptr<TData> data_;
    std::unique_ptr<TGlobal> global_;
    std::unique_ptr<TfrmMain> main_;
};

TEST_F(ConnectionLossTest, OneChineseMessageThenTheProgramEnds) {
    qz::testing::MessageRequestCapture messages;
    QEventLoop loop;  // the program's event loop
    int ended = 0;
    ArmConnectionLoss([&] {
        ++ended;
        loop.exit(3);
    });
    bool lostRaised = false;
    QTimer::singleShot(0, [&] {
        app_.reset();  // the server stops while the client is connected
        // A command of the menu that calls the server, a dataset that opens, and a message of the
        // failing code: none of them shows its own error.
        EXPECT_EQ(main_->runCommand(QStringLiteral("mnuCompact")).status, RunStatus::Failed);
        try {
            ClientDataSet& tmp = data_->dataSet(QStringLiteral("Tmp"));
            tmp.close();
            tmp.commandText = QStringLiteral("select * from AppUser");
            tmp.open();
        } catch (const DataSetError&) {
            lostRaised = true;
        }
        showMessage(QStringLiteral("保存失败"));
    });
    EXPECT_EQ(loop.exec(), 3);

    EXPECT_TRUE(lostRaised);
    EXPECT_TRUE(ConnectionWasLost());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(data_->cn.connected());
    ASSERT_EQ(messages.shown.size(), 1u) << "a cascade of messages";
    EXPECT_EQ(messages.shown[0].text, ConnectionLostMessage());
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("重新启动")));  // what to do
    EXPECT_FALSE(hasLatinLetter(messages.shown[0].text)) << messages.shown[0].text.toStdString();
    EXPECT_FALSE(hasLatinLetter(messages.shown[0].caption)) << messages.shown[0].caption.toStdString();

    // After the end, messages are shown again once disarmed (the next run of the program).
    DisarmConnectionLoss();
    showMessage(QStringLiteral("提示"));
    EXPECT_EQ(messages.shown.size(), 2u);
}

// A server with 1 KiB frames, which closes the connection of a larger request and says why.
class ServerClosingTest : public ConnectionLossTest {
protected:
    std::string serverIni() const override { return "[Transport]\r\nLoginFrameKB=1\r\nFrameKB=1\r\n"; }
};

TEST_F(ServerClosingTest, TheServersReasonIsPartOfTheOneMessage) {
    qz::testing::MessageCapture messages;
    QEventLoop loop;
    ArmConnectionLoss([&] { loop.exit(3); });
    QTimer::singleShot(0, [&] {
        const QString tooLong = QStringLiteral("select * from AppUser where uName <> '") + QString(1500, u'x') + u'\'';
        EXPECT_FALSE(ExecSQLOnDataSet(tooLong, data_->dataSet(QStringLiteral("Tmp"))));
        EXPECT_EQ(main_->runCommand(QStringLiteral("mnuCompact")).status, RunStatus::Failed);
    });
    EXPECT_EQ(loop.exec(), 3);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("请求过大"))) << messages.shown[0].toStdString();
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("重新启动")));
    EXPECT_FALSE(data_->cn.connected());
}

// The transport's own error is Chinese and names the server; the technical cause stays for the log.
TEST_F(ConnectionLossTest, TheLostConnectionErrorIsChineseWithItsCauseForTheLog) {
    int observed = 0;
    wire::RemoteConnection::setLostObserver([&](const wire::RemoteError& e) {
        EXPECT_NE(dynamic_cast<const wire::ConnectionLost*>(&e), nullptr);
        ++observed;
    });
    app_.reset();
    try {
        data_->cn.call("CompactDatabase", {Value(""), Value("")});
        ADD_FAILURE() << "the call succeeded without a server";
    } catch (const wire::ConnectionLost& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("与服务器"))) << e.what();
        EXPECT_FALSE(e.detail().empty());
    }
    wire::RemoteConnection::setLostObserver({});
    EXPECT_EQ(observed, 1);
    EXPECT_FALSE(data_->cn.connected());
    // A further call is refused in Chinese without reaching the observer again.
    try {
        data_->cn.call("CompactDatabase", {Value(""), Value("")});
        ADD_FAILURE() << "a closed connection answered";
    } catch (const wire::RemoteError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("未连接服务器"))) << e.what();
    }
}

}  // namespace
}  // namespace qz::client

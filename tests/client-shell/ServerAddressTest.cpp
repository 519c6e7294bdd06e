// The server's address: the host lookup in SysConfig.ini, the writes of the dialog's steps,
// ConnectServer against a server in process, and the dialog itself offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSysInfo>

#include <fstream>
#include <sstream>

#include "client/core/MessageSink.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/SeverAdress.h"
#include "common/IniFile.h"
#include "common/RemoteConnection.h"
#include "server/ServerFixture.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

namespace fs = std::filesystem;

using qz::testing::MessageCapture;
using qz::testing::ensureApplication;

// The message for "no server at this address". The tests compare against it to tell that case
// apart from other failures, such as a file that cannot be written or a full server.
const QString kNoServer = QStringLiteral("找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！");

// Reads the file's exact bytes, so a test can show that a step left the file untouched.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        // The folder is named by process id and test name, so parallel runs and different tests
        // never share a file. Removing it first clears anything left by an earlier run.
        home_ = fs::temp_directory_path() /
                ("qzclient-addr-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        ini_ = home_ / "SysConfig.ini";
    }
    void TearDown() override { fs::remove_all(home_); }
    // Replaces the whole file each time; binary mode keeps the \r\n line ends exactly as written.
    void write(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }

    fs::path home_, ini_;
};

// --- Host and port ------------------------------------------------------------------------

TEST_F(HomeTest, HostIsTheFirstHostNameLineOfTheFile) {
    // The first hostname line in the file wins whatever its section, so pc1 under [hostname] beats
    // [login]. The key's case does not matter and the value is trimmed ("  srv  " gives srv). An
    // empty value, a missing key, "host name" or "hostnames" all fall back to 127.0.0.1.
    struct Case {
        const char* file;  // nullptr: no file
        const char* host;
    } cases[] = {
        {nullptr, "127.0.0.1"},
        {"[login]\r\nhostname=10.1.2.3\r\n", "10.1.2.3"},
        {"[hostname]\r\nhostname=pc1\r\n[login]\r\nhostname=10.1.2.3\r\n", "pc1"},
        {"[login]\r\nuser=SYS\r\nHOSTNAME=  srv  \r\n", "srv"},
        {"[login]\r\nhostname=\r\n", "127.0.0.1"},
        {"[login]\r\nuser=SYS\r\n", "127.0.0.1"},
        {"[login]\r\nhost name=x\r\nhostnames=y\r\n", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        // Removed first so that a case with no file really has none left by the previous case.
        fs::remove(ini_);
        if (c.file) write(c.file);
        EXPECT_EQ(ServerHostOf(ini_), QString::fromLatin1(c.host)) << (c.file ? c.file : "(no file)");
    }
}

TEST_F(HomeTest, PortComesFromLoginPortOr211) {
    struct Case {
        const char* file;
        int port;
    } cases[] = {{"", 211},
                 {"[login]\r\nport=2110\r\n", 2110},
                 {"[login]\r\nport=abc\r\n", 211},
                 {"[login]\r\nport=70000\r\n", 211},
                 {"[login]\r\nport=0\r\n", 211},
                 {"[other]\r\nport=2110\r\n", 211}};
    for (const Case& c : cases) {
        write(c.file);
        EXPECT_EQ(ServerPortOf(ini_), c.port) << c.file;
    }
}

TEST_F(HomeTest, ShowingCreatesAMissingFileWithTheEditsHost) {
    // With no file, the edit's host is trimmed, returned and written to [login] hostname.
    EXPECT_EQ(PrepareServerAddress(ini_, QStringLiteral("  127.0.0.1 ")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(IniFile(ini_).readString("login", "hostname", "?"), "127.0.0.1");

    // An existing file is only read.
    write("[hostname]\r\nhostname=pc1\r\n[login]\r\nhostname=srv\r\n");
    const std::string before = readAll(ini_);
    // An existing file answers with its first hostname line (pc1) and is not rewritten byte for
    // byte.
    EXPECT_EQ(PrepareServerAddress(ini_, QStringLiteral("127.0.0.1")), QStringLiteral("pc1"));
    EXPECT_EQ(readAll(ini_), before);
}

TEST_F(HomeTest, OkStoresTheTrimmedHostAndKeepsTheOtherEntries) {
    write("[login]\r\nhostname=old\r\nztcode=001\r\nport=2110\r\n");
    TNetCardInfo context(home_);
    // Only hostname is replaced, trimmed; ztcode and port in the same section keep their values.
    AcceptServerAddress(context, QStringLiteral("  10.0.0.9 "));
    EXPECT_EQ(context.ServerName, QStringLiteral("10.0.0.9"));
    IniFile ini(ini_);
    EXPECT_EQ(ini.readString("login", "hostname", ""), "10.0.0.9");
    EXPECT_EQ(ini.readString("login", "ztcode", ""), "001");
    EXPECT_EQ(ini.readInteger("login", "port", 0), 2110);
    EXPECT_EQ(ServerHostOf(ini_), QStringLiteral("10.0.0.9"));
}

// --- ConnectServer ------------------------------------------------------------------------

TEST_F(HomeTest, ConnectServerWithoutAConnectionAnswersFalseSilently) {
    MessageCapture messages;
    // A null connection gives false with no message, and no file is created.
    EXPECT_FALSE(ConnectServer(nullptr, ini_));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(fs::exists(ini_));
}

TEST_F(HomeTest, ConnectServerWritesTheComputersNameIntoAMissingFile) {
    MessageCapture messages;
    wire::RemoteConnection cn;
    // The timeout bounds the wait, since nothing need listen at the default address; only the file
    // write is checked.
    cn.setConnectTimeout(std::chrono::milliseconds(2000));
    ConnectServer(&cn, ini_);
    EXPECT_EQ(IniFile(ini_).readString("hostname", "hostname", ""), QSysInfo::machineHostName().toStdString());
}

TEST_F(HomeTest, ConnectServerShowsWhyItCouldNotWriteTheFile) {
    MessageCapture messages;
    wire::RemoteConnection cn;
    // The folder does not exist, so the file cannot be written. Exactly one message appears, and
    // it is not kNoServer, so the clerk learns the real cause.
    EXPECT_FALSE(ConnectServer(&cn, home_ / "missing-folder" / "SysConfig.ini"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(messages.shown[0].isEmpty());
    EXPECT_NE(messages.shown[0], kNoServer);
    EXPECT_FALSE(cn.connected());
}

// Runs a server in process; port() is its listening port as text, for building files that point at
// it.
class ConnectServerTest : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        ensureApplication();
        ServerFixture::SetUp();
        ini_ = root_ / "SysConfig.ini";
    }
    void write(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
    std::string port() const { return std::to_string(app_->port()); }
    fs::path ini_;
};

TEST_F(ConnectServerTest, ConnectsToTheHostAndPortOfTheFile) {
    struct Case {
        std::string file;
        bool connects;
        QStringList messages;
    };
    const std::vector<Case> cases{
        {"[login]\r\nhostname=127.0.0.1\r\nport=" + port() + "\r\n", true, {}},
        {"[login]\r\nhostname=\r\nport=" + port() + "\r\n", true, {}},  // an empty host is 127.0.0.1
        // The [hostname] section stands first, so its host is the one used (nobody listens there).
        {"[hostname]\r\nhostname=127.0.0.2\r\n[login]\r\nhostname=127.0.0.1\r\nport=" + port() + "\r\n", false, {kNoServer}},
        {"[login]\r\nhostname=127.0.0.1\r\nport=1\r\n", false, {kNoServer}},
    };
    for (const Case& c : cases) {
        write(c.file);
        MessageCapture messages;
        wire::RemoteConnection cn;
        // Bounds the wait in the two failing cases.
        cn.setConnectTimeout(std::chrono::milliseconds(3000));
        EXPECT_EQ(ConnectServer(&cn, ini_), c.connects) << c.file;
        EXPECT_EQ(cn.connected(), c.connects) << c.file;
        EXPECT_EQ(messages.shown, c.messages) << c.file;
        // A 10-character date from GetServerDate shows the calls really reach the server.
        if (c.connects) EXPECT_EQ(cn.call("GetServerDate", {}).result.asText().size(), 10u);
    }
}

TEST_F(ConnectServerTest, ReconnectingClosesTheOldConnectionFirst) {
    write("[login]\r\nhostname=127.0.0.1\r\nport=" + port() + "\r\n");
    MessageCapture messages;
    wire::RemoteConnection cn;
    ASSERT_TRUE(ConnectServer(&cn, ini_));
    // Opens account set "001" and logs in as SYS, so the old connection carries a session.
    ASSERT_EQ(cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
    ASSERT_GT(cn.call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
    // Connecting again must start fresh; a call that needs a login then throws.
    ASSERT_TRUE(ConnectServer(&cn, ini_));
    // A new server object: nobody is logged in on it.
    EXPECT_ANY_THROW(cn.call("GetTableNames", {}));
}

class FullServerTest : public ConnectServerTest {
protected:
    // The server takes one connection; holder below fills it, so the next one is refused.
    std::string serverIni() const override { return "[Transport]\r\nMaxConnections=1\r\n"; }
};

// A server that is there but full says so; the clerk sees its reason, not "no server".
TEST_F(FullServerTest, ARefusedConnectionShowsTheServersReason) {
    write("[login]\r\nhostname=127.0.0.1\r\nport=" + port() + "\r\n");
    auto holder = connect();
    MessageCapture messages;
    wire::RemoteConnection cn;
    EXPECT_FALSE(ConnectServer(&cn, ini_));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("服务器的连接数已达上限"))) << messages.shown[0].toStdString();
    EXPECT_FALSE(cn.connected());
}

// --- The dialog ---------------------------------------------------------------------------

void press(QWidget* target, int key) {
    // Sends press and release straight to the target, with no need for the window to have system
    // focus offscreen.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

TEST_F(HomeTest, DialogHasTheTextsAndNames) {
    TNetCardInfo context(home_);
    TFrmSeverAdress dialog(context);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("服务器名称或IP地址"));
    // Checked without showing: Image1 covering the whole frameless dialog is what lets it be
    // dragged.
    EXPECT_EQ(dialog.size(), QSize(256, 168));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.EditSeverAddress->objectName(), QStringLiteral("EditSeverAddress"));
    EXPECT_EQ(dialog.EditSeverAddress->text(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(dialog.EditSeverAddress->hasFrame());
    EXPECT_EQ(dialog.btnOk->objectName(), QStringLiteral("btnOk"));
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dialog.btnCancel->objectName(), QStringLiteral("btnCancel"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(dialog.Image1->objectName(), QStringLiteral("Image1"));
    EXPECT_EQ(dialog.Image1->geometry(), dialog.rect());
}

TEST_F(HomeTest, DialogFirstStartWritesTheFileAndOkStoresTheHost) {
    TNetCardInfo context(home_);
    TFrmSeverAdress dialog(context);
    dialog.show();
    // Showing the dialog writes the missing file with the edit's default host, and puts focus on
    // OK.
    EXPECT_EQ(IniFile(ini_).readString("login", "hostname", ""), "127.0.0.1");
    EXPECT_EQ(dialog.focusWidget(), dialog.btnOk);

    dialog.EditSeverAddress->setText(QStringLiteral(" server1 "));
    // OK accepts and hides the dialog, and stores the trimmed host in both context and file.
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(context.ServerName, QStringLiteral("server1"));
    EXPECT_EQ(IniFile(ini_).readString("login", "hostname", ""), "server1");
}

TEST_F(HomeTest, DialogShowsTheFilesHostAndCancelLeavesTheFile) {
    write("[hostname]\r\nhostname=pc1\r\n[login]\r\nhostname=srv\r\n");
    const std::string before = readAll(ini_);
    TNetCardInfo context(home_);
    // The same context serves both passes, so an empty ServerName at the end covers Cancel and
    // Escape alike.
    for (bool byEscape : {false, true}) {
        TFrmSeverAdress dialog(context);
        dialog.show();
        EXPECT_EQ(dialog.EditSeverAddress->text(), QStringLiteral("pc1"));
        dialog.EditSeverAddress->setText(QStringLiteral("changed"));
        if (byEscape) press(dialog.focusWidget(), Qt::Key_Escape);
        else dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << byEscape;
        EXPECT_FALSE(dialog.isVisible()) << byEscape;
    }
    EXPECT_EQ(readAll(ini_), before);
    EXPECT_TRUE(context.ServerName.isEmpty());
}

TEST_F(HomeTest, DialogEnterMovesToTheNextControlAndPressesNothing) {
    TNetCardInfo context(home_);
    TFrmSeverAdress dialog(context);
    dialog.show();
    dialog.EditSeverAddress->setFocus();
    // Each Return moves focus on (edit, OK, Cancel, back to edit) without pressing a button, so
    // the dialog stays open.
    const std::vector<QWidget*> order{dialog.btnOk, dialog.btnCancel, dialog.EditSeverAddress};
    for (QWidget* expected : order) {
        press(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialog.focusWidget(), expected) << expected->objectName().toStdString();
        EXPECT_TRUE(dialog.isVisible());
    }
    // Starting from the edit again, the keypad Enter also only moves to OK.
    press(dialog.focusWidget(), Qt::Key_Enter);  // the keypad's Enter as well
    EXPECT_EQ(dialog.focusWidget(), dialog.btnOk);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(context.ServerName.isEmpty());
}

TEST_F(HomeTest, DialogIsDraggedByItsPictureExceptWithTheRightButton) {
    TNetCardInfo context(home_);
    TFrmSeverAdress dialog(context);
    dialog.show();
    dialog.move(100, 100);
    auto drag = [&](Qt::MouseButton button, QPoint by) {
        // Press, move and release all go to Image1. The local point stays at (20,10) plus the
        // offset, while the global point moves by the same offset.
        const QPoint start = dialog.Image1->mapToGlobal(QPoint(20, 10));
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(start), button, button, Qt::NoModifier);
        QApplication::sendEvent(dialog.Image1, &down);
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 10) + QPointF(by), QPointF(start + by), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(dialog.Image1, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(20, 10) + QPointF(by), QPointF(start + by), button,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.Image1, &up);
    };
    const QPoint at = dialog.pos();
    // A right-button drag leaves the dialog where it was; a left-button drag moves it by exactly
    // (30,40).
    drag(Qt::RightButton, QPoint(30, 40));
    EXPECT_EQ(dialog.pos(), at);
    drag(Qt::LeftButton, QPoint(30, 40));
    EXPECT_EQ(dialog.pos(), at + QPoint(30, 40));
}

}  // namespace
}  // namespace qz::client

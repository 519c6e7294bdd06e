// The login against a server in process: the account set the server opens, the server's answer
// to code and password, what a login fills, the first-start folders and the remembered user.
#include <gtest/gtest.h>

#include <QApplication>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/core/SystemFunctionRightUnit.h"
#include "client/shell/Login.h"
#include "client/shell/Main.h"
#include "client/shell/NetCardInfo.h"
#include "common/IniFile.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

namespace fs = std::filesystem;

using qz::testing::MessageCapture;

// SetUp adds employee 5, user u2 in groups "(1,3)", a company name and an audit count, all through
// an admin login; data_ then opens its own connection, which is not logged in.
class LoginServer : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        // A user of two groups with an employee, and a password set the server's way.
        auto admin = login();
        exec(*admin, "insert into YG(ID,XM) values (5,'张三')");
        exec(*admin, "insert into AppUser(ID,uCode,uName,uPassword,gID,YGID) values (2,'u2','李四','x','(1,3)',5)");
        // Mixed case "Pw" lets the checks below show that "pw" is refused and "Pw" accepted.
        admin->call("SetPassword", {Value("u2"), Value(""), Value("Pw")});
        exec(*admin, "update CompanyInfo set fCompanyName='测试公司', fAuditNum=2");
        context_ = std::make_unique<TNetCardInfo>(home_);
        context_->CurAccountNo = QStringLiteral("001");
        data_ = std::make_unique<TData>(home_);
        data_->cn.open();
    }
    void TearDown() override {
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    // Reports whether the connection may query HP; any exception from open counts as no read
    // access.
    bool canRead() {
        try {
            open(data_->cn, "pTmp", "select count(*) from HP");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    std::unique_ptr<TNetCardInfo> context_;
    std::unique_ptr<TData> data_;
};

TEST_F(LoginServer, TheServerOpensTheChosenSetOrRefusesIt) {
    struct Case {
        const char* accountNo;
        bool ready;
        bool message;  // an error the user is told of
    } cases[] = {{"001", true, false}, {"../001", false, false}, {"", false, false}, {"999", false, true}};
    for (const Case& c : cases) {
        MessageCapture messages;
        // A new connection for each case, so no earlier case's state carries over.
        data_->cn.close();
        data_->cn.open();
        context_->CurAccountNo = QString::fromLatin1(c.accountNo);
        TSystemFunctionRight right;
        TLoginFlow flow(*context_, *data_, right);
        EXPECT_EQ(flow.Connect(), c.ready) << c.accountNo;
        EXPECT_EQ(data_->dataSet(QStringLiteral("AppUser")).active(), c.ready) << c.accountNo;
        EXPECT_EQ(!messages.shown.isEmpty(), c.message) << c.accountNo;
        // Closing the user list makes the next case's active() reflect only its own Connect.
        data_->dataSet(QStringLiteral("AppUser")).close();
    }
}

TEST_F(LoginServer, TheUserListCarriesNoPasswords) {
    TSystemFunctionRight right;
    TLoginFlow flow(*context_, *data_, right);
    ASSERT_TRUE(flow.Connect());
    ClientDataSet& users = data_->dataSet(QStringLiteral("AppUser"));
    EXPECT_EQ(users.recordCount(), 2);
    // The server sends the users without their password column.
    EXPECT_EQ(users.findField(QStringLiteral("uPassword")), nullptr);
}

TEST_F(LoginServer, CodeAndPasswordAreCheckedByTheServer) {
    struct Case {
        const char *code, *password;
        LoginCheck expected;
    } cases[] = {
        {"nobody", "", LoginCheck::UnknownUser},     {"", "", LoginCheck::UnknownUser},
        {"SYS", "wrong", LoginCheck::WrongPassword}, {"SYS", " ", LoginCheck::WrongPassword},
        {"SYS", "", LoginCheck::Accepted},           {"sys", "", LoginCheck::Accepted},
        {"u2", "pw", LoginCheck::WrongPassword},     {"u2", "", LoginCheck::WrongPassword},
        {"U2", "Pw", LoginCheck::Accepted},          {"u2", "Pw", LoginCheck::Accepted},
    };
    for (const Case& c : cases) {
        // Reconnecting keeps an accepted login's read access from reaching the next case's
        // canRead.
        data_->cn.close();
        data_->cn.open();
        TSystemFunctionRight right;
        TLoginFlow flow(*context_, *data_, right);
        ASSERT_TRUE(flow.Connect());
        EXPECT_EQ(flow.Check(QString::fromLatin1(c.code), QString::fromLatin1(c.password)), c.expected)
            << c.code << "/" << c.password;
        // Only an accepted login lets the connection read the account set.
        EXPECT_EQ(canRead(), c.expected == LoginCheck::Accepted) << c.code << "/" << c.password;
        data_->dataSet(QStringLiteral("AppUser")).close();
    }
}

TEST_F(LoginServer, ALoginFillsTheUserAndTheCompanySettings) {
    TSystemFunctionRight right;
    TLoginFlow flow(*context_, *data_, right);
    ASSERT_TRUE(flow.Connect());
    ASSERT_EQ(flow.Check(QStringLiteral("U2"), QStringLiteral("Pw")), LoginCheck::Accepted);
    EXPECT_EQ(right.UserID, QStringLiteral("2"));
    EXPECT_EQ(right.UserCode, QStringLiteral("u2"));  // as stored, not as typed
    EXPECT_EQ(right.UserName, QStringLiteral("李四"));
    EXPECT_EQ(right.GroupIDs, QStringLiteral("(1,3)"));
    // The group text "(1,3)" is also parsed into the list {1, 3}.
    EXPECT_EQ(right.GroupIDList, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(right.EmployeeID, QStringLiteral("5"));
    EXPECT_EQ(right.EmployeeName, QStringLiteral("张三"));
    EXPECT_EQ(right.CompanyName, QStringLiteral("测试公司"));
    EXPECT_EQ(right.AuditNum, 2);
    // Besides right, the login sets the globals CurUserID, CurUserCode, CurUserName and
    // CurUserGroup.
    EXPECT_EQ(CurUserID, 2);
    EXPECT_EQ(CurUserCode, QStringLiteral("u2"));
    EXPECT_EQ(CurUserName, QStringLiteral("李四"));
    EXPECT_EQ(CurUserGroup, QStringLiteral("(1,3)"));
}

TEST_F(LoginServer, ARefusedLoginChangesNothing) {
    // Set beforehand, so any write by a refused login would change it.
    CurUserCode = QStringLiteral("before");
    TSystemFunctionRight right;
    TLoginFlow flow(*context_, *data_, right);
    ASSERT_TRUE(flow.Connect());
    EXPECT_EQ(flow.Check(QStringLiteral("u2"), QStringLiteral("pw")), LoginCheck::WrongPassword);
    EXPECT_EQ(flow.Check(QStringLiteral("u3"), QStringLiteral("Pw")), LoginCheck::UnknownUser);
    EXPECT_TRUE(right.UserCode.isEmpty());
    EXPECT_TRUE(right.CompanyName.isEmpty());
    EXPECT_EQ(CurUserCode, QStringLiteral("before"));
}

// Unlike the login window fixture, this one does not create System, so the first PrepareShow is a
// first start.
TEST_F(LoginServer, TheFirstStartOpensTheWebPageOnceAndMakesTheFolders) {
    QStringList opened;
    context_->VersionInfo.WebAddress = QStringLiteral("http://qz.invalid/");
    TSystemFunctionRight right;
    TLoginFlow flow(*context_, *data_, right);
    // Records each URL that the flow asks to open, so the test can count them.
    flow.openWebAddress = [&](const QString& url) { opened << url; };

    // With no remembered user, SYS is proposed.
    EXPECT_EQ(flow.PrepareShow(), QStringLiteral("SYS"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://qz.invalid/")});
    EXPECT_TRUE(fs::is_directory(home_ / "System"));
    EXPECT_TRUE(fs::is_directory(home_ / "Reports"));

    // Reports is empty, so fs::remove deletes it; the second PrepareShow makes it again but does
    // not open the page again.
    fs::remove(home_ / "Reports");
    IniFile(home_ / "SysConfig.ini").writeString("login", "user", "u2");
    EXPECT_EQ(flow.PrepareShow(), QStringLiteral("u2"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(fs::is_directory(home_ / "Reports"));
}

TEST_F(LoginServer, ClosingRemembersTheCodeAndClosesTheUserList) {
    TSystemFunctionRight right;
    TLoginFlow flow(*context_, *data_, right);
    ASSERT_TRUE(flow.Connect());
    flow.Close(QStringLiteral("nobody"));
    EXPECT_EQ(IniFile(home_ / "SysConfig.ini").readString("login", "user", ""), "nobody");
    EXPECT_FALSE(data_->dataSet(QStringLiteral("AppUser")).active());
    // Close also stores the port of the server in process.
    EXPECT_EQ(IniFile(home_ / "SysConfig.ini").readInteger("login", "port", 0), app_->port());
}

}  // namespace
}  // namespace qz::client

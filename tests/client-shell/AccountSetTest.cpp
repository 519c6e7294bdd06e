// Account sets against a server in process with a temporary data folder: choosing a set at
// start-up (remembered number, empty list, no server) and the administrator's new, delete and
// rename, including the numbers the server refuses and the sets that are in use.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <fstream>
#include <set>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/ZTLogin.h"
#include "client/shell/ZTManager.h"
#include "common/IniFile.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

namespace fs = std::filesystem;

using qz::testing::MessageRequestCapture;

// The message expected when the client cannot reach the server.
const QString kNoServer = QStringLiteral("找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！");

// Restores the self-update check when the test ends.
struct VersionCheckGuard {
    NewVersionCheck previous;
    explicit VersionCheckGuard(NewVersionCheck check) : previous(SetNewVersionCheck(std::move(check))) {}
    ~VersionCheckGuard() { SetNewVersionCheck(std::move(previous)); }
};

class AccountSetServer : public qz::testing::ClientHomeFixture {
protected:
    // Logs in as administrator and creates sets 001 and 002. The client context and data objects
    // are built from the client home afterwards.
    void SetUp() override {
        ClientHomeFixture::SetUp();
        data_dir_ = root_ / "data";
        admin_ = login();
        // Sets are created by an administrator who has a password.
        ASSERT_EQ(admin_->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
        admin_->call("CreateAccountSet", {Value("001"), Value("演示帐套"), Value("演示公司")});
        admin_->call("CreateAccountSet", {Value("002"), Value("二号帐套"), Value("二号公司")});
        context_ = std::make_unique<TNetCardInfo>(home_);
        data_ = std::make_unique<TData>(home_);
    }
    // Client objects are released before the admin connection, and both before the base teardown.
    void TearDown() override {
        data_.reset();
        admin_.reset();
        ClientHomeFixture::TearDown();
    }

    // data_->cn logged in on "001" as that user; the context's set is "001".
    void logIn(const char* user = "SYS", const char* password = "pw") {
        // ConnectAct returning 0 and Login returning a positive value are the success results
        // these tests rely on.
        data_->cn.setPort(app_->port());
        data_->cn.open();
        ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(data_->cn.call("Login", {Value(user), Value(password)}).result.asInteger(), 0);
        context_->CurAccountNo = QStringLiteral("001");
        context_->CurAccountName = QStringLiteral("演示帐套");
    }

    // The list as the server has it: number → name.
    std::map<std::string, std::string> listed() {
        // Reads dspAccounts over a new connection, so the result reflects the server rather than
        // the manager's dataset.
        auto c = connect();
        const auto p = open(*c, "dspAccounts");
        const int no = server::testing::columnIndex(p, "AccountNo");
        const int name = server::testing::columnIndex(p, "AccountName");
        std::map<std::string, std::string> out;
        for (const auto& r : p.rows) out[r[std::size_t(no)].asText()] = r[std::size_t(name)].asText();
        return out;
    }

    // Lists only the names directly inside dir, not recursively. This is used to check that
    // nothing was added.
    std::set<std::string> entries(const fs::path& dir) {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }

    static QString current(ClientDataSet& ds, const char* field = "AccountNo") {
        return ds.fieldByName(QString::fromLatin1(field)).asString();
    }

    fs::path data_dir_;
    std::unique_ptr<wire::RemoteConnection> admin_;
    std::unique_ptr<TNetCardInfo> context_;
    std::unique_ptr<TData> data_;
};

// --- Choosing a set at start-up ------------------------------------------------------------

TEST_F(AccountSetServer, ChoiceStandsOnTheRememberedSetOrTheFirst) {
    // Pairs of remembered number and the expected current row. No number, and the unknown 999,
    // both fall back to the first set.
    const std::vector<std::pair<const char*, const char*>> cases{{"", "001"}, {"002", "002"}, {"999", "001"}};
    for (const auto& [remembered, expected] : cases) {
        // The config is rewritten and a new choice built for each case, so no case sees the
        // previous one's state.
        writeConfig(app_->port(), std::string("ztcode=") + remembered + "\r\n");
        MessageRequestCapture messages;
        TAccountSetChoice choice(*context_, *data_);
        ASSERT_TRUE(choice.Connect()) << remembered;
        choice.GoToRemembered();
        EXPECT_EQ(current(choice.cdsAccounts), QString::fromLatin1(expected)) << remembered;
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(AccountSetServer, ConfirmTakesTheRowAndRemembersIt) {
    // Runs once with each answer of the update check. Confirm returns that answer, while the set
    // is taken and remembered either way.
    for (bool updateStarted : {false, true}) {
        int checks = 0;
        VersionCheckGuard guard([&](QWidget*) {
            ++checks;
            return updateStarted;
        });
        // A new context each time, so the set taken cannot be left over from the first loop.
        TNetCardInfo context(home_);
        TAccountSetChoice choice(context, *data_);
        ASSERT_TRUE(choice.Connect());
        ASSERT_TRUE(choice.cdsAccounts.locate(QStringLiteral("AccountNo"), {Value("002")}));
        EXPECT_EQ(choice.Confirm(), updateStarted);
        // The update check runs exactly once per Confirm.
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(context.CurAccountNo, QStringLiteral("002"));
        EXPECT_EQ(context.CurAccountName, QStringLiteral("二号帐套"));
        EXPECT_EQ(IniFile(home_ / "SysConfig.ini").readString("login", "ztcode", ""), "002");
    }
}

TEST_F(AccountSetServer, TheDefaultCheckFindsNoUpdate) { EXPECT_FALSE(RunNewVersionCheck(nullptr)); }

TEST_F(AccountSetServer, AnEmptyListConfirmsEmptyTexts) {
    // Deleting every row of Act_QZSys leaves the server with no sets to list.
    exec(*admin_, "delete from Act_QZSys", "pAccountTemp");
    writeConfig(app_->port(), "ztcode=001\r\n");
    // A non-empty number beforehand shows that Confirm clears it, rather than leaving it as it
    // was.
    context_->CurAccountNo = QStringLiteral("x");
    TAccountSetChoice choice(*context_, *data_);
    ASSERT_TRUE(choice.Connect());
    choice.GoToRemembered();
    EXPECT_TRUE(choice.cdsAccounts.isEmpty());
    choice.Confirm();
    EXPECT_TRUE(context_->CurAccountNo.isEmpty());
    EXPECT_TRUE(context_->CurAccountName.isEmpty());
    // The default "?" shows that ztcode is written, and written as empty.
    EXPECT_EQ(IniFile(home_ / "SysConfig.ini").readString("login", "ztcode", "?"), "");
}

TEST_F(AccountSetServer, WithoutAServerTheChoiceIsNotReady) {
    // With the server stopped, Connect fails, the dataset is not opened and exactly one message is
    // shown.
    app_->stop();
    MessageRequestCapture messages;
    TAccountSetChoice choice(*context_, *data_);
    EXPECT_FALSE(choice.Connect());
    EXPECT_FALSE(choice.cdsAccounts.active());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kNoServer);
}

// --- The administrator's flows ----------------------------------------------------------------

class AccountSetManagement : public AccountSetServer {
protected:
    // Logged in as SYS of 001. Each dialog is replaced by a stub that answers from the optional
    // fields below, where no value means Cancel.
    void SetUp() override {
        AccountSetServer::SetUp();
        logIn();
        manager_ = std::make_unique<TAccountSetManager>(*context_, *data_);
        manager_->askNewAccountSet = [this](NewAccountSet& v) {
            // newAsked_ counts the questions, so the tests can tell a refusal made before the form
            // from one made after it.
            ++newAsked_;
            if (!newAnswer_) return false;
            v = *newAnswer_;
            return true;
        };
        manager_->askAccountName = [this](QString& name) {
            // The name the manager proposes is recorded, and the answer replaces it only when one
            // is set.
            asked_name_ = name;
            if (!nameAnswer_) return false;
            name = *nameAnswer_;
            return true;
        };
        // The sets made here have a SYS without a password. The real dialog: AccountSetDialogsTest.
        manager_->askSysPassword = [this](const QString&, QString& password) {
            if (!sysPasswordAnswer_) return false;
            password = *sysPasswordAnswer_;
            return true;
        };
        ASSERT_TRUE(manager_->Open());
    }
    void TearDown() override {
        manager_.reset();
        AccountSetServer::TearDown();
    }

    // Moves the manager's current row to the set with this number, returning false if it is not
    // listed.
    bool select(const char* no) { return manager_->cdsAccounts.locate(QStringLiteral("AccountNo"), {Value(no)}); }

    std::unique_ptr<TAccountSetManager> manager_;
    std::optional<NewAccountSet> newAnswer_;
    std::optional<QString> nameAnswer_;
    // Defaults to an empty password, the one the sets created in these tests have.
    std::optional<QString> sysPasswordAnswer_ = QString();
    int newAsked_ = 0;
    QString asked_name_;
};

TEST_F(AccountSetManagement, NewCreatesTheSetWithItsDatabaseAndStandsOnIt) {
    MessageRequestCapture messages;
    newAnswer_ = NewAccountSet{QStringLiteral("003"), QStringLiteral("三号帐套"), QStringLiteral("三号公司")};
    // The new set gets its own folder and database, is listed by the server, and becomes the
    // current row among three.
    EXPECT_TRUE(manager_->New());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(fs::exists(data_dir_ / "003" / "QzData.mdb"));
    EXPECT_EQ(listed().at("003"), "三号帐套");
    EXPECT_EQ(current(manager_->cdsAccounts), QStringLiteral("003"));
    EXPECT_EQ(manager_->cdsAccounts.recordCount(), 3);

    // The new set is a working account set.
    auto c = connect();
    // The new set can be opened and its SYS logs in with an empty password.
    EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value("003"), Value(""), Value("")}).result.asInteger(), 0);
    EXPECT_GT(c->call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
}

TEST_F(AccountSetManagement, CancellingTheNewSetLeavesNothing) {
    MessageRequestCapture messages;
    const auto before = entries(data_dir_);
    // With no answer set, New asks once and returns false. No row, pending change, folder or
    // message is left.
    EXPECT_FALSE(manager_->New());
    EXPECT_EQ(newAsked_, 1);
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(manager_->cdsAccounts.recordCount(), 2);
    EXPECT_EQ(manager_->cdsAccounts.changeCount(), 0);
    EXPECT_EQ(entries(data_dir_), before);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AccountSetManagement, RefusedNumbersLeaveNoRowAndNoFolder) {
    const auto dataBefore = entries(data_dir_);
    const auto rootBefore = entries(root_);
    // Numbers that are path parts, contain a slash, dot, space or non-ASCII character, are empty,
    // or are already used (001).
    const char* numbers[] = {"..", ".", "../x", "a/b", "x.y", "a b", "甲", "", "001"};
    for (const char* no : numbers) {
        MessageRequestCapture messages;
        newAnswer_ = NewAccountSet{QString::fromUtf8(no), QStringLiteral("名称"), QString()};
        EXPECT_FALSE(manager_->New()) << no;
        // Each refused number gives exactly one non-empty message, and neither the server's list
        // nor any folder under the root changes.
        ASSERT_EQ(messages.shown.size(), 1u) << no;
        EXPECT_FALSE(messages.shown[0].text.isEmpty()) << no;
        EXPECT_EQ(listed(), (std::map<std::string, std::string>{{"001", "演示帐套"}, {"002", "二号帐套"}})) << no;
        EXPECT_EQ(entries(data_dir_), dataBefore) << no;
        EXPECT_EQ(entries(root_), rootBefore) << no;
    }
    // The refusals leave the shared databases at the root of the data folder in place.
    EXPECT_TRUE(fs::exists(data_dir_ / "QzSys.mdb"));
    EXPECT_TRUE(fs::exists(data_dir_ / "QzData.mdb"));
}

TEST_F(AccountSetManagement, ANewSetKeepsADatabaseAlreadyInItsFolder) {
    MessageRequestCapture messages;
    // A 4-byte file is planted where the new set's database would go. Its size after New shows it
    // was not overwritten.
    fs::create_directories(data_dir_ / "004");
    std::ofstream(data_dir_ / "004" / "QzData.mdb") << "kept";
    newAnswer_ = NewAccountSet{QStringLiteral("004"), QStringLiteral("四号"), QString()};
    EXPECT_TRUE(manager_->New());
    EXPECT_EQ(fs::file_size(data_dir_ / "004" / "QzData.mdb"), 4u);
    EXPECT_EQ(listed().count("004"), 1u);
}

TEST_F(AccountSetManagement, TheSetInUseIsNotDeleted) {
    MessageRequestCapture messages;
    ASSERT_TRUE(select("001"));
    // 001 is the context's set, so Delete refuses with an error before asking anything and the set
    // stays.
    EXPECT_FALSE(manager_->Delete());
    ASSERT_EQ(messages.shown.size(), 1u);  // refused before any question
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("删除帐套出错，帐套正在使用！"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("错误"));
    EXPECT_TRUE(fs::exists(data_dir_ / "001" / "QzData.mdb"));
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(AccountSetManagement, DeleteAsksThenRemovesFolderAndRowTogether) {
    // Cancel comes first, so the second, Ok, iteration deletes the same set 002.
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
        MessageRequestCapture messages;
        messages.answer = answer;
        ASSERT_TRUE(select("002"));
        EXPECT_EQ(manager_->Delete(), answer == MsgAnswer::Ok);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("真的要删除<二号帐套>帐套吗？"));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提醒"));
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OkCancel);
        const bool gone = answer == MsgAnswer::Ok;
        // The folder and the listed row go or stay together, following the answer.
        EXPECT_EQ(fs::exists(data_dir_ / "002"), !gone);
        EXPECT_EQ(listed().count("002"), gone ? 0u : 1u);
        EXPECT_EQ(manager_->cdsAccounts.recordCount(), gone ? 1 : 2);
    }
    // Deleting 002 leaves the shared database and set 001 untouched.
    EXPECT_TRUE(fs::exists(data_dir_ / "QzData.mdb"));
    EXPECT_TRUE(fs::exists(data_dir_ / "001" / "QzData.mdb"));
}

TEST_F(AccountSetManagement, ASetAnotherConnectionHasOpenStays) {
    // A second connection logged in on 002 keeps that set open while the manager tries to delete
    // it.
    auto other = connect();
    other->call("ConnectAct", {Value(0), Value(""), Value("002"), Value(""), Value("")});
    ASSERT_GT(other->call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
    MessageRequestCapture messages;
    ASSERT_TRUE(select("002"));
    EXPECT_FALSE(manager_->Delete());
    // The question comes first and the server's refusal second. The set and its row stay.
    ASSERT_EQ(messages.shown.size(), 2u);  // the question, then the server's refusal
    EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("正在使用"))) << messages.shown[1].text.toStdString();
    EXPECT_TRUE(fs::exists(data_dir_ / "002" / "QzData.mdb"));
    EXPECT_EQ(listed().count("002"), 1u);
    EXPECT_EQ(manager_->cdsAccounts.recordCount(), 2);
}

TEST_F(AccountSetManagement, RenamingAppliesTheNewNameToTheList) {
    MessageRequestCapture messages;
    ASSERT_TRUE(select("002"));
    // With no name answered, Modify returns false after proposing the current name, and nothing
    // changes.
    EXPECT_FALSE(manager_->Modify());
    EXPECT_EQ(asked_name_, QStringLiteral("二号帐套"));
    EXPECT_EQ(listed().at("002"), "二号帐套");
    // No pending change is left in the manager's dataset after either outcome.
    EXPECT_EQ(manager_->cdsAccounts.changeCount(), 0);

    nameAnswer_ = QStringLiteral("新名称");
    EXPECT_TRUE(manager_->Modify());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(listed().at("002"), "新名称");
    EXPECT_EQ(listed().at("001"), "演示帐套");
    EXPECT_EQ(manager_->cdsAccounts.changeCount(), 0);
}

TEST_F(AccountSetManagement, OnlyTheAdministratorManagesSets) {
    // Adds user u2 and gives them a password, so the only thing u2 lacks is being the
    // administrator.
    exec(*admin_, "insert into AppUser(ID,uCode,uName,uPassword) values (2,'u2','用户','x')");
    admin_->call("SetPassword", {Value("u2"), Value(""), Value("pw")});
    data_->cn.close();
    // The client reconnects as u2, and the manager is reopened on that login.
    logIn("u2", "pw");
    ASSERT_TRUE(manager_->Open());

    MessageRequestCapture messages;
    newAnswer_ = NewAccountSet{QStringLiteral("005"), QStringLiteral("五号"), QString()};
    // New is refused with a message about the administrator, before the form is asked, and no
    // folder is made.
    EXPECT_FALSE(manager_->New());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("管理员")));
    EXPECT_EQ(newAsked_, 0) << "the refusal comes before the form is filled";
    EXPECT_FALSE(fs::exists(data_dir_ / "005"));

    ASSERT_TRUE(select("002"));
    nameAnswer_ = QStringLiteral("改不了");
    // Renaming is refused too, with a second message, and the name on the server stays.
    EXPECT_FALSE(manager_->Modify());
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(listed().at("002"), "二号帐套");
    EXPECT_EQ(manager_->cdsAccounts.changeCount(), 0);
}

// The demo set's SYS, who has no password, created sets for the whole server.
TEST_F(AccountSetManagement, ASysWithoutAPasswordIsToldToSetOneBeforeCreatingASet) {
    // Reconnects as SYS of set 002, which has no password, and reopens the manager on that login.
    data_->cn.close();
    data_->cn.open();
    ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("002"), Value(""), Value("")}).result.asInteger(), 0);
    ASSERT_GT(data_->cn.call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
    ASSERT_TRUE(manager_->Open());
    MessageRequestCapture messages;
    newAnswer_ = NewAccountSet{QStringLiteral("006"), QStringLiteral("六号"), QString()};
    // New is refused before the form with a message asking for a SYS password, and set 006 appears
    // neither on disk nor on the server.
    EXPECT_FALSE(manager_->New());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("请先为SYS设置密码"))) << messages.shown[0].text.toStdString();
    EXPECT_EQ(newAsked_, 0) << "the refusal comes before the form is filled";
    EXPECT_FALSE(fs::exists(data_dir_ / "006"));
    EXPECT_EQ(listed().count("006"), 0u);
}

}  // namespace
}  // namespace qz::client

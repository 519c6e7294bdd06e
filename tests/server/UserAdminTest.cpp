// The server's side of user administration: only the administrator sets another user's
// password; a password follows its user when the login code is renamed and goes with a deleted
// user; the administrator's list of who has a password; the company settings and the item rights
// written only with the right of the settings window; no password in the command log.
#include <gtest/gtest.h>

#include "ServerFixture.h"

namespace qz::server::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class UserAdminTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        sys_ = login();
        exec(*sys_, "insert into AppUserGroup (ID, gName, bmid) values (1, '仓管组', 1)");
        exec(*sys_, "insert into AppUser (ID, uCode, uName, gID, gName) values (2, 'li', '李四', '(1)', '仓管组')");
        exec(*sys_, "insert into AppUser (ID, uCode, uName, gID, gName) values (3, 'wang', '王五', '(1)', '仓管组')");
        ASSERT_EQ(sys_->call("SetPassword", {Value("li"), Value(""), Value("li-pw")}).result.asInteger(), 1);
        ASSERT_EQ(sys_->call("SetPassword", {Value("wang"), Value(""), Value("wang-pw")}).result.asInteger(), 1);
    }

    std::unique_ptr<wire::RemoteConnection> loginAs(const std::string& code, const std::string& password) {
        auto c = connect();
        c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
        EXPECT_GT(c->call("Login", {Value(code), Value(password)}).result.asInteger(), 0) << code;
        return c;
    }

    bool canLogIn(const std::string& code, const std::string& password) {
        auto c = connect();
        c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
        return c->call("Login", {Value(code), Value(password)}).result.asInteger() > 0;
    }

    void grant(const std::string& window) {
        exec(*sys_, "insert into Sys_GroupFuncRight values ('QZ', 1, '0000', '" + window + "', '', '2024-01-31')");
    }

    std::unique_ptr<wire::RemoteConnection> sys_;
};

// A clerk who may administer users still cannot set anyone's password but his own; the
// administrator can. A clerk could otherwise take over the administrator's account.
TEST_F(UserAdminTest, OnlyTheAdministratorSetsAnotherUsersPassword) {
    grant("mnuUser");
    auto li = loginAs("li", "li-pw");
    for (const char* target : {"wang", "SYS", "sys"}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(contains(errorOf([&] { li->call("SetPassword", {Value(target), Value(""), Value("taken")}); }),
                             "只有系统管理员"));
    }
    EXPECT_TRUE(canLogIn("wang", "wang-pw"));
    EXPECT_TRUE(canLogIn("SYS", ""));
    EXPECT_FALSE(canLogIn("SYS", "taken"));

    EXPECT_EQ(li->call("SetPassword", {Value("li"), Value("wrong"), Value("new")}).result.asInteger(), 0);
    EXPECT_EQ(li->call("SetPassword", {Value("li"), Value("li-pw"), Value("new")}).result.asInteger(), 1);
    EXPECT_TRUE(canLogIn("li", "new"));
    EXPECT_FALSE(canLogIn("li", "li-pw"));

    EXPECT_EQ(sys_->call("SetPassword", {Value("wang"), Value(""), Value("reset")}).result.asInteger(), 1);
    EXPECT_TRUE(canLogIn("wang", "reset"));
}

// Renaming a login code keeps the user's password; a deleted user's password does not pass to a
// new user who gets the same code later.
TEST_F(UserAdminTest, PasswordsFollowTheirUsers) {
    exec(*sys_, "update AppUser set uCode = 'li2' where ID = 2");
    EXPECT_TRUE(canLogIn("li2", "li-pw"));
    EXPECT_FALSE(canLogIn("li", "li-pw"));

    // The user list deletes a user as a row of its change log.
    const wire::DataPacket users = open(*sys_, "pAppUser");
    wire::ChangeRow remove{wire::UpdateKind::Delete, {}, {}};
    for (const auto& row : users.rows)
        if (row[std::size_t(columnIndex(users, "ID"))].asInteger() == 3)
            for (const auto& v : row) remove.oldValues.emplace_back(v);
    ASSERT_EQ(remove.oldValues.size(), users.columns.size());
    const wire::ApplyResult applied = sys_->applyUpdates({{wire::ChangeLog{"pAppUser", "", users.columns, {remove}}}, 0});
    ASSERT_TRUE(applied.committed);
    exec(*sys_, "insert into AppUser (ID, uCode, uName, gID, gName) values (4, 'wang', '新王五', '(1)', '仓管组')");
    EXPECT_FALSE(canLogIn("wang", "wang-pw")) << "the new user has no password until one is set";
    EXPECT_FALSE(contains(sys_->call("UsersWithPassword", {}).result.asText(), "wang"));
}

// A restore script empties the user table and inserts its rows again, statement by statement:
// every user keeps his password, the administrator above all.
TEST_F(UserAdminTest, RestoringTheUserTableKeepsThePasswords) {
    const wire::BatchResult restored = sys_->executeBatch(
        {"pTmp",
         {"delete from AppUser",
          "insert into AppUser (ID, uCode, uName, gID, gName, YGID) values (1, 'SYS', '管理员', '', '', 0)",
          "insert into AppUser (ID, uCode, uName, gID, gName, YGID) values (2, 'li', '李四', '(1)', '仓管组', 0)"}});
    ASSERT_EQ(restored.failedIndex, -1) << restored.message;
    EXPECT_TRUE(canLogIn("SYS", ""));
    EXPECT_TRUE(canLogIn("li", "li-pw"));
}

TEST_F(UserAdminTest, TheAdministratorSeesWhoHasAPassword) {
    exec(*sys_, "insert into AppUser (ID, uCode, uName, gID, gName) values (5, 'zhao', '赵六', '(1)', '仓管组')");
    const std::string codes = sys_->call("UsersWithPassword", {}).result.asText();
    EXPECT_TRUE(contains(codes, "li\n"));
    EXPECT_TRUE(contains(codes, "wang\n"));
    EXPECT_TRUE(contains(codes, "SYS\n"));
    EXPECT_FALSE(contains(codes, "zhao"));
    EXPECT_FALSE(contains(codes, "pbkdf2")) << "codes only, never a hash";

    grant("mnuUser");
    auto li = loginAs("li", "li-pw");
    EXPECT_TRUE(contains(errorOf([&] { li->call("UsersWithPassword", {}); }), "只有系统管理员"));
}

// The company row holds the department scope switch and the audit levels: a clerk without the
// settings window's right cannot change it, nor the item rights offered.
TEST_F(UserAdminTest, SettingsAreWrittenWithTheSettingsRightOnly) {
    auto li = loginAs("li", "li-pw");
    for (const char* sql : {"update CompanyInfo set fBoolean2 = 0", "delete from Sys_FuncItem where IndexNo like '04%'"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(contains(errorOf([&] { exec(*li, sql); }), "系统设置"));
    }
    grant("mnuSystemSet");
    EXPECT_EQ(exec(*li, "update CompanyInfo set fCompanyName = '启正商贸'"), 1);
}

// Passwords are arguments of the password method: the command log that shows every statement
// never holds one.
TEST_F(UserAdminTest, NoPasswordReachesTheCommandLog) {
    ASSERT_EQ(sys_->call("SetPassword", {Value("li"), Value(""), Value("Secret-9q")}).result.asInteger(), 1);
    auto li = loginAs("li", "Secret-9q");
    ASSERT_EQ(li->call("SetPassword", {Value("li"), Value("Secret-9q"), Value("Other-7z")}).result.asInteger(), 1);
    const std::string log = app_->context().log().text();
    EXPECT_FALSE(contains(log, "Secret-9q"));
    EXPECT_FALSE(contains(log, "Other-7z"));
    const wire::DataPacket users = open(*sys_, "pAppUser");
    ASSERT_FALSE(users.rows.empty());
    for (const auto& row : users.rows)
        for (const Value& v : row) EXPECT_FALSE(!v.isNull() && (contains(v.asText(), "Secret-9q") || contains(v.asText(), "pbkdf2")));
}

}  // namespace
}  // namespace qz::server::testing

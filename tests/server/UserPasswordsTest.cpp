// A password goes with its user on SQLite and on PostgreSQL, by every path that writes the user
// table (a statement, a batch, a change log, a restore script): a deleted user's password goes
// with him, a new user given his code in any letter case has none; a user keeps his through a
// restore that brings his row back. Login codes are one per user whatever their letter case: a
// second user of a code is refused, and the first keeps logging in and changing his password.
#include <gtest/gtest.h>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class UserPasswordsTest : public EngineDocumentFixture {
public:
    UserPasswordsTest() : EngineDocumentFixture("qz_userpw_") {}
    void SetUp() override {
        EngineDocumentFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql("insert into AppUserGroup (ID, gName, bmid) values (1, '用户管理员', 1)");
        sql("insert into Sys_GroupFuncRight values ('QZ', 1, '0901', 'mnuUser', '', '2024-01-31')");
        admin_ = user("useradm", "(1)");
        addUser(2, "wang", "wang-pw");
    }

    void addUser(int id, const std::string& code, const std::string& password) {
        sql("insert into AppUser (ID, uCode, uName, gID) values (" + std::to_string(id) + ", '" + code + "', '用户', '')");
        ASSERT_EQ(conn_->call("SetPassword", {Value(code), Value(""), Value(password)}).result.asInteger(), 1);
    }

    bool canLogIn(const std::string& code, const std::string& password) {
        auto c = connect();
        c->call("ConnectAct", {Value(databaseType_), Value(""), Value("001"), Value(""), Value("")});
        return c->call("Login", {Value(code), Value(password)}).result.asInteger() > 0;
    }

    void asSys(const std::string& text) { sql(text); }
    std::string usersWithPassword() { return conn_->call("UsersWithPassword", {}).result.asText(); }

    // The user list's change log deleting the user of `id`, and one inserting a user.
    wire::ChangeLog deleteLog(int id) {
        const wire::DataPacket users = open(*conn_, "pAppUser");
        for (const auto& row : users.rows)
            if (row[std::size_t(columnIndex(users, "ID"))].asInteger() == id) return changeLog("pAppUser", users, row, {}, true);
        ADD_FAILURE() << "no user " << id;
        return emptyLog("pAppUser");
    }
    static wire::ChangeLog insertUserLog(int id, const std::string& code) {
        return insertLog("pAppUser", {{{"ID", Value(id)}, {"uCode", Value(code)}, {"uName", Value("新用户")}}});
    }
    static void apply(wire::RemoteConnection& c, const std::vector<wire::ChangeLog>& logs) {
        const wire::ApplyResult r = c.applyUpdates({logs, 0});
        if (!r.committed) throw std::runtime_error(r.errors.empty() ? "not committed" : r.errors[0].message);
    }
    static void batch(wire::RemoteConnection& c, const std::vector<std::string>& statements) {
        const wire::BatchResult r = c.executeBatch({"pTmp", statements});
        if (r.failedIndex >= 0) throw std::runtime_error(r.message);
    }

    std::unique_ptr<wire::RemoteConnection> admin_;
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// The user administrator (not SYS) deletes wang and gives his code, in another letter case, to a
// new user, by each path: the old password opens nothing.
TEST_P(UserPasswordsTest, ADeletedUsersPasswordGoesWithHimByEveryPath) {
    struct Path {
        const char* name;
        std::function<void(UserPasswordsTest&)> deleteWang;
        std::function<void(UserPasswordsTest&)> addNewWang;
    };
    const std::vector<Path> paths = {
        {"statement", [](auto& t) { exec(*t.admin_, "delete from AppUser where ID = 2"); },
         [](auto& t) { exec(*t.admin_, "insert into AppUser (ID, uCode, uName) values (3, 'WANG', '新王')"); }},
        {"batch", [](auto& t) { batch(*t.admin_, {"delete from AppUser where uCode = 'wang'"}); },
         [](auto& t) { batch(*t.admin_, {"insert into AppUser (ID, uCode, uName) values (3, 'Wang', '新王')"}); }},
        {"change log", [](auto& t) { apply(*t.admin_, {t.deleteLog(2)}); },
         [](auto& t) { apply(*t.admin_, {insertUserLog(3, "wANG")}); }},
        {"one batch", [](auto&) {},
         [](auto& t) {
             batch(*t.admin_, {"delete from AppUser where ID = 2", "insert into AppUser (ID, uCode, uName) values (3, 'WANG', '新王')"});
         }},
        {"one change log", [](auto&) {}, [](auto& t) { apply(*t.admin_, {t.deleteLog(2), insertUserLog(3, "WANG")}); }},
        {"same ID", [](auto& t) { exec(*t.admin_, "delete from AppUser where ID = 2"); },
         [](auto& t) { exec(*t.admin_, "insert into AppUser (ID, uCode, uName) values (2, 'wang', '新王')"); }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(canLogIn("wang", "wang-pw"));
        EXPECT_EQ(errorOf([&] { p.deleteWang(*this); }), "");
        EXPECT_EQ(errorOf([&] { p.addNewWang(*this); }), "");
        EXPECT_FALSE(canLogIn("wang", "wang-pw")) << "the new user logs in with the deleted user's password";
        EXPECT_FALSE(contains(lowered(usersWithPassword()), "wang"));
        EXPECT_EQ(conn_->call("SetPassword", {Value("wang"), Value(""), Value("new-pw")}).result.asInteger(), 1);
        EXPECT_TRUE(canLogIn("WANG", "new-pw"));
        // Back to the old wang for the next path.
        sql("delete from AppUser where uCode = 'wang'");
        addUser(2, "wang", "wang-pw");
    }
    EXPECT_TRUE(canLogIn("useradm", "pw"));
    EXPECT_TRUE(canLogIn("SYS", ""));
}

// A restore empties the user table and inserts it again in one batch: the users it brings back
// keep their passwords, one it leaves out loses his, and one it brings under a new ID has none.
TEST_P(UserPasswordsTest, ARestoreKeepsThePasswordsOfTheUsersItBringsBack) {
    addUser(4, "li", "li-pw");
    addUser(5, "zhao", "zhao-pw");
    batch(*conn_, {"delete from AppUser",
                   "insert into AppUser (ID, uCode, uName, gID) values (1, 'SYS', '管理员', '')",
                   "insert into AppUser (ID, uCode, uName, gID) values (2, 'wang', '王五', '')",
                   "insert into AppUser (ID, uCode, uName, gID) values (9, 'li', '李四', '')"});
    EXPECT_TRUE(canLogIn("SYS", ""));
    EXPECT_TRUE(canLogIn("wang", "wang-pw"));
    EXPECT_FALSE(canLogIn("li", "li-pw")) << "another user under li's code";
    EXPECT_FALSE(canLogIn("useradm", "pw"));
    EXPECT_FALSE(contains(usersWithPassword(), "zhao"));
    sql("insert into AppUser (ID, uCode, uName, gID) values (5, 'zhao', '赵六', '')");
    EXPECT_FALSE(canLogIn("zhao", "zhao-pw")) << "a user deleted by one batch comes back without his password";
}

// One code, one user, in any letter case and by every path; the first user is never locked out.
TEST_P(UserPasswordsTest, UserCodesAreUniqueWhateverTheirLetterCase) {
    struct Case {
        const char* name;
        std::function<std::string(UserPasswordsTest&)> write;
    };
    const std::vector<Case> cases = {
        {"statement", [](auto& t) { return errorOf([&] { exec(*t.admin_, "insert into AppUser (ID, uCode, uName) values (7, 'WANG', 'x')"); }); }},
        {"rename", [](auto& t) { return errorOf([&] { exec(*t.admin_, "update AppUser set uCode = 'Wang' where uCode = 'useradm'"); }); }},
        {"batch", [](auto& t) { return errorOf([&] { batch(*t.admin_, {"insert into AppUser (ID, uCode, uName) values (7, 'wAng', 'x')"}); }); }},
        {"change log", [](auto& t) { return errorOf([&] { apply(*t.admin_, {insertUserLog(7, "WANG")}); }); }},
        {"by SYS", [](auto& t) { return errorOf([&] { t.asSys("insert into AppUser (ID, uCode, uName) values (7, 'wang', 'x')"); }); }},
        {"SYS's code", [](auto& t) { return errorOf([&] { t.asSys("insert into AppUser (ID, uCode, uName) values (7, 'sys', 'x')"); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = c.write(*this);
        EXPECT_TRUE(contains(refusal, "已经存在") || contains(refusal, "SYS - 管理员")) << refusal;
        EXPECT_EQ(count("select count(*) from AppUser where ID = 7"), 0);
        EXPECT_TRUE(canLogIn("wang", "wang-pw"));
        EXPECT_TRUE(canLogIn("useradm", "pw"));
        EXPECT_EQ(conn_->call("SetPassword", {Value("wang"), Value(""), Value("wang-pw")}).result.asInteger(), 1);
    }
    EXPECT_TRUE(canLogIn("SYS", ""));
}

INSTANTIATE_TEST_SUITE_P(Engines, UserPasswordsTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

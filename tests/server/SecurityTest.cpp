// What client SQL may not do: reach a password hash in any way, take over another user's
// password, or write the tables that grant rights without the right of the window that edits
// them. Also the move of an earlier build's hashes and each new set's own administrator salt.
#include <gtest/gtest.h>

#include <thread>

#include "ServerFixture.h"
#include "common/PasswordHash.h"
#include "server/db/Database.h"
#include "server/schema/PasswordStore.h"

namespace qz::server::testing {
namespace {

using wire::ChangeLog;
using wire::ChangeRow;
using wire::FieldValue;
using wire::UpdateKind;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SecurityTest : public ServerFixture {
protected:
    // A user with a password set the server's way, in the groups of gID.
    void addUser(wire::RemoteConnection& admin, int id, const std::string& code, const std::string& password,
                 const std::string& gID = "") {
        exec(admin, "insert into AppUser(ID,uCode,uName,uPassword,gID) values (" + std::to_string(id) + ",'" + code +
                        "','用户','x','" + gID + "')");
        ASSERT_EQ(admin.call("SetPassword", {Value(code), Value(""), Value(password)}).result.asInteger(), 1);
    }

    std::unique_ptr<wire::RemoteConnection> loginAs(const std::string& code, const std::string& password,
                                                    const std::string& accountNo = "001") {
        auto c = connect();
        c->call("ConnectAct", {Value(0), Value(""), Value(accountNo), Value(""), Value("")});
        EXPECT_GT(c->call("Login", {Value(code), Value(password)}).result.asInteger(), 0) << code;
        return c;
    }

    bool canLogIn(const std::string& code, const std::string& password) {
        auto c = connect();
        c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
        return c->call("Login", {Value(code), Value(password)}).result.asInteger() > 0;
    }

    std::filesystem::path setFile(const std::string& no = "001") const { return root_ / "data" / no / "QzData.mdb"; }
};

// Every way a statement can name the password table, from every client path: refused, also for
// SYS, and nothing of it runs.
TEST_F(SecurityTest, NoClientStatementReachesThePasswordTable) {
    auto sys = login();
    addUser(*sys, 2, "U1", "u1pw");
    const std::vector<std::string> statements = {
        "select * from AppUserPassword",
        "select uCode, uHash & '' from appuserpassword",
        "select max(uHash) as m from [APPUSERPASSWORD]",
        "select uCode from AppUser where uCode in (select uCode from AppUserPassword)",
        "select uCode from AppUser where exists (select 1 from AppUserPassword where uHash like 'p*')",
        "select (select top 1 uHash from AppUserPassword) as h from AppUser",
        "select uCode from AppUser union select uHash from AppUserPassword",
        "select uCode from AppUser union all select top 1 uHash from (select * from AppUserPassword) p",
        "select * from (select * from AppUserPassword) x",
        "select a.uCode, p.uHash from AppUser a inner join AppUserPassword p on a.uCode = p.uCode",
        "select a.uCode from AppUser a, AppUserPassword p, a inner join p on a.uCode = p.uCode",
        "select count(*) from AppUser group by uCode having max(uCode) > (select min(uHash) from AppUserPassword)",
        "select uCode from AppUser order by (select max(uHash) from AppUserPassword)",
        "select * into HashCopy from AppUserPassword",
        "insert into KH (ID, BH, MC) select 99, uCode, uHash from AppUserPassword",
        "insert into KH (ID, BH, MC) values (98, 'k', (select max(uHash) from AppUserPassword))",
        "update AppUserPassword set uHash = 'x'",
        "update AppUser set uName = (select uHash from AppUserPassword where uCode = 'SYS')",
        "update KH set MC = 'x' where MC in (select uHash from AppUserPassword)",
        "delete from AppUserPassword",
        "delete from KH where exists (select * from AppUserPassword)",
        "insert into AppUserPassword (uCode, uHash) values ('U2', 'x')",
        "drop table AppUserPassword",
        "create table AppUserPassword (uCode varchar(8))",
    };
    for (const auto& sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(contains(errorOf([&] { open(*sys, "pTmp", sql); }), "AppUserPassword"));
        EXPECT_TRUE(contains(errorOf([&] { exec(*sys, sql); }), "AppUserPassword"));
        auto batch = sys->executeBatch({"pTmp", {"update KH set BZ='b' where ID=1", sql}});
        EXPECT_EQ(batch.failedIndex, 1);
        EXPECT_TRUE(contains(batch.message, "AppUserPassword"));
        // As the SQL of a provider's change log.
        auto users = open(*sys, "pAppUser");
        ChangeRow none{UpdateKind::Modify, std::vector<FieldValue>(users.columns.size()),
                       std::vector<FieldValue>(users.columns.size())};
        EXPECT_TRUE(contains(errorOf([&] { sys->applyUpdates({{ChangeLog{"pAppUser", sql, users.columns, {none}}}, 0}); }),
                             "AppUserPassword"));
    }
    // A filter is client text too.
    sys->call("SetFilter", {Value("AppUser"), Value("uCode in (select uCode from AppUserPassword)")});
    EXPECT_TRUE(contains(errorOf([&] { open(*sys, "pAppUser"); }), "AppUserPassword"));
    sys->call("SetFilter", {Value("AppUser"), Value("")});

    // Nothing ran: no copy, no row, no changed customer, and both passwords still work.
    EXPECT_EQ(open(*sys, "pTmp", "select count(*) from KH where ID in (98, 99) or MC = 'x' or BZ = 'b'").rows[0][0].asInteger(), 0);
    {
        const std::string missing = errorOf([&] { open(*sys, "pTmp", "select * from HashCopy"); });
        EXPECT_TRUE(contains(missing, "HashCopy")) << missing;
    }
    EXPECT_TRUE(canLogIn("SYS", ""));
    EXPECT_TRUE(canLogIn("U1", "u1pw"));
}

// SQLite's own tables and table functions would tell the server's folders and statements.
TEST_F(SecurityTest, TheEnginesOwnTablesAreRefused) {
    auto sys = login();
    for (const char* sql : {"select file from pragma_database_list", "select * from sqlite_master",
                            "select * from SQLITE_STMT", "select * from dbstat", "select * from Pragma_Table_List"})
        EXPECT_TRUE(contains(errorOf([&] { open(*sys, "pTmp", sql); }), "内部表")) << sql;
    EXPECT_EQ(open(*sys, "pTmp", "select count(*) from KH").rows.size(), 1u) << "ordinary tables still read";
}

// The old password column holds no hash: reading it through any expression gives nothing, and
// copying it onto SYS does not let U1's password open SYS.
TEST_F(SecurityTest, TheOldPasswordColumnHoldsNoHashAndTakesOverNothing) {
    auto sys = login();
    addUser(*sys, 2, "U1", "u1pw");
    for (const char* sql : {"select uCode, uPassword & '' as p from AppUser",
                                   "select max(uPassword) as p from AppUser",
                                   "select uCode from AppUser union select uPassword from AppUser"}) {
        for (const auto& row : open(*sys, "pTmp", sql).rows)
            for (const auto& v : row) EXPECT_FALSE(contains(v.asText(), "pbkdf2")) << sql;
    }
    EXPECT_EQ(open(*sys, "pTmp", "select count(*) from AppUser where uPassword is not null").rows[0][0].asInteger(), 0)
        << "the 'x' written with the user is not kept";

    const std::string takeover =
        "update AppUser set uPassword=(select uPassword from AppUser where uCode='U1') where uCode='SYS'";
    auto u1 = loginAs("U1", "u1pw");
    EXPECT_TRUE(contains(errorOf([&] { exec(*u1, takeover); }), "权限"));
    exec(*sys, takeover);  // SYS may write AppUser: it changes no password
    EXPECT_FALSE(canLogIn("SYS", "u1pw"));
    EXPECT_TRUE(canLogIn("SYS", ""));
    EXPECT_TRUE(canLogIn("U1", "u1pw"));
}

// Users, groups, function rights, withheld functions and barred categories: written by SYS and
// by a user whose group holds the right of the window that edits them; refused for anyone else.
TEST_F(SecurityTest, RightsTablesAreWrittenOnlyWithTheWindowsRight) {
    auto sys = login();
    exec(*sys, "insert into AppUserGroup (ID, gName, bmid) values (1, '用户管理员', 1)");
    exec(*sys, "insert into AppUserGroup (ID, gName, bmid) values (2, '权限管理员', 1)");
    exec(*sys, "insert into AppUserGroup (ID, gName, bmid) values (3, '销售', 1)");
    exec(*sys, "insert into Sys_GroupFuncRight values ('QZ', 1, '0901', 'mnuUser', '', '2024-01-31')");
    exec(*sys, "insert into Sys_GroupFuncRight values ('QZ', 2, '0902', 'mnuPopedom', '', '2024-01-31')");
    exec(*sys, "insert into Sys_GroupFuncRight values ('QZ', 3, '0402', 'mnuCgsh', 'Insert', '2024-01-31')");
    addUser(*sys, 2, "plain", "p", "(3)");
    addUser(*sys, 3, "useradm", "p", "(3,1)");
    addUser(*sys, 4, "rightadm", "p", "(2)");
    auto plain = loginAs("plain", "p");
    auto userAdmin = loginAs("useradm", "p");
    auto rightsAdmin = loginAs("rightadm", "p");

    struct Case {
        std::string sql;
        bool byUserAdmin, byRightsAdmin;
    };
    const std::vector<Case> cases = {
        {"update AppUser set uName = 'n' where uCode = 'plain'", true, false},
        {"insert into AppUser (ID, uCode, uName) values (9, 'new', 'n')", true, false},
        {"delete from appuser where uCode = 'new'", true, false},
        {"insert into AppUserGroup (ID, gName, bmid) values (7, 'g', 1)", false, true},
        {"update [Sys_GroupFuncRight] set FuncItems = 'Insert,Delete' where UserGroupNo = 3", false, true},
        {"insert into Sys_GroupFuncRight values ('QZ', 7, '0902', 'mnuPopedom', '', '2024-01-31')", false, true},
        {"delete from SYS_GROUPFUNCRIGHT where ObjectName = 'mnuPopedom' and UserGroupNo = 7", false, true},
        {"insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (3, 1)", false, true},
        {"insert into Sys_UserUnFuncRight (UserNo, ObjectName) values ('plain', 'mnuCgsh')", false, true},
        // Defining a table is SYS's alone, whatever rights the user holds.
        {"drop table AppGroupMenu", false, false},
        {"select * into AppGroupMenu from AppGroupAction", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_TRUE(contains(errorOf([&] { exec(*plain, c.sql); }), "的权限"));
        EXPECT_TRUE(contains(plain->executeBatch({"pTmp", {c.sql}}).message, "的权限"));
        const std::string byUserAdmin = errorOf([&] { exec(*userAdmin, c.sql); });
        EXPECT_EQ(byUserAdmin.empty(), c.byUserAdmin) << byUserAdmin;
        if (!c.byUserAdmin) {
            EXPECT_TRUE(contains(byUserAdmin, "“权限分配”的权限"));
        }
        const std::string byRightsAdmin = errorOf([&] { exec(*rightsAdmin, c.sql); });
        EXPECT_EQ(byRightsAdmin.empty(), c.byRightsAdmin) << byRightsAdmin;
        if (!c.byRightsAdmin) {
            EXPECT_TRUE(contains(byRightsAdmin, "“用户管理”的权限") || contains(byRightsAdmin, "只有系统管理员(SYS)"))
                << byRightsAdmin;
        }
    }
    // SYS writes every one of them.
    EXPECT_NO_THROW(exec(*sys, "update AppUser set uName = 'm' where uCode = 'plain'"));
    EXPECT_NO_THROW(exec(*sys, "delete from Sys_GroupUnRight_HPLB"));
    EXPECT_NO_THROW(exec(*sys, "insert into AppGroupAction (gID, aName) values (3, 'a')"));

    // Reading them stays open to everyone.
    EXPECT_EQ(open(*plain, "pTmp", "select count(*) from Sys_GroupFuncRight").rows[0][0].asInteger(), 3);

    // Through a provider's change log: the plain user may not add a user, the user administrator may.
    auto users = open(*plain, "pAppUser");
    auto insertUser = [&](int id) {
        ChangeRow row{UpdateKind::Insert, {}, std::vector<FieldValue>(users.columns.size())};
        row.newValues[std::size_t(columnIndex(users, "ID"))] = Value(id);
        row.newValues[std::size_t(columnIndex(users, "uCode"))] = Value("p" + std::to_string(id));
        return wire::ApplyRequest{{ChangeLog{"pAppUser", "", users.columns, {row}}}, 0};
    };
    EXPECT_TRUE(contains(errorOf([&] { plain->applyUpdates(insertUser(20)); }), "用户管理"));
    EXPECT_TRUE(userAdmin->applyUpdates(insertUser(21)).committed);
    EXPECT_EQ(open(*sys, "pTmp", "select count(*) from AppUser where ID in (20, 21)").rows[0][0].asInteger(), 1);

    // A group list that is not a list grants nothing.
    exec(*sys, "update AppUser set gID = '1) or (1=1' where uCode = 'useradm'");
    EXPECT_TRUE(contains(errorOf([&] { exec(*userAdmin, "delete from AppUser where ID = 21"); }), "的权限"));
}

// A user administrator manages the other users, never SYS's row: changing, deleting or
// doubling it would lock the administrator out.
TEST_F(SecurityTest, AUserAdministratorLeavesSysAlone) {
    auto sys = login();
    exec(*sys, "insert into AppUserGroup (ID, gName, bmid) values (1, '用户管理员', 1)");
    exec(*sys, "insert into Sys_GroupFuncRight values ('QZ', 1, '0901', 'mnuUser', '', '2024-01-31')");
    addUser(*sys, 2, "useradm", "p", "(1)");
    auto admin = loginAs("useradm", "p");
    for (const std::string& sql : {std::string("update AppUser set gID = '(1)' where ID = 1"),
                                   std::string("update AppUser set uCode = 'old' where uCode = 'sys'"),
                                   std::string("delete from AppUser where ID < 2"),
                                   std::string("insert into AppUser (ID, uCode, uName) values (30, 'Sys', 'x')")}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(contains(errorOf([&] { exec(*admin, sql); }), "不能修改 'SYS - 管理员' 的资料!"));
        EXPECT_TRUE(contains(admin->executeBatch({"pTmp", {sql}}).message, "SYS - 管理员"));
    }
    auto users = open(*admin, "pAppUser");
    ChangeRow remove{UpdateKind::Delete, {}, {}};
    for (const auto& row : users.rows)
        if (row[std::size_t(columnIndex(users, "ID"))].asInteger() == 1)
            for (const auto& v : row) remove.oldValues.emplace_back(v);
    ASSERT_EQ(remove.oldValues.size(), users.columns.size());
    EXPECT_TRUE(contains(
        errorOf([&] { admin->applyUpdates({{ChangeLog{"pAppUser", "", users.columns, {remove}}}, -1}); }),
        "SYS - 管理员"));
    // Other users he manages; SYS still logs in as before.
    EXPECT_EQ(exec(*admin, "update AppUser set uName = 'n', uPassword = 'typed' where ID = 2"), 1);
    EXPECT_EQ(open(*sys, "pTmp", "select count(*) from AppUser where uPassword is not null").rows[0][0].asInteger(), 0);
    EXPECT_EQ(open(*sys, "pTmp", "select uCode, gID from AppUser where ID = 1").rows.at(0).at(1).asText(), "");
    EXPECT_TRUE(canLogIn("SYS", ""));
}

// A set made by an earlier build keeps SYS's hash in AppUser.uPassword: the first opening moves
// every hash to the password table and empties the column; the passwords keep working.
TEST_F(SecurityTest, AnEarlierBuildsHashesMoveWhenTheSetOpens) {
    {
        db::Database old(setFile().string());
        old.executeNative("DROP TABLE AppUserPassword");
        old.execute("update AppUser set uPassword = ? where uCode = 'SYS'", {Value(hashPassword("old"))});
        old.execute("insert into AppUser (ID, uCode, uName, uPassword) values (2, 'U1', 'u', ?)",
                    {Value(hashPassword("u1pw"))});
        old.execute("insert into AppUser (ID, uCode, uName, uPassword) values (3, 'U2', 'u', 'plain text')");
    }
    EXPECT_FALSE(canLogIn("SYS", ""));
    auto sys = loginAs("SYS", "old");
    EXPECT_TRUE(canLogIn("U1", "u1pw"));
    EXPECT_FALSE(canLogIn("U2", "plain text")) << "a plain text was never a password of ours";
    EXPECT_EQ(open(*sys, "pTmp", "select count(*) from AppUser where uPassword is not null").rows[0][0].asInteger(), 0);
    EXPECT_EQ(sys->call("SetPassword", {Value("SYS"), Value("old"), Value("new")}).result.asInteger(), 1);
    EXPECT_TRUE(canLogIn("SYS", "new"));
}

// Each set created from the template gets its administrator's own salt.
TEST_F(SecurityTest, NewAccountSetsHaveTheirOwnAdministratorHash) {
    auto sys = login();
    ASSERT_EQ(sys->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    ASSERT_EQ(sys->call("CreateAccountSet", {Value("002"), Value("二"), Value("")}).result.asInteger(), 1);
    ASSERT_EQ(sys->call("CreateAccountSet", {Value("003"), Value("三"), Value("")}).result.asInteger(), 1);
    std::vector<std::string> hashes;
    for (const char* no : {"002", "003"}) {
        loginAs("SYS", "", no);
        db::Database set(setFile(no).string());
        auto hash = schema::passwordHash(set, "SYS");
        ASSERT_TRUE(hash);
        EXPECT_TRUE(verifyPassword("", *hash));
        hashes.push_back(*hash);
    }
    db::Database first(setFile().string());
    db::Database templ((root_ / "data" / "QzData.mdb").string());
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[0], *schema::passwordHash(templ, "SYS"));
    EXPECT_NE(hashes[1], *schema::passwordHash(templ, "SYS"));
}

class LoginDelayTest : public SecurityTest {
protected:
    static constexpr int kStepMs = 20;
    void configure(ServerOptions& o) override { o.loginFailureDelayMs = kStepMs; }
};

// Parallel connections of one host guessing one password wait one after the other: the third to
// sixth attempts wait 1, 2, 3 and 4 steps in turn, so all six take at least 10 steps.
TEST_F(LoginDelayTest, ParallelGuessesFromOneHostWaitInTurn) {
    constexpr int kAttempts = 6;
    std::vector<std::unique_ptr<wire::RemoteConnection>> connections;
    for (int i = 0; i < kAttempts; ++i) {
        connections.push_back(connect());
        connections.back()->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    }
    std::vector<std::int64_t> answers(kAttempts, -1);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kAttempts; ++i)
        threads.emplace_back([&, i] {
            answers[std::size_t(i)] =
                connections[std::size_t(i)]->call("Login", {Value("SYS"), Value("guess" + std::to_string(i))}).result.asInteger();
        });
    for (auto& t : threads) t.join();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    for (auto a : answers) EXPECT_EQ(a, 0);
    EXPECT_GE(elapsed, std::chrono::milliseconds(10 * kStepMs));
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

class SimultaneousLoginTest : public SecurityTest {
protected:
    void configure(ServerOptions& o) override { o.loginFailureDelayMs = 20; }
};

// 16 simultaneous right logins of one user from one host: some were refused. Then a host whose
// guesses filled its queue: the right password was refused with them.
TEST_F(SimultaneousLoginTest, ARightPasswordIsNeverRefused) {
    auto sys = login();
    addUser(*sys, 2, "u1", "pw");
    for (const char* password : {"pw", "wrong"}) {
        SCOPED_TRACE(password);
        constexpr int kLogins = 16;
        std::vector<std::unique_ptr<wire::RemoteConnection>> connections;
        for (int i = 0; i < kLogins; ++i) {
            connections.push_back(connect());
            connections.back()->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
        }
        std::vector<std::int64_t> answers(kLogins, -1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kLogins; ++i)
            threads.emplace_back([&, i] {
                answers[std::size_t(i)] =
                    connections[std::size_t(i)]->call("Login", {Value("u1"), Value(password)}).result.asInteger();
            });
        for (auto& t : threads) t.join();
        if (std::string(password) == "pw") {
            for (auto a : answers) EXPECT_GT(a, 0);
        }
    }
    // After the wrong burst (its queue full, the rest beyond it) the right password still opens.
    EXPECT_TRUE(canLogIn("u1", "pw"));
}

}  // namespace
}  // namespace qz::server::testing

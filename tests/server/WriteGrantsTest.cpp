// Which tables client SQL writes, on SQLite and on PostgreSQL: every table of the account set,
// as the set lists them, by a user with no right (U1), by a clerk holding the purchase and sales
// document rights (CLK) and by SYS, through a statement and a batch; each window's right writes
// the tables of its window and no other; a table added later is SYS's; and the writes a clerk
// could once slip past the guard (prices, payroll, personnel records, templates, a document
// stored as audited, the log, the column settings, the value lists, the import's field map) are
// refused by statement, batch and change log alike.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "DocumentFixture.h"
#include "server/ClientSqlGuard.h"

namespace qz::server::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t bar = std::min(text.find('|', at), text.size());
        if (bar > at) out.push_back(text.substr(at, bar - at));
        at = bar + 1;
    }
    return out;
}

std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class WriteGrantsTest : public EngineDocumentFixture {
protected:
    WriteGrantsTest() : EngineDocumentFixture("qz_grants_") {}
    void SetUp() override {
        EngineDocumentFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Group 1: the purchase and sales documents with every item right; group 2: one window
        // at a time (its row is rewritten by the test).
        sql("insert into AppUserGroup (ID, gName, bmid) values (1, '业务员', 1)");
        sql("insert into AppUserGroup (ID, gName, bmid) values (2, '单窗口', 1)");
        for (const char* w : {"mnuCgsq", "mnuCgsh", "mnuCgth", "mnuCgfk", "mnuXsdd", "mnuXskd", "mnuXsth", "mnuXssk"})
            sql(std::string("insert into Sys_GroupFuncRight values ('QZ', 1, '0400', '") + w +
                "', 'Insert,Delete,Auditing1,UnAudit,Print', '2024-01-31')");
    }

    // A write of `table` that changes no row: what the guard answers is the whole difference.
    static std::string noRowWrite(const std::string& table) { return "delete from " + table + " where 1=0"; }

    // The refusal of `sql` by statement and by batch; the two must agree.
    static std::string refusalOf(wire::RemoteConnection& c, const std::string& sql) {
        const std::string byStatement = errorOf([&] { exec(c, sql); });
        const wire::BatchResult batch = c.executeBatch({"pTmp", {sql}});
        EXPECT_EQ(byStatement.empty(), batch.failedIndex < 0) << sql << ": " << byStatement << " / " << batch.message;
        return byStatement.empty() ? batch.message : byStatement;
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// Every table of the set, read from the set itself so that none is missed: U1 and CLK write
// only what every user keeps of his own, SYS every table but the password hashes.
TEST_P(WriteGrantsTest, EveryTableOfTheSetIsWrittenOnlyAsItsGrantSays) {
    auto u1 = user("U1", "");
    auto clk = user("CLK", "(1)");
    struct Expected {
        bool u1, clk, sys;
    };
    // What is not named here: SYS alone.
    const std::map<std::string, Expected> named = {
        {"appuserpassword", {false, false, false}},
        {"sys_userquick", {true, true, true}},
    };
    const std::vector<std::string> tables = splitBars(conn_->call("GetTableNames", {}).result.asText());
    ASSERT_GT(tables.size(), 160u);
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        const auto it = named.find(lowered(table));
        const Expected expected = it != named.end() ? it->second : Expected{false, false, true};
        const std::string sqlText = noRowWrite(table);
        for (const auto& [who, c, allowed] : {std::tuple{"U1", u1.get(), expected.u1}, std::tuple{"CLK", clk.get(), expected.clk},
                                               std::tuple{"SYS", conn_.get(), expected.sys}}) {
            SCOPED_TRACE(who);
            const std::string refusal = refusalOf(*c, sqlText);
            EXPECT_EQ(refusal.empty(), allowed) << refusal;
            if (!allowed && c != conn_.get() && lowered(table) != "appuserpassword") {
                EXPECT_TRUE(contains(refusal, "的权限") || contains(refusal, "只有系统管理员(SYS)") || contains(refusal, "单据"))
                    << refusal;
            }
        }
    }
}

// The right of each window that writes tables grants its tables, and no table of another window.
TEST_P(WriteGrantsTest, EachWindowsRightWritesItsOwnTablesOnly) {
    auto holder = user("W1", "(2)");
    std::set<std::string> windows;
    for (const WriteGrant& g : writeGrants()) {
        if (g.windows == kEveryUser) continue;
        for (std::size_t at = 0; at < g.windows.size();) {
            const std::size_t end = std::min(g.windows.find(' ', at), g.windows.size());
            windows.insert(std::string(g.windows.substr(at, end - at)));
            at = end + 1;
        }
    }
    ASSERT_GT(windows.size(), 30u);
    for (const std::string& window : windows) {
        SCOPED_TRACE(window);
        sql("delete from Sys_GroupFuncRight where UserGroupNo = 2");
        sql("insert into Sys_GroupFuncRight values ('QZ', 2, '0100', '" + window + "', 'Insert,Delete', '2024-01-31')");
        for (const WriteGrant& g : writeGrants()) {
            if (g.windows == kEveryUser) continue;
            SCOPED_TRACE(std::string(g.table));
            const bool granted = (" " + std::string(g.windows) + " ").find(" " + window + " ") != std::string::npos;
            const std::string refusal = refusalOf(*holder, noRowWrite(std::string(g.table)));
            EXPECT_EQ(refusal.empty(), granted) << refusal;
            if (!granted) {
                EXPECT_TRUE(contains(refusal, "没有“" + std::string(g.caption) + "”的权限")) << refusal;
            }
        }
    }
}

// A table made after this build is written by SYS alone, until a grant names it.
TEST_P(WriteGrantsTest, ATableAddedLaterIsTheAdministratorsOnly) {
    sql("create table Later_Notes (ID integer, Memo varchar(50))");
    auto u1 = user("U1", "");
    auto clk = user("CLK", "(1)");
    for (wire::RemoteConnection* c : {u1.get(), clk.get()}) {
        EXPECT_TRUE(contains(refusalOf(*c, "insert into Later_Notes (ID, Memo) values (1, 'x')"), "只有系统管理员(SYS)"));
        EXPECT_EQ(open(*c, "pTmp", "select count(*) from Later_Notes").rows[0][0].asInteger(), 0) << "reading stays open";
    }
    EXPECT_NO_THROW(sql("insert into Later_Notes (ID, Memo) values (1, 'x')"));
}

// The writes of the attack list, by U1 and CLK through a statement, a batch and a provider's
// change log: each refused, and nothing changed.
TEST_P(WriteGrantsTest, PricesPayrollRecordsTemplatesDocumentsLogAndSettingsAreNotWrittenWithoutTheirRight) {
    auto u1 = user("U1", "");
    auto clk = user("CLK", "(1)");
    sql("insert into AppLog (RQ, SJ, uName, ComputerName, LogText) values ('2026-12-01', '08:00', 'SYS', 'pc', '登录')");
    sql("insert into Gz_GongZ (ID, F_Name, F_Dj) values (1, '钳工', 20)");
    sql("insert into Rs_Work (ID, F_empID, F_code) values (1, 1, 'Y1')");
    sql("insert into TableColumns (XH, TableName, FieldName, FieldCaption, Width, IsShow) values (1, 'mnuCgsh', 'aPM', '货品名称', 80, 1)");
    struct Attack {
        std::string sql;
        std::string check;  // a count that must stay as it was
    };
    const std::vector<Attack> attacks = {
        {"insert into HPSJ(SJZLID,HPID,DJ) values (9,1,0.01)", "select count(*) from HPSJ"},
        {"insert into VipLevel(ID,LevelName,ZK) values (9,'钻石',0.01)", "select count(*) from VipLevel"},
        {"update Gz_GongZ set F_Dj=99999", "select count(*) from Gz_GongZ where F_Dj=20"},
        {"insert into Gz_JSGZ(ID,F_empID,F_GxID,F_DJ,F_SL) values (9,1,1,99999,1)", "select count(*) from Gz_JSGZ"},
        {"insert into Rs_Contract(ID,F_empID,F_code) values (9,1,'Y1')", "select count(*) from Rs_Contract"},
        {"delete from Rs_Work", "select count(*) from Rs_Work"},
        {"insert into Pub_PrintModal(ID,ObjectName,FileName) values (9,'mnuCgsh','x.xls')", "select count(*) from Pub_PrintModal"},
        {"insert into CHTJZB(ID,DJBH,uFlag) values (9,'x',1)", "select count(*) from CHTJZB"},
        {"delete from AppLog", "select count(*) from AppLog"},
        {"update AppLog set LogText='x'", "select count(*) from AppLog where LogText='登录'"},
        {"update TableColumns set IsShow=0 where FieldName='aPM'", "select count(*) from TableColumns where IsShow=1"},
        {"update Pub_Project set TypeName='改名' where TypeName='计量单位'", "select count(*) from Pub_Project where TypeName='计量单位'"},
        {"update ExportCompTable set Code='x'", "select count(*) from ExportCompTable where Code='x'"},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.sql);
        const std::int64_t before = count(a.check);
        for (wire::RemoteConnection* c : {u1.get(), clk.get()}) {
            EXPECT_FALSE(refusalOf(*c, a.sql).empty());
            EXPECT_EQ(count(a.check), before);
        }
    }
    // Through a provider's change log: a price row and an audited adjustment document.
    for (const auto& [select, fields] :
         {std::pair<std::string, Fields>{"select * from HPSJ", {{"SJZLID", Value(9)}, {"HPID", Value(1)}, {"DJ", Value(0.01)}}},
          std::pair<std::string, Fields>{"select * from CHTJZB", {{"ID", Value(9)}, {"DJBH", Value("x")}, {"uFlag", Value(1)}}},
          std::pair<std::string, Fields>{"select * from Gz_JSGZ", {{"ID", Value(9)}, {"F_DJ", Value(99999.0)}}}}) {
        SCOPED_TRACE(select);
        wire::ChangeLog log = insertLog("pTmp", {fields});
        log.commandText = select;
        for (wire::RemoteConnection* c : {u1.get(), clk.get()}) {
            const std::string refusal = errorOf([&] {
                const wire::ApplyResult r = c->applyUpdates({{log}, 0});
                if (!r.committed) throw std::runtime_error(r.errors.empty() ? "not committed" : r.errors[0].message);
            });
            EXPECT_FALSE(refusal.empty());
        }
        EXPECT_EQ(count("select count(*) from (" + select + ") T"), 0);
    }
    // A holder of the window's right still writes its table.
    sql("insert into Sys_GroupFuncRight values ('QZ', 2, '0100', 'mnuJsgz', '', '2024-01-31')");
    auto wages = user("W2", "(2)");
    EXPECT_EQ(exec(*wages, "update Gz_GongZ set F_Dj=25 where ID=1"), 1);
}

// Every user keeps his own quick-launch list, as its editor saves it; the lists of the others
// (and the "pub" list of those without one) are not his to write.
TEST_P(WriteGrantsTest, EachUserWritesHisOwnQuickLaunchListOnly) {
    auto u1 = user("U1", "");
    sql("insert into Sys_UserQuick (QZSystem, UserNo, XH, FuncNodeNo) values ('QZ', 'pub', 0, '0201')");
    sql("insert into Sys_UserQuick (QZSystem, UserNo, XH, FuncNodeNo) values ('QZ', 'CLK', 0, '0202')");
    const wire::BatchResult saved =
        u1->executeBatch({"pTmp",
                          {" delete from Sys_UserQuick where UserNo='U1' and QZSystem='QZ'",
                           " insert into Sys_UserQuick(QZSystem,UserNo,XH,FuncNodeNo) Values('QZ','U1',0,'0201')",
                           " insert into Sys_UserQuick(QZSystem,UserNo,XH,FuncNodeNo) Values('QZ','u1',1,'0202')"}});
    EXPECT_EQ(saved.failedIndex, -1) << saved.message;
    const std::string othersRows = "select count(*) from Sys_UserQuick where UserNo<>'U1' and FuncNodeNo<>'0999'";
    const std::int64_t others = count(othersRows);
    ASSERT_GE(others, 2);
    for (const std::string& other : {std::string("delete from Sys_UserQuick"),
                                     std::string("update Sys_UserQuick set FuncNodeNo='0999' where UserNo='pub'"),
                                     std::string("insert into Sys_UserQuick(QZSystem,UserNo,XH,FuncNodeNo) Values('QZ','pub',1,'0999')"),
                                     std::string("update Sys_UserQuick set UserNo='CLK' where UserNo='U1'")}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(contains(refusalOf(*u1, other), "只能修改自己的快捷菜单"));
    }
    EXPECT_EQ(count("select count(*) from Sys_UserQuick where UserNo='U1'"), 2);
    EXPECT_EQ(count(othersRows), others);
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteGrantsTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

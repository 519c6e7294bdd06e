// The rights object over a real server: the administrator, group users with their item rights and
// audit levels, company settings, and the department scope run as SQL on the server.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "client/dataset/ClientDataSet.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/core/SystemFunctionRightUnit.h"
#include "server/ServerFixture.h"

namespace qz::client {
namespace {

using Set = std::multiset<QString>;

// Logs in, points the scratch dataset at that connection, and seeds departments, warehouses,
// employees, groups and group rights; the tree holds a chain, a sibling, a two-node cycle and an
// orphan so the walks below meet every shape.
class RightsTest : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        // The base SetUp starts the server, so it runs before login, and the inserts need the
        // connection that login returns.
        ServerFixture::SetUp();
        c_ = login();
        // The scratch dataset gets its connection and provider once, here; column and every rights
        // call reopen it with new SQL.
        tmp_.setConnection(c_.get());
        tmp_.providerName = QStringLiteral("pTmp");
        // The seed holds department 1 (总公司), warehouse 1 and employee 1 in it.
        // Departments 1 <- 2 <- 3, 4 beside 2, 7 under a missing 99, the cycle 5 <-> 6.
        for (const char* sql : {
                 "insert into BM (ID, MC, ParentCode) values (2, 'O''Brien 销售', 1)",
                 "insert into BM (ID, MC, ParentCode) values (3, '销售, 二部', 2)",
                 "insert into BM (ID, MC, ParentCode) values (4, '采购部', 1)",
                 "insert into BM (ID, MC, ParentCode) values (5, '环甲', 6)",
                 "insert into BM (ID, MC, ParentCode) values (6, '环乙', 5)",
                 "insert into BM (ID, MC, ParentCode) values (7, '孤儿', 99)",
                 "insert into CK (ID, XH, MC, BMID) values (20, 2, '销售仓', 2)",
                 "insert into CK (ID, XH, MC, BMID) values (30, 3, '二部仓', 3)",
                 "insert into CK (ID, XH, MC, BMID) values (40, 4, '采购仓', 4)",
                 "insert into CK (ID, XH, MC, BMID) values (50, 5, '环仓', 5)",
                 "insert into YG (ID, BH, XM, BMID) values (2, '02', '乙', 2)",
                 "insert into YG (ID, BH, XM, BMID) values (3, '03', '丙', 3)",
                 "insert into YG (ID, BH, XM, BMID) values (4, '04', '丁', 4)",
                 "insert into YG (ID, BH, XM, BMID) values (6, '06', '己', 6)",
                 "insert into AppUserGroup (ID, gName, bmid) values (1, '销售组', 2)",
                 "insert into AppUserGroup (ID, gName, bmid) values (3, '采购组', 4)",
                 "insert into AppUserGroup (ID, gName, bmid) values (5, '空组', 88)",
                 "insert into AppUserGroup (ID, gName, bmid) values (6, '环组', 5)",
                 "insert into AppUser (ID, uCode, uName, uPassword, gID, gName, YGID) "
                 "values (2, 'zhang', '张三', '', '(1,3)', '销售组,采购组', 2)",
                 "insert into Sys_GroupFuncRight values ('QZ', 1, '0402', 'mnuCgsh', 'Insert,Print', '2024-01-31')",
                 "insert into Sys_GroupFuncRight values "
                 "('QZ', 3, '0501', 'mnuLl', 'Insert,Delete,Auditing1,Auditing2,Auditing10,UnAudit,Print', '2024-01-31')",
                 "insert into Sys_GroupFuncRight values ('QZ', 3, '0402', 'mnuCgsh', 'Auditing1', '2024-01-31')",
                 "insert into Sys_GroupFuncRight values ('QZ', 5, '0402', 'mnuCgsh', 'Delete', '2024-01-31')",
             })
            exec(*c_, sql);
    }

    // fBoolean2 is the company flag that LoadCompanyInfo reads into DeptScopeOn, as
    // CompanySettings shows.
    void setDeptScope(bool on) {
        exec(*c_, std::string("update CompanyInfo set fBoolean2=") + (on ? "1" : "0"));
    }

    // A group user with the given gID, company settings loaded, scope and rights built.
    TSystemFunctionRight user(const QString& gID) {
        TSystemFunctionRight r;
        r.UserCode = QStringLiteral("zhang");
        // The group list is parsed first, and the company settings are loaded before the build,
        // because whether the scope texts get narrowed depends on DeptScopeOn.
        r.SetGroupIDs(gID);
        r.LoadCompanyInfo(tmp_);
        r.BuildScopeAndRights(QStringLiteral("Sys_FuncTree_office"), tmp_);
        return r;
    }

    // One column of every row of the SQL, run through the scratch dataset.
    Set column(const QString& sql, const QString& name) {
        // The dataset is closed before its SQL is changed; any row position held before the call
        // is lost.
        tmp_.close();
        tmp_.commandText = sql;
        tmp_.open();
        Set out;
        const Field& f = tmp_.fieldByName(name);
        // Duplicates are kept, since the result is a multiset.
        for (tmp_.first(); !tmp_.eof(); tmp_.next()) out.insert(f.asString());
        return out;
    }

    std::unique_ptr<wire::RemoteConnection> c_;
    ClientDataSet tmp_{QStringLiteral("Tmp")};
};

// Every scope text must equal its unfiltered constant from the scope namespace.
void expectUnlimited(const TSystemFunctionRight& r) {
    EXPECT_EQ(r.DeptIDs, scope::kDeptIDs);
    EXPECT_EQ(r.GetScopeDeptNames(), scope::kDeptNames);
    EXPECT_EQ(r.StockSQL, scope::kStockSQL);
    EXPECT_EQ(r.StockFrom, scope::kStockFrom);
    EXPECT_EQ(r.DeptSQL, scope::kDeptSQL);
    EXPECT_EQ(r.DeptFrom, scope::kDeptFrom);
    EXPECT_EQ(r.EmployeeSQL, scope::kEmployeeSQL);
    EXPECT_EQ(r.ItemTypeSQL, scope::kItemTypeSQL);
    EXPECT_EQ(r.ItemTypeFrom, scope::kItemTypeFrom);
}

TEST_F(RightsTest, SysHoldsEveryRightAndAnUnlimitedScope) {
    setDeptScope(true);
    TSystemFunctionRight r;
    // User 1 is the seeded administrator: code SYS and no groups.
    ASSERT_TRUE(r.LoadUser(1, tmp_));
    EXPECT_EQ(r.UserID, "1");
    EXPECT_EQ(r.UserCode, "SYS");
    EXPECT_EQ(r.UserName, "管理员");
    EXPECT_TRUE(r.GroupIDList.empty());
    r.LoadCompanyInfo(tmp_);
    r.BuildScopeAndRights(QStringLiteral("Sys_FuncTree_office"), tmp_);

    expectUnlimited(r);
    EXPECT_TRUE(r.RightsList.empty());
    // With an unlimited scope the default warehouse is the seeded warehouse 1.
    EXPECT_EQ(r.DefaultStockID, 1);
    // "anything" names no function, and the administrator still holds it.
    for (const char* name : {"mnuCgsh", "mnuBackup", "mnuPopedom", "anything"}) {
        EXPECT_TRUE(r.HasRight(name)) << name;
        EXPECT_TRUE(r.MenuEnabled(name)) << name;
    }
    // The administrator's own empty group list still grants every item right.
    r.GetFormRights(r.GroupIDs, r.UserCode, tmp_, QStringLiteral("mnuCgsh"));
    EXPECT_TRUE(r.CanInsert && r.CanDelete && r.CanAudit && r.CanAuditLevel && r.CanUnAudit && r.CanPrint);
    // Level 99 is granted to no one, and the administrator passes it anyway.
    for (int level : {1, 2, 10, 99}) EXPECT_TRUE(r.CheckAuditLevel(r.UserCode, level)) << level;

    std::map<QString, bool> enabled;
    std::vector<TSystemFunctionRight::BarItem> items;
    // Bar items carry a setter callback instead of a widget, and the map records each call;
    // btnHelp lacks the mnu prefix, so it is left out of EnabledMenus while the copy mnuCgsh1 is
    // listed.
    for (auto [name, copy] : {std::pair{"mnuCgsh", false}, {"mnuBackup", false}, {"mnuCgsh1", true}, {"btnHelp", false}})
        items.push_back({name, copy, [&enabled, name](bool on) { enabled[name] = on; }});
    r.ApplyMenuRights(items);
    EXPECT_TRUE(enabled.empty()) << "the administrator's items keep their state";
    EXPECT_EQ(r.EnabledMenus, (QStringList{"mnuCgsh", "mnuBackup", "mnuCgsh1"}));
}

TEST_F(RightsTest, TheLoginFillsTheUserWithoutHisPassword) {
    TSystemFunctionRight r;
    ASSERT_TRUE(r.LoadUser(2, tmp_));
    EXPECT_EQ(r.UserID, "2");
    EXPECT_EQ(r.UserCode, "zhang");
    EXPECT_EQ(r.UserName, "张三");
    EXPECT_EQ(r.GroupIDs, "(1,3)");
    EXPECT_EQ(r.GroupIDList, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(r.EmployeeID, "2");
    EXPECT_EQ(r.EmployeeName, "乙");
    EXPECT_FALSE(r.IsAdministrator());
    EXPECT_FALSE(r.LoadUser(77, tmp_));
    EXPECT_EQ(r.UserCode, "zhang") << "a missing row changes nothing";
}

TEST_F(RightsTest, AGroupUserHoldsTheRightsOfHisGroups) {
    TSystemFunctionRight r = user("(1,3)");
    // Group 1 gives mnuCgsh, and group 3 gives mnuCgsh and mnuLl, so there are three rows; group 5
    // also holds mnuCgsh but is not in the list. The node names come from the function tree table
    // passed to BuildScopeAndRights.
    ASSERT_EQ(r.RightsList.size(), 3u);
    std::multiset<std::pair<QString, QString>> granted;
    for (const TFuncRightItem& i : r.RightsList) granted.insert({i.ObjectName, i.FuncNodeName});
    EXPECT_EQ(granted, (std::multiset<std::pair<QString, QString>>{
                           {"mnuCgsh", "采购入库"}, {"mnuCgsh", "采购入库"}, {"mnuLl", "物品领用"}}));
    EXPECT_TRUE(r.HasRight("mnuCgsh"));
    // For a group user HasRight ignores case; the lower-case administrator test shows the opposite
    // for the administrator.
    EXPECT_TRUE(r.HasRight("MNUCGSH"));
    EXPECT_TRUE(r.HasRight("mnuLl"));
    EXPECT_FALSE(r.HasRight("mnuXskd"));
    EXPECT_FALSE(r.HasRight("mnuBackup"));

    std::map<QString, bool> enabled;
    std::vector<TSystemFunctionRight::BarItem> items;
    for (auto [name, copy] : {std::pair{"mnuCgsh", false}, {"mnuXskd", false}, {"mnuCgsh1", true}, {"mnuXskd1", true}})
        items.push_back({name, copy, [&enabled, name](bool on) { enabled[name] = on; }});
    // The copies named with a trailing 1 take the state of the item they copy.
    r.ApplyMenuRights(items);
    EXPECT_EQ(enabled, (std::map<QString, bool>{
                           {"mnuCgsh", true}, {"mnuXskd", false}, {"mnuCgsh1", true}, {"mnuXskd1", false}}));
    EXPECT_EQ(r.EnabledMenus, (QStringList{"mnuCgsh"}));
}

TEST_F(RightsTest, ItemRightsAndAuditLevelsOfOneWindow) {
    struct Case {
        const char* gID;
        const char* object;
        bool insert, del, audit, unAudit, print;
        QStringList levels;  // AuditLevels afterwards; "keep" when auditing is not granted
    };
    // Rights of several groups combine: for (1,3) on mnuCgsh, group 1's Insert,Print and group 3's
    // Auditing1 give insert, audit, print and levels {1}, and (1,5) adds group 5's Delete. A list
    // with extra SQL text is refused whole and grants nothing.
    const Case cases[] = {
        {"(1)", "mnuCgsh", true, false, false, false, true, {"keep"}},
        {"(3)", "mnuLl", true, true, true, true, true, {"1", "2", "10"}},
        {"(1,3)", "mnuCgsh", true, false, true, false, true, {"1"}},
        {"(1,5)", "mnuCgsh", true, true, false, false, true, {"keep"}},
        {"(1)", "mnuLl", false, false, false, false, false, {"keep"}},
        {"()", "mnuCgsh", false, false, false, false, false, {"keep"}},
        {"(1) or 1=1", "mnuCgsh", false, false, false, false, false, {"keep"}},
    };
    for (const Case& c : cases) {
        TSystemFunctionRight r;
        // The preset values show that AuditLevels is replaced only when auditing is granted, and
        // that GetFormRights never touches CanAuditLevel.
        r.AuditLevels = QStringList{"keep"};
        r.CanAuditLevel = true;
        r.GetFormRights(c.gID, QStringLiteral("zhang"), tmp_, c.object);
        const std::string at = std::string(c.gID) + " " + c.object;
        EXPECT_EQ(r.CanInsert, c.insert) << at;
        EXPECT_EQ(r.CanDelete, c.del) << at;
        EXPECT_EQ(r.CanAudit, c.audit) << at;
        EXPECT_EQ(r.CanUnAudit, c.unAudit) << at;
        EXPECT_EQ(r.CanPrint, c.print) << at;
        EXPECT_TRUE(r.CanAuditLevel) << at << ": left as it was";
        EXPECT_EQ(r.AuditLevels, c.levels) << at;
    }
}

TEST_F(RightsTest, AuditLevelsAreWholeNumbersFromOneToTenAndAbove) {
    TSystemFunctionRight r;
    // Group 3 on mnuLl grants levels 1, 2 and 10.
    r.GetFormRights(QStringLiteral("(3)"), QStringLiteral("zhang"), tmp_, QStringLiteral("mnuLl"));
    const std::pair<int, bool> cases[] = {{1, true}, {2, true}, {10, true}, {3, false}, {0, false}, {11, false}, {100, false}};
    // CheckAuditLevel also writes its result into CanAudit and CanAuditLevel: level 3 is not in
    // {1,2,10}, so both become false right after that call.
    for (auto [level, held] : cases) {
        EXPECT_EQ(r.CheckAuditLevel(QStringLiteral("zhang"), level), held) << level;
        EXPECT_EQ(r.CanAudit, held) << level;
        EXPECT_EQ(r.CanAuditLevel, held) << level;
    }
}

TEST_F(RightsTest, TheDepartmentScopeLimitsWhatTheUserSees) {
    setDeptScope(true);
    TSystemFunctionRight r = user("(1)");
    // Group 1's department is 2, and the walk adds its child 3; ScopeDeptID is the group's own
    // department.
    EXPECT_EQ(r.DeptIDs, "2,3");
    EXPECT_EQ(r.ScopeDeptID, "2");
    EXPECT_EQ(column(r.StockSQL, "ID"), (Set{"20", "30"}));
    // A name with an apostrophe and one with a comma both come through the quoting of the scope
    // texts.
    EXPECT_EQ(column("select ID, bmmc from " + r.StockFrom, "bmmc"), (Set{"O'Brien 销售", "销售, 二部"}));
    EXPECT_EQ(column(r.EmployeeSQL, "XM"), (Set{"乙", "丙"}));
    EXPECT_EQ(column(r.DeptSQL, "MC"), (Set{"O'Brien 销售", "销售, 二部"}));
    EXPECT_EQ(column(" select MC from " + r.DeptFrom + " order by MC ", "MC"), (Set{"O'Brien 销售", "销售, 二部"}));
    EXPECT_EQ(column(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in (" + r.GetScopeDeptNames() +
                         ") order by Y.XM ",
                     "XM"),
              (Set{"乙", "丙"}));
    // The default warehouse lies inside the scope, 20 here, not the seeded warehouse 1.
    EXPECT_EQ(r.DefaultStockID, 20);

    TSystemFunctionRight both = user("(1,3)");
    // Departments 2 and 4 from the two groups give 2,3,4; ScopeDeptID is 4, group 3's department,
    // not group 1's.
    EXPECT_EQ(both.DeptIDs, "2,3,4");
    EXPECT_EQ(both.ScopeDeptID, "4");
    EXPECT_EQ(column(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in (" + both.GetScopeDeptNames() +
                         ") order by Y.XM ",
                     "XM"),
              (Set{"乙", "丙", "丁"}))
        << "the names cover every group's department";
}

TEST_F(RightsTest, WithoutDepartmentScopeTheListsStayUnlimited) {
    setDeptScope(false);
    TSystemFunctionRight r = user("(1)");
    // With the scope off, DeptIDs is still computed while the texts stay unfiltered, and the scope
    // names still narrow the pickers' employee query to departments 2 and 3.
    EXPECT_EQ(r.DeptIDs, "2,3");
    EXPECT_EQ(r.StockSQL, scope::kStockSQL);
    EXPECT_EQ(r.DeptSQL, scope::kDeptSQL);
    EXPECT_EQ(r.EmployeeSQL, scope::kEmployeeSQL);
    EXPECT_EQ(r.DefaultStockID, 1);
    EXPECT_EQ(column(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in (" + r.GetScopeDeptNames() +
                         ") order by Y.XM ",
                     "XM"),
              (Set{"乙", "丙"}));
}

TEST_F(RightsTest, AnEmptyScopeSelectsNothing) {
    setDeptScope(true);
    // Group 5's department 88 does not exist, an empty list has no groups, and an unparsable list
    // is refused; each case gives kNoDeptIDs, and every scoped query selects nothing.
    for (const char* gID : {"(5)", "()", "", "(1;3)", "(1) or 1=1"}) {
        SCOPED_TRACE(gID);
        TSystemFunctionRight r = user(gID);
        EXPECT_EQ(r.DeptIDs, scope::kNoDeptIDs);
        EXPECT_TRUE(column(r.StockSQL, "ID").empty());
        EXPECT_TRUE(column("select ID from " + r.StockFrom, "ID").empty());
        EXPECT_TRUE(column(r.EmployeeSQL, "XM").empty());
        EXPECT_TRUE(column(r.DeptSQL, "ID").empty());
        EXPECT_TRUE(column("select MC from " + r.DeptFrom, "MC").empty());
        EXPECT_TRUE(column(" select Y.XM  from YG Y,BM C where   Y.BMID = C.ID  and C.ID In(" + r.DeptIDs + " )  order by XM ",
                           "XM")
                        .empty());
        EXPECT_TRUE(column(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in (" +
                               r.GetScopeDeptNames() + ") order by Y.XM ",
                           "XM")
                        .empty());
        // With no warehouse in scope the default warehouse is 0.
        EXPECT_EQ(r.DefaultStockID, 0);
        // The category list is not narrowed by the department scope: it returns as many rows as
        // the whole category table.
        EXPECT_EQ(column(r.ItemTypeSQL, "ItemType").size(), column("select ItemType from Pub_ItemType", "ItemType").size());
    }
}

TEST_F(RightsTest, GroupListsReachSqlOnlyAsWholeNumbers) {
    struct Case {
        const char* gID;
        bool valid;
        const char* groupIDs;
        std::size_t rights;
    };
    // Blanks are dropped and order kept, a bare list gets parentheses, and (3) gives two rights,
    // mnuCgsh and mnuLl. Refused lists and the empty string both leave the list that holds
    // nothing, with no rights.
    const Case cases[] = {
        {"(1,3)", true, "(1,3)", 3},
        {" ( 3 , 1 ) ", true, "(3,1)", 3},
        {"1,3", true, "(1,3)", 3},
        {"(3)", true, "(3)", 2},
        {"(1,3", false, nullptr, 0},
        {"(1;3)", false, nullptr, 0},
        {"(1) or 1=1", false, nullptr, 0},
        {"(1) or UserGroupNo in (3)", false, nullptr, 0},
        {"", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gID);
        TSystemFunctionRight r = user(c.gID);
        EXPECT_EQ(r.GroupIDsValid, c.valid);
        // groupInList of nothing is the written form of an empty group list, and it differs from
        // "()".
        EXPECT_EQ(r.GroupIDs, c.groupIDs ? QString(c.groupIDs) : groupInList({}));
        EXPECT_EQ(r.RightsList.size(), c.rights);
    }
}

TEST_F(RightsTest, ADepartmentCycleEndsTheWalk) {
    // Group 6's department 5 sits in the 5<->6 cycle, and the walk collects each once and stops
    // instead of looping.
    TSystemFunctionRight cycle = user("(6)");
    EXPECT_EQ(cycle.DeptIDs, "5,6");
    TSystemFunctionRight r = user("(1)");
    EXPECT_EQ(r.DeptIDs, "2,3") << "the cycle and the orphan lie outside";

    // From root 1 the walk reaches 1 through 4; the cycle and orphan 7 hang elsewhere. The field
    // name is given as "id" or "ID", and both work.
    EXPECT_EQ(r.GetChildValues("1", "id", scope::kDeptRowsSQL, tmp_), "1,2,3,4");
    EXPECT_EQ(r.GetChildValues("5", "ID", scope::kDeptRowsSQL, tmp_), "5,6");
    // An unknown root gives an empty string.
    EXPECT_EQ(r.GetChildValues("42", "id", scope::kDeptRowsSQL, tmp_), "");
    // The name column comes back quoted, with the apostrophe doubled, ready to use as an IN list
    // as the next query does.
    const QString names = r.GetChildValues("2", "mc", scope::kDeptRowsSQL, tmp_);
    EXPECT_EQ(names, "'O''Brien 销售','销售, 二部'");
    EXPECT_EQ(column("select ID from BM where MC in (" + names + ")", "ID"), (Set{"2", "3"}));
}

// IsDescendant reads the rows of an already open dataset, so the test moves to the third row and
// checks that the cursor is back there afterwards.
TEST_F(RightsTest, IsDescendantWalksTheRowsOfADatasetAndKeepsItsPosition) {
    tmp_.close();
    tmp_.commandText = scope::kDeptRowsSQL + " order by ID";
    tmp_.open();
    tmp_.first();
    tmp_.next();
    tmp_.next();
    const QString at = tmp_.fieldByName("ID").asString();
    // 3 lies under 2, which lies under 1; 5 is in the cycle, not under 1; 3 is not under its
    // parent's sibling 4; and 99 is no row at all.
    EXPECT_TRUE(TSystemFunctionRight::IsDescendant("1", "3", tmp_));
    EXPECT_FALSE(TSystemFunctionRight::IsDescendant("1", "5", tmp_));
    EXPECT_FALSE(TSystemFunctionRight::IsDescendant("4", "3", tmp_));
    EXPECT_FALSE(TSystemFunctionRight::IsDescendant("1", "99", tmp_));
    EXPECT_EQ(tmp_.fieldByName("ID").asString(), at);
}

TEST_F(RightsTest, CompanySettings) {
    // Sets every company column that LoadCompanyInfo reads, so each field below can be traced to
    // one value.
    exec(*c_,
         "update CompanyInfo set fCompanyName='启正商贸', fTel='010-1234', fAddress='北京', fAuditNum=3, "
         "fIsAutoAlarm=1, fIsOrderKC=1, fIsFSCK=1, fBoolean2=1, fBoolean3=0, fBoolean4=1, "
         "fExcelPageSetup='2, 2,1,1,0.5,0.25,9', HP_SX2='颜色', HP_SX5='重量'");
    TSystemFunctionRight r;
    r.LoadCompanyInfo(tmp_);
    EXPECT_EQ(r.CompanyName, "启正商贸");
    EXPECT_EQ(r.CompanyTel, "010-1234");
    EXPECT_EQ(r.CompanyAddress, "北京");
    EXPECT_EQ(r.AuditNum, 3);
    EXPECT_TRUE(r.IsAutoAlarm && r.IsOrderKC && r.IsFSCK && r.DeptScopeOn && r.Boolean4);
    EXPECT_FALSE(r.Boolean3);
    const TExcelPageSetup& m = r.CompanyPageSetup;
    // The first six numbers become the margins, and the blank before the second 2 is accepted.
    EXPECT_EQ((std::vector<double>{m.Top, m.Bottom, m.Left, m.Right, m.Header, m.Footer}),
              (std::vector<double>{2, 2, 1, 1, 0.5, 0.25}));
    // Only the HP_SX columns with a caption become attributes; AttrFields is the field names each
    // led by a comma, and GetAttributeFields adds the alias.
    EXPECT_EQ(r.AttrFields, ",SX2,SX5");
    ASSERT_EQ(r.AttrList.size(), 2u);
    EXPECT_EQ(r.AttrList[0].first, "HP_SX2");
    EXPECT_EQ(r.AttrList[0].second.FieldName, "SX2");
    EXPECT_EQ(r.AttrList[0].second.Caption, "颜色");
    EXPECT_EQ(r.AttrList[1].first, "HP_SX5");
    EXPECT_EQ(r.GetAttributeFields("H"), ",H.SX2,H.SX5");
    // The query on HP returns no rows, but it runs only if the listed columns exist.
    EXPECT_EQ(column("select ID" + r.GetAttributeFields("H") + " from HP H", "ID").size(), 0u) << "columns exist";

    // Short or broken margin lists keep the margins.
    for (const char* setup : {"1,1,1,1,1", "a,b,c,d,e,f"}) {
        exec(*c_, std::string("update CompanyInfo set fExcelPageSetup='") + setup + "'");
        r.LoadCompanyInfo(tmp_);
        // 0.25 is the footer from the earlier valid setup, so five values or non-numbers leave all
        // margins unchanged.
        EXPECT_EQ(r.CompanyPageSetup.Footer, 0.25) << setup;
    }

    // Discount: two decimals rounded on the decimal value, 0 read as 1.
    for (auto [zk, rate] : {std::pair{"0", 1.0}, {"0.855", 0.86}, {"0.9", 0.9}, {"0.004", 1.0}, {"0.125", 0.13}}) {
        exec(*c_, std::string("update CompanyInfo set fZK=") + zk);
        r.LoadCompanyInfo(tmp_);
        EXPECT_DOUBLE_EQ(r.DiscountRate, rate) << zk;
    }

    // Captions removed: the attributes go; no row at all: everything else stays.
    exec(*c_, "update CompanyInfo set HP_SX2='', HP_SX5=null, HP_SX6='尺码'");
    r.LoadCompanyInfo(tmp_);
    // An empty and a null caption both drop their attribute, and the new SX6 caption adds one.
    EXPECT_EQ(r.AttrFields, ",SX6");
    exec(*c_, "delete from CompanyInfo");
    r.LoadCompanyInfo(tmp_);
    // With no company row at all, the earlier values stay.
    EXPECT_EQ(r.CompanyName, "启正商贸");
    EXPECT_EQ(r.AuditNum, 3);
}

// Lower-case "sys" is the administrator for scope, menus, form rights and audit levels, but
// HasRight compares the code exactly and finds no rights row; a trailing blank ends administrator
// status.
TEST_F(RightsTest, AStoredLowerCaseSysIsAdministratorButHasRightComparesExactly) {
    TSystemFunctionRight r;
    r.UserCode = QStringLiteral("sys");
    r.LoadCompanyInfo(tmp_);
    r.BuildScopeAndRights(QStringLiteral("Sys_FuncTree_office"), tmp_);
    expectUnlimited(r);
    EXPECT_TRUE(r.IsAdministrator());
    EXPECT_TRUE(r.MenuEnabled("mnuCgsh"));
    EXPECT_FALSE(r.HasRight("mnuCgsh"));
    r.GetFormRights(r.GroupIDs, r.UserCode, tmp_, QStringLiteral("mnuCgsh"));
    EXPECT_TRUE(r.CanInsert && r.CanDelete && r.CanAudit && r.CanUnAudit && r.CanPrint);
    EXPECT_TRUE(r.CheckAuditLevel(r.UserCode, 4));
    r.UserCode = QStringLiteral("sys ");
    EXPECT_FALSE(r.IsAdministrator());
}

TEST_F(RightsTest, TheGlobalObjectOwnsTheRights) {
    // A fresh global object has no MDI window, an unlimited DeptIDs and default warehouse 0.
    TGlobal g;
    EXPECT_EQ(g.MDIWindows(), nullptr);
    EXPECT_EQ(g.Right.DeptIDs, scope::kDeptIDs);
    EXPECT_EQ(g.Right.DefaultStockID, 0);
    ASSERT_TRUE(g.Right.LoadUser(2, tmp_));
    // The first call fills TableList; the second call with false leaves it equal to the list
    // without production tables.
    g.Right.GetTableList(true);
    g.Right.GetTableList(false);
    EXPECT_EQ(g.Right.TableList, dataTableList(true)) << "the first call decides";
}

}  // namespace
}  // namespace qz::client

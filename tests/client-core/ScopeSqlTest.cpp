// The pure parts of the rights object: group lists, item rights and audit levels, tree walks, and
// the scoped SQL texts run on a real server.
#include <gtest/gtest.h>

#include <set>

#include "client/core/ScopeSql.h"
#include "server/ServerFixture.h"

namespace qz::client {
namespace {

using Ids = std::vector<std::int64_t>;

// --- Group lists ---

TEST(ScopeGroupList, ParsesIntoIntegersOrRefusesTheWholeList) {
    struct Case {
        const char* gID;
        bool valid;
        Ids ids;
    };
    // Parentheses are optional, blanks around numbers are allowed, and duplicates are dropped with
    // first order kept ((3,1,3) gives 3,1); empty, blank and () are valid and empty. Any bad item,
    // such as a sign, a decimal, a letter, an empty item, extra SQL text, an int64 overflow or a
    // full-width digit, refuses the whole list and leaves no ids.
    const Case cases[] = {
        {"(1,3)", true, {1, 3}},
        {"( 1 , 3 )", true, {1, 3}},
        {"1,3", true, {1, 3}},
        {"(12)", true, {12}},
        {"(3,1,3)", true, {3, 1}},
        {"", true, {}},
        {"()", true, {}},
        {"  ", true, {}},
        {"(1,3", false, {}},
        {"1,3)", false, {}},
        {"(1;3)", false, {}},
        {"(1,,3)", false, {}},
        {"(1,3,)", false, {}},
        {"(-1)", false, {}},
        {"(1.5)", false, {}},
        {"(a)", false, {}},
        {"(1) or 1=1", false, {}},
        {"(1) or (1=1)", false, {}},
        {"(1) union select ID from AppUser where (1=1)", false, {}},
        {"(99999999999999999999)", false, {}},
        {"(１)", false, {}},  // full-width digit
    };
    for (const Case& c : cases) {
        // fromUtf8 keeps the full-width digit case as that character rather than its raw bytes.
        const GroupList g = parseGroupIDs(QString::fromUtf8(c.gID));
        EXPECT_EQ(g.valid, c.valid) << c.gID;
        EXPECT_EQ(g.ids, c.ids) << c.gID;
    }
}

TEST(ScopeGroupList, WritesAnInListOrOneThatHoldsNothing) {
    EXPECT_EQ(groupInList({1, 3}), "(1,3)");
    EXPECT_EQ(groupInList({7}), "(7)");
    const QString none = groupInList({});
    EXPECT_TRUE(none.startsWith(u'(') && none.endsWith(u')')) << none.toStdString();
    // An empty IN list is not valid SQL, so the empty case writes a parenthesised list that still
    // parses back to no ids, and the server tests show it matches no group.
    EXPECT_NE(none, "()");
    // Each written list parses back to the same ids, including the empty one.
    for (const Ids& ids : {Ids{}, Ids{5}, Ids{1, 3}}) {
        const GroupList back = parseGroupIDs(groupInList(ids));
        EXPECT_TRUE(back.valid);
        EXPECT_EQ(back.ids, ids);
    }
}

// --- Item rights ---

TEST(ScopeItemRights, ReadsTheWordsOfFuncItems) {
    struct Case {
        const char* items;
        bool insert, del, audit, unAudit, print;
        QStringList levels;
    };
    // Words match case-sensitively after trimming. AuditingN with a whole N of 1 or more sets
    // canAudit and adds level N without leading zeros (Auditing02 merges into "2"); a bare
    // Auditing, Auditing0, "Auditing 3" and Auditing1x set canAudit but add no level.
    const Case cases[] = {
        {"Insert,Print", true, false, false, false, true, {}},
        {"Insert,Delete,Auditing1,UnAudit,Print", true, true, true, true, true, {"1"}},
        {"Auditing,Auditing2", false, false, true, false, false, {"2"}},
        {"Auditing1,Auditing10,Auditing12", false, false, true, false, false, {"1", "10", "12"}},
        {"Auditing10", false, false, true, false, false, {"10"}},
        {"Auditing2,Auditing02", false, false, true, false, false, {"2"}},
        {"Auditing1x,Auditing 3,Auditing0", false, false, true, false, false, {}},
        {"UnAudit", false, false, false, true, false, {}},
        {" Insert , Auditing3 ", true, false, true, false, false, {"3"}},
        {"insert,print", false, false, false, false, false, {}},
        {"", false, false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        const ItemRights r = ItemRights::parse(QString::fromUtf8(c.items));
        EXPECT_EQ(r.canInsert, c.insert) << c.items;
        EXPECT_EQ(r.canDelete, c.del) << c.items;
        EXPECT_EQ(r.canAudit, c.audit) << c.items;
        EXPECT_EQ(r.canUnAudit, c.unAudit) << c.items;
        EXPECT_EQ(r.canPrint, c.print) << c.items;
        EXPECT_EQ(r.auditLevels, c.levels) << c.items;
    }
}

TEST(ScopeItemRights, TwoGroupsGiveTheUnion) {
    // merge ORs every flag and appends only new levels: {2} merged with {1,2} gives {2,1}.
    ItemRights r = ItemRights::parse("Insert,Auditing2");
    r.merge(ItemRights::parse("Print,Auditing1,Auditing2"));
    EXPECT_TRUE(r.canInsert && r.canPrint && r.canAudit);
    EXPECT_FALSE(r.canDelete || r.canUnAudit);
    EXPECT_EQ(r.auditLevels, (QStringList{"2", "1"}));
}

// --- Trees ---

// id, parent; the value is the id.
std::vector<TreeRow> tree(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<TreeRow> out;
    for (auto [id, parent] : rows) out.push_back({id, parent, id});
    return out;
}

TEST(ScopeTree, ChildValuesTakeTheRootAndEverythingBelowIt) {
    // Row 7 hangs under a missing 99, and row 8 has an empty parent.
    const auto rows = tree({{"1", "0"}, {"2", "1"}, {"3", "2"}, {"4", "1"}, {"5", "3"}, {"7", "99"}, {"8", ""}});
    struct Case {
        const char* root;
        QStringList values;
    };
    // The root is included even when its parent is missing; a missing id such as 99 still collects
    // the rows that name it as parent, while 0, the parent of row 1, yields nothing.
    const Case cases[] = {
        {"1", {"1", "2", "3", "4", "5"}},
        {"2", {"2", "3", "5"}},
        {"5", {"5"}},
        {"7", {"7"}},     // the orphan is its own scope
        {"99", {"7"}},    // a missing department still holds the rows below it
        {"42", {}},
        {"0", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(childValues(c.root, rows), c.values) << c.root;
}

TEST(ScopeTree, CyclesEndTheWalk) {
    // 5 and 6 form a pair cycle, 9 is its own parent, and 10, 11, 12 form a three-cycle with 13
    // hanging under 12.
    const auto rows = tree({{"1", "0"}, {"2", "1"}, {"5", "6"}, {"6", "5"}, {"9", "9"}, {"10", "11"}, {"11", "12"},
                            {"12", "10"}, {"13", "12"}});
    // Climbing from the node stops when it comes back around a cycle, so 5 and 9 never reach 1,
    // yet 5 is found above 6 along the pair.
    EXPECT_FALSE(isDescendant("1", "5", rows));
    EXPECT_FALSE(isDescendant("1", "9", rows));
    EXPECT_FALSE(isDescendant("2", "13", rows));
    EXPECT_TRUE(isDescendant("5", "6", rows));
    EXPECT_TRUE(isDescendant("10", "12", rows));
    EXPECT_EQ(childValues("1", rows), (QStringList{"1", "2"}));
    EXPECT_EQ(childValues("5", rows), (QStringList{"5", "6"}));
    EXPECT_EQ(childValues("9", rows), (QStringList{"9"}));
    // Starting inside the three-cycle at 11 collects all its members and 13, each once, and the
    // values come out in row order, not walk order.
    EXPECT_EQ(childValues("11", rows), (QStringList{"10", "11", "12", "13"}));
}

// Ids match ignoring case, and the values keep their stored case.
TEST(ScopeTree, IdsCompareIgnoringCase) {
    const auto rows = tree({{"a1", "0"}, {"B2", "A1"}});
    EXPECT_TRUE(isDescendant("A1", "a1", rows));
    EXPECT_EQ(childValues("A1", rows), (QStringList{"a1", "B2"}));
}

TEST(ScopeTree, InItemsQuoteNamesAndAnythingThatIsNoWholeNumber) {
    struct Case {
        QStringList values;
        bool names;
        const char* sql;
    };
    // Whole numbers stay bare unless names are asked for; anything else is single-quoted with
    // apostrophes doubled, while commas, blanks and double quotes pass through; an empty list
    // gives an empty string.
    const Case cases[] = {
        {{"2", "3"}, false, "2,3"},
        {{"2", "x'3"}, false, "2,'x''3'"},
        {{"12"}, true, "'12'"},
        {{"销售 一部", "O'Brien, Ltd", "a\"b"}, true, "'销售 一部','O''Brien, Ltd','a\"b'"},
        {{}, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sqlInItems(c.values, c.names).toStdString(), c.sql);
}

TEST(ScopeSql, TableListLeavesProductionOutOnRequest) {
    const QStringList all = dataTableList(false);
    const QStringList without = dataTableList(true);
    // The ten "B|SC_" production tables are the difference; the index checks pin where that run
    // sits, and the set check proves no entry repeats.
    EXPECT_EQ(all.size(), 51);
    EXPECT_EQ(without.size(), 41);
    EXPECT_EQ(all.front(), "A|HP");
    EXPECT_EQ(all.back(), "B|Inv_ItemList");
    EXPECT_EQ(all.indexOf("B|SC_BOMZB"), all.indexOf("B|QTKCBD") + 1);
    EXPECT_EQ(all.indexOf("B|LLZB"), all.indexOf("B|SC_WLXQJH") + 1);
    for (const QString& t : without) EXPECT_FALSE(t.startsWith("B|SC_")) << t.toStdString();
    EXPECT_EQ(std::set<QString>(all.begin(), all.end()).size(), std::size_t(all.size()));
}

// --- The texts on a server ---

class ScopeSqlServer : public server::testing::ServerFixture {
protected:
    // BM, CK and YG are cleared before reseeding so that counts are exact; group 1 is barred from
    // category 3, and group 2 from category 1 but not its child 2.
    void SetUp() override {
        ServerFixture::SetUp();
        c_ = login();
        // Departments 1 <- 2 <- 3, 4 beside 2, 7 under a missing 99; names with a quote and a blank.
        for (const char* sql : {
                 "delete from BM", "delete from CK", "delete from YG",
                 "insert into BM (ID, MC, ParentCode) values (1, '总公司', 0)",
                 "insert into BM (ID, MC, ParentCode) values (2, 'O''Brien 销售', 1)",
                 "insert into BM (ID, MC, ParentCode) values (3, '销售, 二部', 2)",
                 "insert into BM (ID, MC, ParentCode) values (4, '采购部', 1)",
                 "insert into BM (ID, MC, ParentCode) values (7, '孤儿', 99)",
                 "insert into CK (ID, XH, MC, BMID) values (10, 1, '总仓', 1)",
                 "insert into CK (ID, XH, MC, BMID) values (20, 2, '销售仓', 2)",
                 "insert into CK (ID, XH, MC, BMID) values (30, 3, '二部仓', 3)",
                 "insert into CK (ID, XH, MC, BMID) values (40, 4, '采购仓', 4)",
                 "insert into YG (ID, BH, XM, BMID) values (1, '01', '甲', 1)",
                 "insert into YG (ID, BH, XM, BMID) values (2, '02', '乙', 2)",
                 "insert into YG (ID, BH, XM, BMID) values (3, '03', '丙', 3)",
                 "insert into YG (ID, BH, XM, BMID) values (4, '04', '丁', 4)",
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '食品', 0)",
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (2, '饮料', 1)",
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (3, '五金', 0)",
                 "insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (1, 3)",
                 "insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (2, 1)",
             })
            exec(*c_, sql);
    }

    // The first column of every row, as text.
    std::multiset<std::string> column(const QString& sql, const char* name) {
        // A missing column gives -1, which fails the check and returns an empty set instead of
        // indexing out of range.
        const wire::DataPacket p = open(*c_, "pTmp", sql.toStdString());
        const int at = server::testing::columnIndex(p, name);
        EXPECT_GE(at, 0) << name << " in " << sql.toStdString();
        std::multiset<std::string> out;
        if (at >= 0)
            for (const auto& row : p.rows) out.insert(row[std::size_t(at)].asText());
        return out;
    }

    using Set = std::multiset<std::string>;
    std::unique_ptr<wire::RemoteConnection> c_;
};

TEST_F(ScopeSqlServer, DepartmentScopeLimitsWarehousesEmployeesAndDepartments) {
    // deptIDList writes the IN text that stockSQL, deptSQL and employeeSQL filter on; stockFrom
    // and deptFrom turn a select into a FROM source, which Top 1 below can read from.
    const QString ids = scope::deptIDList({"2", "3"});
    const QString stock = scope::stockSQL(ids);
    const QString dept = scope::deptSQL(ids);
    EXPECT_EQ(column(stock, "ID"), (Set{"20", "30"}));
    EXPECT_EQ(column(stock, "bmmc"), (Set{"O'Brien 销售", "销售, 二部"}));
    EXPECT_EQ(column("select ID from " + scope::stockFrom(stock) + " order by ID", "ID"), (Set{"20", "30"}));
    EXPECT_EQ(column(scope::employeeSQL(ids), "XM"), (Set{"乙", "丙"}));
    EXPECT_EQ(column(dept, "ID"), (Set{"2", "3"}));
    // ParentName is joined from the parent department.
    EXPECT_EQ(column(dept, "ParentName"), (Set{"总公司", "O'Brien 销售"}));
    EXPECT_EQ(column("select MC from " + scope::deptFrom(dept) + " order by MC ", "MC"),
              (Set{"O'Brien 销售", "销售, 二部"}));
    EXPECT_EQ(column("select Top 1 ID from " + scope::stockFrom(stock), "ID"), (Set{"20"}));
}

TEST_F(ScopeSqlServer, ScopeNamesServeTheEmployeeQueriesOfThePickers) {
    // deptNameList quotes names the way the pickers' employee query needs them in its IN list.
    const QString names = scope::deptNameList({"O'Brien 销售", "销售, 二部"});
    EXPECT_EQ(column(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in (" + names + ") order by Y.XM ",
                     "XM"),
              (Set{"乙", "丙"}));
}

TEST_F(ScopeSqlServer, AnEmptyScopeSelectsNothing) {
    // An empty id list still yields valid SQL that matches nothing; the empty group list does the
    // same for the rights and group-department texts.
    const QString ids = scope::deptIDList({});
    const QString stock = scope::stockSQL(ids);
    const QString dept = scope::deptSQL(ids);
    EXPECT_TRUE(column(stock, "ID").empty());
    EXPECT_TRUE(column("select ID from " + scope::stockFrom(stock), "ID").empty());
    EXPECT_TRUE(column(scope::employeeSQL(ids), "XM").empty());
    EXPECT_TRUE(column(dept, "ID").empty());
    EXPECT_TRUE(column("select MC from " + scope::deptFrom(dept), "MC").empty());
    EXPECT_TRUE(column(" select Y.XM  from YG Y,BM C where   Y.BMID = C.ID  and C.ID In(" + ids + " )  order by XM ", "XM")
                    .empty());
    EXPECT_TRUE(column(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in (" + scope::deptNameList({}) +
                           ") order by Y.XM ",
                       "XM")
                    .empty());
    EXPECT_TRUE(column(scope::rightsSQL("Sys_FuncTree_office", groupInList({})), "ObjectName").empty());
    EXPECT_TRUE(column(scope::groupDeptSQL(groupInList({})), "bmid").empty());
}

TEST_F(ScopeSqlServer, TheAdministratorsTextsSelectEverything) {
    // The constants apply no filter: all four warehouses, all five departments including orphan 7,
    // and all four employees; kDeptIDs and kDeptNames work as IN contents covering every
    // department.
    EXPECT_EQ(column(scope::kStockSQL, "ID"), (Set{"10", "20", "30", "40"}));
    EXPECT_EQ(column("select ID from " + scope::kStockFrom, "ID"), (Set{"10", "20", "30", "40"}));
    EXPECT_EQ(column(scope::kDeptSQL, "ID").size(), 5u);
    EXPECT_EQ(column(scope::kEmployeeSQL, "XM").size(), 4u);
    EXPECT_EQ(column("select XM from YG where BMID in (" + scope::kDeptIDs + ")", "XM").size(), 4u);
    EXPECT_EQ(column("select ID from BM where MC in (" + scope::kDeptNames + ")", "ID").size(), 5u);
    EXPECT_EQ(column(scope::kDeptTreeSQL, "id").size(), 5u);
    EXPECT_EQ(column(scope::kItemTypeSQL, "ItemType").size(), 3u);
}

TEST_F(ScopeSqlServer, BarredCategoriesFollowTheGroups) {
    struct Case {
        Ids groups;
        Set types;
    };
    // A category barred for any listed group drops out, and only that category: {2} bars 1 but
    // keeps its child 2, {1,2} bars both 1 and 3, and no groups bar nothing.
    const Case cases[] = {
        {{1}, {"1", "2"}},
        {{2}, {"2", "3"}},
        {{1, 2}, {"2"}},
        {{}, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        const QString sql = scope::itemTypeSQL(groupInList(c.groups));
        EXPECT_EQ(column(sql, "ItemType"), c.types) << sql.toStdString();
        EXPECT_EQ(column("select ItemType from " + scope::itemTypeFrom(sql), "ItemType"), c.types);
    }
    // A top-level category has an empty ParentName.
    EXPECT_EQ(column(scope::itemTypeSQL(groupInList({1})), "ParentName"), (Set{"", "食品"}));
}

TEST_F(ScopeSqlServer, RightsOfTheGroupsAndOfOneWindow) {
    // Group 4 is never queried, and the mnuO'Neil row tests quoting of the object name.
    for (const char* sql : {
             "insert into Sys_GroupFuncRight values ('QZ', 1, '0301', 'mnuCgsh', 'Insert,Print', '2024-01-31')",
             "insert into Sys_GroupFuncRight values ('QZ', 3, '0301', 'mnuCgsh', 'Auditing1', '2024-01-31')",
             "insert into Sys_GroupFuncRight values ('QZ', 3, 'x', 'mnuO''Neil', 'Delete', '2024-01-31')",
             "insert into Sys_GroupFuncRight values ('QZ', 4, '0302', 'mnuCgth', 'Insert', '2024-01-31')",
         })
        exec(*c_, sql);
    // There is one row per grant, so mnuCgsh appears twice, and the row under node 'x' is returned
    // too.
    EXPECT_EQ(column(scope::rightsSQL("Sys_FuncTree_office", groupInList({1, 3})), "ObjectName"),
              (Set{"mnuCgsh", "mnuCgsh", "mnuO'Neil"}));
    EXPECT_EQ(column(scope::formRightsSQL(groupInList({1, 3}), "mnuCgsh"), "FuncItems"), (Set{"Insert,Print", "Auditing1"}));
    EXPECT_EQ(column(scope::formRightsSQL(groupInList({3}), "mnuO'Neil"), "FuncItems"), (Set{"Delete"}));
    // The empty group list gives no rights even for a window that group 4 holds.
    EXPECT_TRUE(column(scope::formRightsSQL(groupInList({}), "mnuCgth"), "FuncItems").empty());
}

}  // namespace
}  // namespace qz::client

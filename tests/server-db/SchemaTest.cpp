// A new account set and account list: their tables, first rows, row keys, and that text and date
// columns keep what is stored in them.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/PasswordHash.h"
#include "server/db/Database.h"
#include "server/schema/PasswordStore.h"
#include "server/schema/Template.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder of this file's tests.
struct TempDir : qz::testing::TempDir {
    // Every folder of this file's tests is made with the same prefix, so a test declares a plain
    // TempDir with no argument.
    TempDir() : qz::testing::TempDir("qzschema") {}
};

// One new account set, shared by the tests that only read it.
class NewAccountSet : public ::testing::Test {
protected:
    // gtest calls this once before the suite's first test, so the account set is created once and
    // every read-only test opens the same file. A test that writes must use writableCopy(), or
    // later tests would read its changes.
    static void SetUpTestSuite() {
        // Held by pointer so the folder exists only from suite setup to suite teardown.
        dir_ = new TempDir;
        qz::schema::createAccountSet((dir_->path() / "QzData.mdb").string());
    }
    // Runs after the suite's last test; dir_ is reset to null, so file() must not be called after
    // this.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Dereferences dir_, so it is valid only while the suite is set up.
    static std::string file() { return (dir_->path() / "QzData.mdb").string(); }

    // A private copy for tests that write.
    std::string writableCopy() {
        // scratch_ belongs to the fixture object, and gtest builds a new one for each test, so
        // every test gets its own copy of the freshly created set.
        const fs::path copy = scratch_.path() / "QzData.mdb";
        // copy_file with default options fails if the target already exists, so writableCopy() can
        // be called only once per test.
        fs::copy_file(file(), copy);
        return copy.string();
    }

    // at() throws std::out_of_range on an empty result instead of reading past the end; the count
    // is taken from the first column of the first row.
    static std::int64_t count(qz::db::Database& db, const std::string& sql) {
        return db.query(sql).rows.at(0).at(0).asInteger();
    }

    // Shared by all tests of the suite; set by SetUpTestSuite.
    static TempDir* dir_;
    // Per-test folder that holds the writable copy.
    TempDir scratch_;
};

// The static member needs this out-of-class definition; it stays null until the suite is set up.
TempDir* NewAccountSet::dir_ = nullptr;

TEST_F(NewAccountSet, HasTheTablesTheProvidersServeUnderTheirOwnNames) {
    qz::db::Database db(file());
    // std::find compares exactly, so each name below must be stored with exactly the letter case
    // listed.
    const std::vector<std::string> names = db.tableNames();
    for (const char* table : {"CGSHZB", "CGSQ", "Inv_ItemList", "MaxBillNo", "Sys_FuncTree_office",
                              "Sys_GroupFuncRight", "Pub_ItemType", "Appselect", "Gz_MonthZb", "zc_ItemType",
                              "Wy_SBWXzb", "Oa_Overtime", "project", "VersionInfor", "ExportCompTable", "zc_Project"}) {
        SCOPED_TRACE(table);
        EXPECT_NE(std::find(names.begin(), names.end(), table), names.end());
        // The client writes names in any letter case.
        std::string lower(table);
        // The cast to unsigned char keeps std::tolower defined for bytes above 127.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // Any count passes; the check is that the lower-case name resolves to the table without
        // throwing.
        EXPECT_GE(count(db, "select count(*) from " + lower), 0);
    }
    // Report work tables come and go with their reports.
    EXPECT_EQ(std::find(names.begin(), names.end(), "rpt_Static_Month"), names.end());
}

TEST_F(NewAccountSet, RightsRowsTakeThePositionalInsertOfTheRightsEditor) {
    qz::db::Database db(writableCopy());
    // With no column list, the six values must match the table's columns in both number and order.
    db.execute("insert into Sys_GroupFuncRight values('QZ',2,'0402','mnuCgsh','Insert,Auditing1,Print','2024-01-31')");
    const auto rs = db.query("select FuncItems, SaveDate from Sys_GroupFuncRight where UserGroupNo = 2");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asText(), "Insert,Auditing1,Print");
    // The date is given as text and must read back unchanged.
    EXPECT_EQ(rs.rows[0][1].asText(), "2024-01-31");
}

TEST_F(NewAccountSet, AdministratorLogsInWithTheEmptyPassword) {
    qz::db::Database db(file());
    const auto rs = db.query("select uName, uPassword, gID, YGID from AppUser where uCode = 'sys'");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asText(), "管理员");
    EXPECT_TRUE(rs.rows[0][1].isNull()) << "AppUser holds no password";
    // gID is empty text, not null.
    EXPECT_EQ(rs.rows[0][2].asText(), "");
    EXPECT_EQ(rs.rows[0][3].asInteger(), 0);

    // Both the emptiness check and the dereference below rely on the lookup's result type; a
    // missing user gives nothing to dereference.
    const auto stored = qz::schema::passwordHash(db, "sys");
    ASSERT_TRUE(stored);
    // rfind(prefix, 0) == 0 is a starts-with test: the stored hash names its scheme first.
    EXPECT_EQ(stored->rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_TRUE(qz::verifyPassword("", *stored));
    // A wrong password, here the user code in upper case, must not verify.
    EXPECT_FALSE(qz::verifyPassword("SYS", *stored));

    // Each account set gets its own salt.
    TempDir other;
    const std::string second = (other.path() / "QzData.mdb").string();
    qz::schema::createAccountSet(second);
    qz::db::Database secondDb(second);
    // The two results are compared whole. The hash texts differ because each set's salt differs,
    // even though both sets hold the same empty password.
    EXPECT_NE(qz::schema::passwordHash(secondDb, "SYS"), stored);
}

TEST_F(NewAccountSet, CompanySettingsAndTheRowsTheWindowsRelyOn) {
    qz::db::Database db(file());
    const auto company = db.query("select fAuditNum, fZK, fExcelPageSetup, fBoolean3 from CompanyInfo");
    ASSERT_EQ(company.rows.size(), 1u);
    EXPECT_EQ(company.rows[0][0].asInteger(), 1);
    // A stored discount of zero reads back as exactly 0.0, so an exact comparison is used.
    EXPECT_EQ(company.rows[0][1].asFloat(), 0.0);
    EXPECT_EQ(company.rows[0][2].asText(), "1.5,1.5,1,1,0.5,0.5");
    EXPECT_FALSE(company.rows[0][3].asBoolean());

    EXPECT_EQ(db.query("select MC from KH where ID = 1").rows.at(0).at(0).asText(), "散客");
    // Both rows must exist, not just one of them.
    EXPECT_EQ(count(db, "select count(*) from HPHSFS where ID in (1, 2)"), 2);
    for (const char* table : {"DQ", "BM", "CK", "HPHSFF"}) {
        SCOPED_TRACE(table);
        // Each of these tables must hold a row with ID 1.
        EXPECT_EQ(count(db, std::string("select count(*) from ") + table + " where ID = 1"), 1);
    }
}

TEST_F(NewAccountSet, DictionaryHasEveryKindTheWindowsAskFor) {
    qz::db::Database db(file());
    const char* kinds[] = {"计量单位", "民族",     "学历",     "职务",     "技术职称", "聘用形式", "录用来源",
                           "专业",     "学历类别", "政治面貌", "客户分类", "客户等级", "客户来源", "客户状态",
                           "信用等级", "回访结果", "客户阶段", "机会阶段", "预期机率", "奖惩项目", "奖惩类型",
                           "合同类型", "合同状态", "培训项目", "获得证书", "考评类型", "考评等级"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        // The dictionary readers find a kind by its caption; the editor inserts only under a kind,
        // that is a node two levels below the tree's root.
        const auto rs = db.query(std::string("select ParentCode from Pub_Project where TypeName = '") + kind + "'");
        // Exactly one node per caption: the readers would be ambiguous with two.
        ASSERT_EQ(rs.rows.size(), 1u);
        // The kind's ParentCode is read as text and used as the ItemType of its group.
        const auto group = db.query("select ParentCode from Pub_Project where ItemType = " + rs.rows[0][0].asText());
        ASSERT_EQ(group.rows.size(), 1u);
        // A group with ParentCode 0 hangs directly under the root, which puts the kind two levels
        // below it.
        EXPECT_EQ(group.rows[0][0].asInteger(), 0);
    }
    // Counts every node under a top-level group; it must equal the list's size, 27 here, so no
    // kind exists beyond those listed.
    EXPECT_EQ(
        count(db,
              "select count(*) from Pub_Project K, Pub_Project G where K.ParentCode = G.ItemType and G.ParentCode = 0"),
        std::int64_t(std::size(kinds)));
    // No caption may appear twice anywhere in Pub_Project.
    EXPECT_EQ(
        count(db, "select count(*) from (select TypeName from Pub_Project group by TypeName having count(*) > 1) d"),
        0);
}

TEST_F(NewAccountSet, FunctionTreeAndItemRightsHangTogether) {
    qz::db::Database db(file());
    // Every function hangs under a node that exists and sorts before it.
    EXPECT_EQ(
        count(
            db,
            "select count(*) from Sys_FuncTree_office F where F.PrevNodeNo <> '0000' and not exists "
            "(select 1 from Sys_FuncTree_office P where P.FuncNodeNo = F.PrevNodeNo and P.FuncNodeNo < F.FuncNodeNo)"),
        0);
    // A menu item is one function, and every function's kind offers item rights.
    EXPECT_EQ(count(db,
                    "select count(*) from (select ObjectName from Sys_FuncTree_office where ObjectName <> '' "
                    "group by ObjectName having count(*) > 1) d"),
              0);
    // Each function with a non-empty ObjectType must have at least one Sys_FuncItem row of that
    // type.
    EXPECT_EQ(count(db,
                    "select count(*) from Sys_FuncTree_office F where F.ObjectType <> '' and not exists "
                    "(select 1 from Sys_FuncItem I where I.ObjectType = F.ObjectType)"),
              0);
    // Each of these menus must map to exactly one function.
    for (const char* name : {"mnuCgsh", "mnuLl", "mnuKcpd", "mnuBbCkkcHz", "mnuHp", "mnuPopedom"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(count(db, std::string("select count(*) from Sys_FuncTree_office where ObjectName = '") + name + "'"),
                  1);
    }
    // The first audit level of documents is a word with "Auditing" ending in 1; the rows of the
    // higher levels ('04' + level) belong to the system settings.
    EXPECT_EQ(count(db, "select count(*) from Sys_FuncItem where ObjectType = 'Bill' and FuncItemNo = 'Auditing1'"), 1);
    // A new set holds no rows of the higher audit levels.
    EXPECT_EQ(count(db, "select count(*) from Sys_FuncItem where IndexNo like '04%'"), 0);
}

TEST_F(NewAccountSet, ExcelImportMapsStartWithTheirKeyAndNameRealColumns) {
    qz::db::Database db(file());
    struct Case {
        const char* table;
        const char* key;
    } cases[] = {{"hp", "BH"}, {"yg", "BH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Type and QZSystem both equal the table name, and the order by OrderIndex makes rows[0]
        // the first mapped column.
        const auto rs = db.query(std::string("select Code, DataType from ExportCompTable where Type = '") + c.table +
                                 "' and QZSystem = '" + c.table + "' order by OrderIndex");
        ASSERT_FALSE(rs.rows.empty());
        EXPECT_EQ(rs.rows[0][0].asText(), c.key);
        // A null result would mean the map names a table the set lacks.
        const qz::db::TableInfo* info = db.table(c.table);
        ASSERT_NE(info, nullptr);
        for (const auto& row : rs.rows) {
            SCOPED_TRACE(row[0].asText());
            // Every mapped Code must name a column that really exists in the table.
            EXPECT_NE(info->column(row[0].asText()), nullptr);
            // DataType takes only the two values "S" and "F".
            EXPECT_TRUE(row[1].asText() == "S" || row[1].asText() == "F");
        }
    }
}

TEST_F(NewAccountSet, RowKeysRejectASecondRowWithTheSameKey) {
    qz::db::Database db(writableCopy());
    struct Case {
        const char* first;
        const char* duplicate;
        const char* distinct;  // differs in one key column only
    } cases[] = {
        {"insert into HP(ID, BH) values(5, 'A')", "insert into HP(ID, BH) values(5, 'B')",
         "insert into HP(ID, BH) values(6, 'A')"},
        {"insert into CGSH(RECID, ZBID, HH) values('20240131100000_1', 1, 1)",
         "insert into CGSH(RECID, ZBID, HH) values('20240131100000_1', 2, 1)",
         "insert into CGSH(RECID, ZBID, HH) values('20240131100000_2', 1, 1)"},
        {"insert into CGSQ(ZBID, HH) values(7, 1)", "insert into CGSQ(ZBID, HH) values(7, 1)",
         "insert into CGSQ(ZBID, HH) values(7, 2)"},
        {"insert into HPKC(CKID, HPID, JCS) values(1, 5, 3)", "insert into HPKC(CKID, HPID, JCS) values(1, 5, 4)",
         "insert into HPKC(CKID, HPID, JCS) values(2, 5, 4)"},
        {"insert into MaxBillNo(TableName, MaxNo) values('CS202401', 2)",
         "insert into MaxBillNo(TableName, MaxNo) values('cs202401', 3)",
         "insert into MaxBillNo(TableName, MaxNo) values('CS202402', 2)"},
        {"insert into XSKDZB(ID, uFlag) values(2024010001, 0)", "insert into XSKDZB(ID, uFlag) values(2024010001, 1)",
         "insert into XSKDZB(ID, uFlag) values(2024010002, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The first insert must succeed; a throw here fails the test at this case.
        db.execute(c.first);
        // A second row with the same key must be rejected. In the MaxBillNo case the two keys
        // differ only in letter case, so that key comparison ignores case.
        EXPECT_THROW(db.execute(c.duplicate), qz::db::DbError);
        // A row that differs in one key column is accepted, which also shows the rejected insert
        // left the connection usable.
        EXPECT_NO_THROW(db.execute(c.distinct));
    }
    // Seeded keys are taken too.
    EXPECT_THROW(db.execute("insert into Pub_Project(ItemType, TypeName) values(1, 'X')"), qz::db::DbError);
    // A row cannot be stored without the key that locates it.
    EXPECT_THROW(db.execute("insert into KH(MC) values('无编号')"), qz::db::DbError);
}

// The audit's ledger postings name columns without a table; each such column must exist on
// exactly one side of header and lines, with the goods attributes (",SX1,SX4") on the lines.
TEST_F(NewAccountSet, LedgerPostingsRunOnTheDocumentTables) {
    qz::db::Database db(writableCopy());
    // a is the column list for documents with a customer or vendor, a discount and counts; b is
    // the shorter list for the rest.
    const std::string a =
        " insert into "
        "Inv_Itemlist(RQ,BillType,Flag,DJBH,HPID,HH,NZK,NSL,SL,DJ,CBDJ,JE,CustVendID,CKID,F1,YGID,SX1,SX4)";
    const std::string b = " insert into Inv_Itemlist(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID,YGID,SX1,SX4)";
    // Worked totals: SL 10 × DJ 2 with Flag 1 gives 20; 3 × 5 with Flag −1 gives −15; 4 × 2 gives
    // −8; 3 × 3 with Flag −1*1 gives −9.
    struct Case {
        const char* header;
        const char* lines;
        std::string posting;
        double total;  // sum of Flag * JE of the posted rows
    } cases[] = {
        {"insert into CGSHZB(ID,DJBH,GYSID,CKID,CGLX,YGID) values(1,'CS0001',3,1,2,1)",
         "insert into CGSH(RECID,ZBID,HH,RQ,HPID,SL,DJ,NZK,SX1,SX4) values('r1',1,1,#2024-01-31#,7,10,2,1,'红',1.5)",
         a + " select "
             "D.RQ,'CS',1,M.DJBH,D.HPID,D.HH,D.NZK,D.NSL,D.SL,D.DJ,DJ,D.SL*D.DJ,M.GYSID,M.CKID,M.CGLX,YGID,SX1,SX4"
             " from CGSHZB M,CGSH D     where M.ID=D.ZBID   and M.DJBH='CS0001'",
         20},
        {"insert into LSKDZB(ID,DJBH,KHID,CKID,XSLX,YGID) values(2,'LS0001',1,1,1,1)",
         "insert into LSKD(RECID,ZBID,HH,RQ,HPID,SL,DJ,CBDJ,NZK,SX1,SX4) "
         "values('r2',2,1,#2024-01-31#,7,3,5,2,1,'红',1.5)",
         a + " select "
             "D.RQ,'PS',-1,M.DJBH,D.HPID,D.HH,D.NZK,D.NSL,D.SL,D.DJ,CBDJ,D.SL*D.DJ,M.KHID,M.CKID,M.XSLX,YGID,SX1,SX4"
             " from LSKDZB M,LSKD D     where M.ID=D.ZBID   and M.DJBH='LS0001'",
         -15},
        {"insert into LLZB(ID,DJBH,CKID,YGID) values(3,'LL0001',1,1)",
         "insert into LL(RECID,ZBID,HH,RQ,HPID,SL,DJ,SX1,SX4) values('r3',3,1,#2024-01-31#,7,4,2,'红',1.5)",
         b + " select D.RQ,'LL',-1,M.DJBH,D.HPID,D.HH,D.SL,D.DJ,DJ,D.SL*D.DJ,M.CKID,YGID,SX1,SX4"
             " from LLZB M,LL D     where M.ID=D.ZBID   and M.DJBH='LL0001'",
         -8},
        {"insert into CKZZZB(ID,DJBH,RQ,BillType,HPID,SL,DJ,CKID) values(4,'ZZ0001',#2024-01-31#,'HPZZ',8,1,9,1)",
         "insert into CKZZ(ZBID,HH,RQ,HPID,SL,DJ,SX1,SX4) values(4,1,#2024-01-31#,7,3,3,'红',1.5)",
         b + " select D.RQ,BillType,-1*1,M.DJBH,D.HPID,D.HH,D.SL,D.DJ,D.DJ,D.SL*D.DJ,M.CKID,0,SX1,SX4"
             " from CKZZZB M,CKZZ D     where M.ID=D.ZBID   and M.DJBH='ZZ0001'",
         -9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posting);
        db.execute(c.header);
        db.execute(c.lines);
        // Each document has one line, so each posting inserts exactly one row.
        ASSERT_EQ(db.execute(c.posting), 1);
        // The latest posting is located through the DJBH of the row with the largest ID, which is
        // the row just inserted, since keys are drawn above the largest one.
        const auto rs = db.query(
            "select sum(Flag*JE), min(SX1), min(SX4), min(RQ) from Inv_ItemList where HPID = 7 "
            "and DJBH = (select DJBH from Inv_ItemList where ID = (select max(ID) from Inv_ItemList))");
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rs.rows[0][0].asFloat(), c.total);
        // SX1, SX4 and RQ are copied from the lines, so their values must come through unchanged.
        EXPECT_EQ(rs.rows[0][1].asText(), "红");
        EXPECT_DOUBLE_EQ(rs.rows[0][2].asFloat(), 1.5);
        EXPECT_EQ(rs.rows[0][3].asText(), "2024-01-31");
    }
    // The assembly's product row comes from its header alone.
    EXPECT_EQ(
        db.execute(
            " insert into Inv_Itemlist(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID,YGID) select RQ,BillType,1*1,"
            "DJBH,HPID,1,SL,DJ,DJ,SL*DJ,CKID,0 from CKZZZB where DJBH='ZZ0001'"),
        1);
    // Goods 8 appears only in the assembly header: SL 1 × DJ 9 with Flag 1*1 gives 9.
    EXPECT_DOUBLE_EQ(db.query("select sum(Flag*JE) from Inv_ItemList where HPID = 8").rows.at(0).at(0).asFloat(), 9);
}

// A time column keeps the time alone however the value comes: literal, text or date parameter.
TEST_F(NewAccountSet, TimeColumnsKeepTheTimeOfEveryValue) {
    qz::db::Database db(writableCopy());
    // The same time is given four ways: a literal, a text parameter, a day fraction (0.4375 × 24 h
    // = 10.5 h) and a date value.
    db.execute("insert into AppLog(uName, SJ) values('literal', '10:30:00')");
    db.execute("insert into AppLog(uName, SJ) values('text', ?)", {qz::Value("10:30:00")});
    db.execute("insert into AppLog(uName, SJ) values('serial', ?)", {qz::Value(0.4375)});
    db.execute("insert into AppLog(uName, SJ) values('time', ?)", {qz::Value(qz::DateTime{0.4375})});
    // The order by uName fixes the order only for the traces; every row must give the same text.
    const auto rs = db.query("select uName, SJ & '' as S from AppLog order by uName");
    ASSERT_EQ(rs.rows.size(), 4u);
    for (const auto& row : rs.rows) {
        SCOPED_TRACE(row[0].asText());
        EXPECT_EQ(row[1].asText(), "10:30:00");
    }
}

// SQLite converts a stored text by the column's declared type: a type it reads as numeric turns
// '0012' into 12 and '20240131' into a number. Every text and date column must keep its text.
TEST_F(NewAccountSet, TextAndDateColumnsReadBackWhatWasStored) {
    qz::db::Database db(writableCopy());
    struct Case {
        const char* insert;    // one row, the value in the column under test
        const char* select;    // reads that column back
        const char* expected;  // canonical text
    } cases[] = {
        {"insert into HP(ID, BH) values(9, '0012')", "select BH from HP where ID = 9", "0012"},      // VARCHAR
        {"insert into YG(ID, GRJL) values(9, '0012')", "select GRJL from YG where ID = 9", "0012"},  // LONGTEXT
        {"insert into Inv_ItemList(RQ, DJBH) values('2024-01-31 10:00:00', 'T1')",
         "select RQ from Inv_ItemList where DJBH = 'T1'", "2024-01-31 10:00:00"},  // DATE
        {"insert into CGSQ(ZBID, HH, RQ) values(9, 1, '2024-01-31 10:00:00')", "select RQ from CGSQ where ZBID = 9",
         "2024-01-31 10:00:00"},  // DATETIME
        {"insert into KCPD(RECID, RQ) values('T2', '20240131')", "select RQ from KCPD where RECID = 'T2'", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        // A text that is no date cannot pass the translator; stored natively, the column keeps it.
        if (c.expected) db.execute(c.insert);
        else db.executeNative(c.insert);
        const auto rs = db.query(c.select);
        ASSERT_EQ(rs.rows.size(), 1u);
        if (c.expected) {
            EXPECT_EQ(rs.rows[0][0].asText(), c.expected);
        } else {
            // Not a date text: kept as the text it was, not read as the number 20240131.
            EXPECT_EQ(rs.rows[0][0].type(), qz::Value::Type::Text);
            EXPECT_EQ(rs.rows[0][0].asText(), "20240131");
        }
    }

    // Every declared type of the vocabulary that holds text keeps it, in every table.
    const std::regex vocabulary(
        R"((VARCHAR|CHAR)\(\d+\)|LONGTEXT|BLOB|SMALLINT|INTEGER|BIGINT|BOOLEAN|FLOAT|CURRENCY REAL|DATE TEXT|DATETIME TEXT|TIME TEXT)");
    // The raw SQLite handle lets the test read declared types, which the Database interface does
    // not report.
    sqlite3* handle = db.handle();
    for (const std::string& table : db.tableNames()) {
        // Tables that SQLite keeps for itself are skipped.
        if (table.rfind("sqlite_", 0) == 0) continue;
        const qz::db::TableInfo* info = db.table(table);
        ASSERT_NE(info, nullptr) << table;
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(handle, ("select name, type from pragma_table_info('" + table + "')").c_str(), -1,
                                     &st, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string declared = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            SCOPED_TRACE(table + "." + column + " " + declared);
            // regex_match must match the whole declared type, so no type outside the vocabulary
            // slips through.
            EXPECT_TRUE(std::regex_match(declared, vocabulary));
            const qz::FieldKind kind = info->column(column)->kind;
            // Numeric and boolean kinds are allowed to convert text, so only text and date kinds
            // are checked.
            if (!qz::isTextKind(kind) && !qz::isDateKind(kind)) continue;
            sqlite3_stmt* cast = nullptr;
            // Casting a numeric-looking text under the declared type shows the type's affinity:
            // under INTEGER it would report "integer", and every text and date type must report
            // "text".
            ASSERT_EQ(sqlite3_prepare_v2(handle, ("select typeof(cast('0012' as " + declared + "))").c_str(), -1, &cast,
                                         nullptr),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_step(cast), SQLITE_ROW);
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(cast, 0)), "text");
            // Each statement is finalized once it is read, so that SQLite releases it.
            sqlite3_finalize(cast);
        }
        sqlite3_finalize(st);
    }
}

TEST(AccountSetFile, IsNeverCreatedOverAnExistingFile) {
    TempDir dir;
    const std::string file = (dir.path() / "QzData.mdb").string();
    qz::schema::createAccountSet(file);
    {
        qz::db::Database db(file);
        db.execute("update CompanyInfo set fCompanyName = '甲公司'");
    }
    // Neither create call may replace or change an existing file; each throws instead.
    EXPECT_THROW(qz::schema::createAccountSet(file), qz::db::DbError);
    EXPECT_THROW(qz::schema::createAccountList(file), qz::db::DbError);
    qz::db::Database db(file);
    // The company name written earlier is still there, so the file was left untouched.
    EXPECT_EQ(db.query("select fCompanyName from CompanyInfo").rows.at(0).at(0).asText(), "甲公司");
}

TEST(AccountList, HoldsTheAccountSetsAndTheClientVersions) {
    TempDir dir;
    const std::string file = (dir.path() / "QzSys.mdb").string();
    qz::schema::createAccountList(file);
    qz::db::Database db(file);
    // Six columns, including each set's engine and database.
    EXPECT_EQ(db.query("select * from Act_QZSys").columns.size(), 6u);  // with each set's engine and database
    db.execute(
        "insert into Act_QZSys(CompanyCode, AccountNo, AccountName, CompanyName) values('C', '001', '演示', '甲')");
    // DbType takes 0 when the insert leaves it out.
    EXPECT_EQ(db.query("select DbType from Act_QZSys where AccountNo = '001'").rows.at(0).at(0).asInteger(), 0)
        << "a row that names no engine is a file's";
    // A second row with AccountNo '001' is rejected.
    EXPECT_THROW(db.execute("insert into Act_QZSys(AccountNo, AccountName) values('001', '重复')"), qz::db::DbError);
    // The table and its columns must exist and hold no row for an unknown program; sVersion is
    // compared as text.
    EXPECT_EQ(
        db.query("select count(*) from VersionInfor where sName = 'x' and sVersion > '1'").rows.at(0).at(0).asInteger(),
        0);
}

}  // namespace

// The translator on a small native schema: results that show Jet's meaning, errors that name
// what failed, and typed result columns.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/db/Database.h"
#include "server/db/ResultText.h"

namespace qz::db {
namespace {

// Each test gets its own temporary directory with a small native schema and rows, built in SetUp
// and removed in TearDown. run() returns a query's result as text for comparison.
class JetTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name joins the process ID and the test name, so parallel processes and
        // separate tests do not share a file; remove_all first clears anything left by an earlier
        // run.
        dir_ = std::filesystem::temp_directory_path() /
               ("jet-translator-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        db_ = std::make_unique<Database>((dir_ / "t.db").string(), true);
        // The statement runs natively, so the schema keeps its SQLite types and COLLATE JET as
        // written. The rows feed the cases below: for HPID 1 the moves are +10, -4 and +5, the
        // last at 10:00 on 2024-01-31, so a sum up to that date is 6 and a sum up to 23:59:59 that
        // day is 11. DOC 2 has a CKID and DOC 3 a GYSID with no match, which the left joins show
        // as NULL.
        db_->executeNative(R"(
CREATE TABLE HP(ID INTEGER, BH VARCHAR(20) COLLATE JET, PM VARCHAR(40) COLLATE JET,
                ZT BOOLEAN NOT NULL DEFAULT 0, JJ CURRENCY REAL, UNIQUE(ID));
CREATE TABLE Inv_ItemList(ID INTEGER PRIMARY KEY AUTOINCREMENT, RQ DATE TEXT, BillType VARCHAR(10) COLLATE JET,
                Flag INTEGER, HPID INTEGER, CKID INTEGER, SL FLOAT, DJ FLOAT);
CREATE TABLE DOC(ID INTEGER, DJBH VARCHAR(14) COLLATE JET, RQ DATETIME TEXT, GYSID INTEGER, CKID INTEGER);
CREATE TABLE GYS(ID INTEGER, MC VARCHAR(20) COLLATE JET);
CREATE TABLE CK(ID INTEGER, MC VARCHAR(16) COLLATE JET);
INSERT INTO HP VALUES (1,'abc','张三',1,2.5),(2,'ABD','李四',0,3),(3,'x01','王五',0,4);
INSERT INTO Inv_ItemList(RQ,BillType,Flag,HPID,CKID,SL,DJ) VALUES
  ('2024-01-05','CS',1,1,1,10,2.5),('2024-01-20','XS',-1,1,1,4,0),('2024-01-31 10:00:00','CS',1,1,1,5,3),
  ('2024-01-31','CS',1,2,1,7,9),('2024-01-31','CS',1,2,1,1,8);
INSERT INTO DOC VALUES (1,'CS2024010001','2024-01-05 09:30:00',1,1),(2,'CS2024010002','2024-01-06',1,9),
                       (3,'CS2024010003','2024-01-07',7,1);
INSERT INTO GYS VALUES (1,'甲');
INSERT INTO CK VALUES (1,'主仓');
)");
    }
    // The database is released first so its file is closed before the directory is removed.
    void TearDown() override {
        db_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The expected strings show the format: a tab-separated header line of column names, then one
    // line per row, with NULL written as "NULL".
    std::string run(const std::string& sql, const std::vector<Value>& params = {}) {
        return formatResultSet(db_->query(sql, params));
    }

    std::filesystem::path dir_;
    std::unique_ptr<Database> db_;
};

TEST_F(JetTranslatorTest, ResultsFollowJetMeaning) {
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        // text compares ignoring case; Chinese sorts in GBK (pinyin) order
        {"select ID from HP where BH='ABC'", "ID\n1\n"},
        {"select PM from HP order by PM", "PM\n李四\n王五\n张三\n"},
        // the end date is a date without time: a row at 10:00 that day is outside
        {"select sum(flag*sl) as qty from Inv_ItemList where hpid=1 and RQ <= #2024-01-31#", "qty\n6\n"},
        // a day serial at 23:59:59 includes it
        {"select sum(flag*sl) as qty from Inv_ItemList where hpid=1 and RQ <= 45322.9999884259", "qty\n11\n"},
        {"select count(*) as n from Inv_ItemList where RQ between #2024-01-20# and #2024-01-31#", "n\n3\n"},
        // "/" divides in floating point; "+" next to text concatenates
        {"select BH+'_'+PM as BHPM, ID/2 as h from HP where ID=1", "BHPM\th\nabc_张三\t0.5\n"},
        // TOP keeps the rows tied with the last one
        {"select top 1 SL from Inv_ItemList where hpid=2 order by rq desc", "SL\n7\n1\n"},
        {"select top 1 BH from HP", "BH\nabc\n"},
        // the alias-join form gives one row per header, missing left rows as NULL
        {"select Z.ID, K.MC as aGYSMC, C.MC as aCKMC from DOC Z, GYS K, CK C, Z left join K on Z.GYSID=K.ID,"
         " Z left join C on Z.CKID=C.ID order by Z.ID",
         "ID\taGYSMC\taCKMC\n1\t甲\t主仓\n2\t甲\tNULL\n3\tNULL\t主仓\n"},
        // a select alias used by a later select expression
        {"select ID, ID*2 as x2, x2+1 as x3 from HP where not ZT order by ID", "ID\tx2\tx3\n2\t4\t5\n3\t6\t7\n"},
        {"select switch(ID=1,'一',ID=2,'二') as s, iif(isnull(JJ),0,JJ) as j from HP order by ID",
         "s\tj\n一\t2.5\n二\t3\nNULL\t4\n"},
        {"select RQ+30 as due, Year(RQ) as y, Month(RQ) as m, Right(Left(RQ,7),2)+'月' as lbl from DOC where ID=1",
         "due\ty\tm\tlbl\n2024-02-04 09:30:00\t2024\t1\t01月\n"},
        {"select val(Format(2.675,'0.00')) as v, Format(-0.004,'0.00') as z, Format(1234.5,'#,0.00') as f",
         "v\tz\tf\n2.68\t0.00\t1,234.50\n"},
        {"select top 1 1 as x from HP where ID=1 union select top 1 1 as x from DOC where GYSID=1", "x\n1\n"},
        {"select count(*) as n from HP where ZT=True", "n\n1\n"},
        {"select \"a\" & Null & 'b' as t", "t\nab\n"},
        {"select 7 \\ 2 as q, 7 mod 4 as r", "q\tr\n3\t3\n"},
        // StrComp with compare 0 counts case; by default it ignores case like "="
        {"select StrComp(BH,'ABC',0) as b, StrComp(BH,'ABC') as t, StrComp(BH,Null,0) as n from HP where ID=1",
         "b\tt\tn\n1\t0\tNULL\n"},
    };
    for (const auto& c : cases) {
        // The trace includes the translated SQL, so a failure shows what the engine actually ran.
        SCOPED_TRACE(std::string(c.sql) + "\n  as " + db_->translate(c.sql));
        EXPECT_EQ(run(c.sql), c.expected);
    }
}

TEST_F(JetTranslatorTest, WritesCanonicaliseDatesAndBooleans) {
    // execute returns the number of rows affected; the loose date text is stored in canonical
    // form.
    EXPECT_EQ(db_->execute("insert into DOC(ID,DJBH,RQ) values (9,'x','2024-3-5 9:03:22')"), 1);
    // A number given for a date column is read as a day serial; 45322 is read back as 2024-01-31.
    EXPECT_EQ(db_->execute("update DOC set RQ=45322 where ID=9"), 1);
    EXPECT_EQ(run("select RQ from DOC where ID=9"), "RQ\n2024-01-31\n");
    // -1 is stored as true, so ZT=1 matches this row and row 1, giving 2.
    EXPECT_EQ(db_->execute("insert into HP(ID,BH,ZT) values (5,'b',-1)"), 1);
    EXPECT_EQ(run("select count(*) as n from HP where ZT=1"), "n\n2\n");
    // parameters compared with a date column are bound as date text
    EXPECT_EQ(run("select ID from DOC where RQ >= :d and RQ < ? order by ID", {Value(DateTime{45296.0}), Value("2024-1-7")}),
              "ID\n1\n2\n");
    // Text that is not a date, compared with a date column, is rejected rather than compared as
    // text.
    EXPECT_THROW(db_->query("select ID from DOC where RQ < ?", {Value("soon")}), DbError);
    // Text compares ignoring case also through IN and BETWEEN.
    EXPECT_EQ(run("select ID from HP where left(BH,2) in ('ab') and left(BH,2) between 'aa' and 'ac' order by ID"),
              "ID\n1\n2\n");
    EXPECT_EQ(db_->execute("delete from DOC where ID=9"), 1);
}

TEST_F(JetTranslatorTest, WorkTablesAndSelectInto) {
    // DDL reports no affected rows.
    EXPECT_EQ(db_->execute("create table rpt_Static_Month(keyid char(20), Qty1 float)"), 0);
    EXPECT_EQ(db_->execute("insert into rpt_Static_Month values ('a', 1)"), 1);
    // a text longer than its declared size fails, as in Jet
    EXPECT_THROW(db_->execute("insert into rpt_Static_Month values ('123456789012345678901', 1)"), DbError);
    EXPECT_EQ(run("select keyid, Qty1 from rpt_Static_Month"), "keyid\tQty1\na\t1\n");
    EXPECT_EQ(db_->execute("drop table rpt_Static_Month"), 0);
    // The drop really removes the table, so a later query fails.
    EXPECT_THROW(db_->query("select * from rpt_Static_Month"), DbError);

    // SELECT INTO returns the rows it wrote: one per HPID, and only HPIDs 1 and 2 occur, so 2.
    EXPECT_EQ(db_->execute("select HPID, sum(SL) as total, max(RQ) as last into tmp_sum from Inv_ItemList group by HPID"), 2);
    // "where 1=2" returns no rows but still gives the new table's column types: sum gives Float
    // and max over a date column gives Date.
    auto rs = db_->query("select * from tmp_sum where 1=2");
    ASSERT_EQ(rs.columns.size(), 3u);
    EXPECT_EQ(rs.columns[1].kind, FieldKind::Float);
    EXPECT_EQ(rs.columns[2].kind, FieldKind::Date);
}

TEST_F(JetTranslatorTest, EmptyResultsKeepTypedColumns) {
    // The query returns no rows, yet each column, including aggregates and iif, must still carry a
    // type.
    auto rs = db_->query(
        "select H.ID, H.BH, H.ZT, H.JJ, I.RQ, sum(I.SL) as s, count(*) as n, iif(H.ZT,'是','否') as t "
        "from HP H inner join Inv_ItemList I on H.ID=I.HPID where 1=2 group by H.ID, H.BH, H.ZT, H.JJ, I.RQ");
    EXPECT_TRUE(rs.rows.empty());
    struct Want {
        const char* name;
        FieldKind kind;
        int size;
    } want[] = {{"ID", FieldKind::Integer, 0},  {"BH", FieldKind::String, 20}, {"ZT", FieldKind::Boolean, 0},
                {"JJ", FieldKind::Currency, 0}, {"RQ", FieldKind::Date, 0},    {"s", FieldKind::Float, 0},
                {"n", FieldKind::Integer, 0},   {"t", FieldKind::String, 1}};
    ASSERT_EQ(rs.columns.size(), std::size(want));
    for (std::size_t i = 0; i < rs.columns.size(); ++i) {
        EXPECT_EQ(rs.columns[i].name, want[i].name);
        EXPECT_EQ(rs.columns[i].kind, want[i].kind) << want[i].name;
        // Sizes are checked only where one is given, and only as a minimum; for t both branches of
        // iif are one character, so at least 1.
        if (want[i].size) {
            EXPECT_GE(rs.columns[i].size, want[i].size) << want[i].name;
        }
    }
    // The column reached through alias H is traced back to its table.
    EXPECT_EQ(rs.columns[1].table, "HP");
    auto star = db_->query("select * from Inv_ItemList where 1=2");
    // INTEGER PRIMARY KEY AUTOINCREMENT is reported as AutoInc, not Integer.
    EXPECT_EQ(star.columns.front().kind, FieldKind::AutoInc);
}

// Errors point at a position or name the unsupported word. In the first case the opening quote of
// 'abc is the 29th character and is never closed.
TEST_F(JetTranslatorTest, ErrorsNameWhatFailed) {
    struct Case {
        const char* sql;
        const char* fragment;
    } cases[] = {
        {"select * from HP where BH = 'abc", "第 29 个字符"},
        {"select ID from HP where", "语句末尾"},
        {"select ID HP BH from HP", "个字符处"},
        {"select distinctrow ID from HP", "DISTINCTROW"},
        {"select top 10 percent ID from HP", "PERCENT"},
        {"select soundex(BH) from HP", "soundex"},
        {"select switch(ID=1) from HP", "switch"},
        {"select ID from HP where RQ = #2024-13-01#", "不是日期"},
        {"select ID from DOC where RQ < 'abc'", "不是日期"},
        {"update DOC set RQ = '20240131' where ID = 1", "不是日期"},
        {"select nosuch from HP", "nosuch"},
        {"select ID from HP; select 1", "语句结束后"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            db_->query(c.sql);
            // Reached only when nothing is thrown; any exception other than DbError escapes the
            // test and fails it.
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qz::db

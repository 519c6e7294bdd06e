// Statements are translated and prepared once per shape (their text with the literals lifted
// out). A statement served by the translation of an earlier one of its shape must give what its
// own translation gives: the same rows, column kinds and sizes, changes and error messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/db/ResultText.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

class StatementShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database db(file_, true);
        db.executeNative(R"(
CREATE TABLE HP(ID INTEGER, BH VARCHAR(20) COLLATE JET, PM VARCHAR(40) COLLATE JET,
                ZT BOOLEAN NOT NULL DEFAULT 0, JJ CURRENCY REAL, UNIQUE(ID));
CREATE TABLE Inv_ItemList(ID INTEGER PRIMARY KEY AUTOINCREMENT, RQ DATE TEXT, BillType VARCHAR(10) COLLATE JET,
                Flag INTEGER, HPID INTEGER, SL FLOAT, DJ FLOAT);
CREATE TABLE DOC(ID INTEGER, DJBH VARCHAR(14) COLLATE JET, RQ DATETIME TEXT, SJ TIME TEXT);
INSERT INTO HP VALUES (1,'abc','张三',1,2.5),(2,'ABD','李四',0,3),(3,'x01','王五',0,4);
INSERT INTO Inv_ItemList(RQ,BillType,Flag,HPID,SL,DJ) VALUES
  ('2024-01-05','CS',1,1,10,2.5),('2024-01-20','XS',-1,1,4,0),('2024-01-31 10:00:00','CS',1,1,5,3),
  ('2024-01-31','CS',1,2,7,9),('2024-02-01','CS',1,2,1,8);
INSERT INTO DOC VALUES (1,'CS2024010001','2024-01-05 09:30:00','09:30:00'),(2,'CS2024010002','2024-01-06',NULL);
)");
    }

    // What a statement gives on a connection: rows with their column kinds and sizes, or the
    // changes and what the check select then reads, or the error; every change is rolled back.
    static std::string outcome(Database& db, const std::string& sql, const std::string& check,
                               const std::vector<Value>& params) {
        std::string out;
        db.begin();
        try {
            if (db.returnsRows(sql)) {
                ResultSet rs = db.query(sql, params);
                for (const auto& c : rs.columns)
                    out += c.name + ":" + std::to_string(int(c.kind)) + "/" + std::to_string(c.size) + " ";
                out += "\n" + formatResultSet(rs);
            } else {
                out = "changed " + std::to_string(db.execute(sql, params)) + "\n";
                if (!check.empty()) out += formatResultSet(db.query(check));
            }
        } catch (const std::exception& e) {
            out = std::string("error: ") + e.what();
        }
        db.rollback();
        return out;
    }

    qz::testing::TempDir dir_{"qzshape"};
    std::string file_ = dir_.file("t.db");
};

TEST_F(StatementShapeTest, StatementOfAKnownShapeGivesWhatItsOwnTranslationGives) {
    struct Case {
        const char* first;   // runs first and leaves its shape's translation behind
        const char* second;  // the same shape with other literals
        const char* check = "";
        std::vector<Value> params = {};
    } cases[] = {
        // the escape character of LIKE is part of the shape (written in place)
        {R"(select ID from HP where BH like 'a%' escape '\' order by ID)",
         R"(select ID from HP where BH like 'x!_%' escape '!' order by ID)"},
        // a text compared with a date column is read as a date; the empty text as no date
        {"select ID from Inv_ItemList where RQ <= '2024-01-31' order by ID",
         "select ID from Inv_ItemList where RQ <= '2024-1-31 23:59' order by ID"},
        {"select ID from Inv_ItemList where RQ <= '2024-01-31' order by ID",
         "select ID from Inv_ItemList where RQ <= '' order by ID"},
        {"select ID from Inv_ItemList where RQ <= '2024-01-31' order by ID",
         "select ID from Inv_ItemList where RQ <= 'abc' order by ID"},
        {"select ID from Inv_ItemList where RQ in ('2024-01-05', '2024-01-20') order by ID",
         "select ID from Inv_ItemList where RQ in ('2024-1-31 10:00', '2024-02-01') order by ID"},
        {"select count(*) as n from Inv_ItemList where RQ between '2024-01-01' and '2024-01-20'",
         "select count(*) as n from Inv_ItemList where RQ between '2024-01-20' and '2024-02-01'"},
        // day serials compared with a date, whole and with a time of day, and negative
        {"select ID from Inv_ItemList where RQ <= 45322 order by ID",
         "select ID from Inv_ItemList where RQ <= 45323 order by ID"},
        {"select ID from Inv_ItemList where RQ > 45322.4 order by ID",
         "select ID from Inv_ItemList where RQ > 45291.9 order by ID"},
        {"select count(*) as n from Inv_ItemList where RQ > -1", "select count(*) as n from Inv_ItemList where RQ > -2"},
        {"select ID from Inv_ItemList where RQ <= #2024-01-31# order by ID",
         "select ID from Inv_ItemList where RQ <= #2024-01-20# order by ID"},
        {"select ID from Inv_ItemList where RQ >= #2024-01-31 10:00# order by ID",
         "select ID from Inv_ItemList where RQ >= #1/31/2024 09:00# order by ID"},
        // TOP n, and whole numbers that SQLite reads as column positions
        {"select top 1 ID from Inv_ItemList order by ID desc", "select top 3 ID from Inv_ItemList order by ID desc"},
        {"select top 1 RQ from Inv_ItemList order by RQ desc", "select top 2 RQ from Inv_ItemList order by RQ desc"},
        {"select ID, HPID from Inv_ItemList order by 1", "select ID, HPID from Inv_ItemList order by 2"},
        {"select HPID, sum(SL) as s from Inv_ItemList group by 1 order by 1",
         "select HPID, sum(SL) as s from Inv_ItemList group by 2 order by 1"},
        // a text literal's length is the size of its column; an empty one gives way in a union
        {"select 'ab' as X, BH from HP where ID = 1", "select 'abcdef' as X, BH from HP where ID = 1"},
        {"select '' as X from HP where ID = 1 union all select BH from HP where ID = 2",
         "select 'xy' as X from HP where ID = 1 union all select BH from HP where ID = 2"},
        {"select 'x' as A, A & 'yy' as B from HP where ID = 1", "select 'xyzw' as A, A & 'y' as B from HP where ID = 1"},
        {"select * from (select 'ab' as X from HP where ID = 1) t", "select * from (select 'abcd' as X from HP where ID = 1) t"},
        {"select BH as 'A' from HP where ID = 1", "select BH as 'B' from HP where ID = 1"},
        // a compound's ORDER BY names a result column by repeating its expression
        {"select BH & 'x' as K from HP where ID = 1 union select BH & 'x' from HP where ID = 2 order by BH & 'x'",
         "select BH & 'y' as K from HP where ID = 1 union select BH & 'y' from HP where ID = 2 order by BH & 'y'"},
        // text "+" a number, formats, patterns
        {"select '5' + 3 as X from HP where ID = 1", "select 'a' + 3 as X from HP where ID = 1"},
        {"select Format(RQ, 'yyyy-mm-dd') as F from Inv_ItemList where ID = 3",
         "select Format(RQ, 'yyyy') as F from Inv_ItemList where ID = 3"},
        {"select ID from HP where BH like 'a%' order by ID", "select ID from HP where BH like 'x%' order by ID"},
        {"select 123456789 * 2 as X from HP where ID = 1", "select 987654321 * 3 as X from HP where ID = 1"},
        {"select 1234567890 * 2 as X from HP where ID = 1", "select 9999999999 * 3 as X from HP where ID = 1"},
        {"select 1.5 * 2 as X from HP where ID = 1", "select 2.25 * 2 as X from HP where ID = 1"},
        // writes: dates and times canonicalised, numbers stored in a boolean as 0 or 1
        {"update Inv_ItemList set RQ = '2024-03-01' where ID = 1", "update Inv_ItemList set RQ = '2024-3-2 8:05' where ID = 1",
         "select RQ from Inv_ItemList where ID = 1"},
        {"update Inv_ItemList set RQ = '2024-03-01' where ID = 1", "update Inv_ItemList set RQ = '' where ID = 1",
         "select RQ from Inv_ItemList where ID = 1"},
        {"update Inv_ItemList set RQ = 45352 where ID = 1", "update Inv_ItemList set RQ = 45353 where ID = 1",
         "select RQ from Inv_ItemList where ID = 1"},
        {"update DOC set SJ = '2024-01-01 08:00:00' where ID = 1", "update DOC set SJ = '2024-01-01 17:45:10' where ID = 1",
         "select SJ from DOC where ID = 1"},
        {"update HP set ZT = 0 where ID = 2", "update HP set ZT = 5 where ID = 2",
         "select ID from HP where ZT = 1 order by ID"},
        {"insert into HP(ID, BH, ZT) values (7, 'n', 0)", "insert into HP(ID, BH, ZT) values (8, 'm', 2)",
         "select ID, ZT from HP where ID >= 7"},
        {"insert into Inv_ItemList(RQ, HPID) select '2024-05-01', ID from HP where ID = 1",
         "insert into Inv_ItemList(RQ, HPID) select '2024-5-2 10:30', ID from HP where ID = 1",
         "select RQ from Inv_ItemList where ID > 5"},
        {"insert into HP(ID, BH) values (9, 'q')", "insert into HP(ID, BH) values (1, 'q')"},
        // literals beside the statement's own parameters
        {"select ID from Inv_ItemList where HPID = ? and RQ <= '2024-01-31' order by ID",
         "select ID from Inv_ItemList where HPID = ? and RQ <= '2024-01-05' order by ID", "", {Value(1)}},
        {"select ID from Inv_ItemList where HPID = ? and RQ <= '2024-01-31' order by ID",
         "select ID from Inv_ItemList where HPID = ? and RQ <= '2024-01-05' order by ID", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "\n  then " + c.second);
        Database cold(file_);
        const std::string own = outcome(cold, c.second, c.check, c.params);
        Database warm(file_);
        outcome(warm, c.first, c.check, c.params);
        EXPECT_EQ(outcome(warm, c.second, c.check, c.params), own);
        EXPECT_EQ(outcome(warm, c.second, c.check, c.params), own) << "from the prepared statement";
    }
}

TEST_F(StatementShapeTest, CompoundOrderedByARepeatedExpressionRuns) {
    // SQLite finds the result column of such an ORDER BY term by its text
    Database db(file_);
    for (const char* x : {"x", "yz"}) {
        const std::string k = std::string("BH & '") + x + "'";
        ResultSet rs = db.query("select " + k + " as K from HP where ID = 1 union select " + k +
                                " from HP where ID = 2 order by " + k + " desc");
        EXPECT_EQ(formatResultSet(rs), std::string("K\nABD") + x + "\nabc" + x + "\n");
    }
}

TEST_F(StatementShapeTest, SchemaChangeForgetsWhatWasTranslatedAgainstTheTable) {
    Database db(file_);
    db.execute("create table W (A int, B varchar(10))");
    db.execute("insert into W values (1, 'x')");
    EXPECT_EQ(formatResultSet(db.query("select * from W")), "A\tB\n1\tx\n");
    db.execute("drop table W");
    db.execute("create table W (A int, C datetime)");
    db.execute("insert into W values (2, '2024-1-5')");
    ResultSet rs = db.query("select * from W");
    ASSERT_EQ(rs.columns.size(), 2u);
    EXPECT_EQ(rs.columns[1].name, "C");
    EXPECT_EQ(rs.columns[1].kind, FieldKind::DateTime);
    EXPECT_EQ(formatResultSet(rs), "A\tC\n2\t2024-01-05\n");
    // a select into reads back with the new table's kinds
    db.execute("select ID, RQ into W2 from Inv_ItemList where ID = 1");
    EXPECT_EQ(formatResultSet(db.query("select * from W2")), "ID\tRQ\n1\t2024-01-05\n");
    db.execute("drop table W2");
    EXPECT_THROW(db.query("select * from W2"), DbError);
}

TEST_F(StatementShapeTest, OpenCursorsOfOneShapeEachKeepTheirRows) {
    Database db(file_);
    auto a = db.openCursor("select ID from Inv_ItemList where HPID = 1 order by ID");
    auto b = db.openCursor("select ID from Inv_ItemList where HPID = 2 order by ID");
    Row row;
    std::string seen;
    while (a->next(row)) {
        seen += std::to_string(row[0].asInteger());
        if (b->next(row)) seen += "/" + std::to_string(row[0].asInteger());
        seen += " ";
    }
    EXPECT_EQ(seen, "1/4 2/5 3 ");
    a.reset();
    EXPECT_EQ(formatResultSet(db.query("select ID from Inv_ItemList where HPID = 2 order by ID")), "ID\n4\n5\n");
    // a cursor outliving its database is finalized when it goes
    auto late = std::make_unique<Database>(file_);
    auto c = late->openCursor("select ID from HP where ID > 1");
    late.reset();
    c.reset();
}

TEST_F(StatementShapeTest, BatchOfOneShapeWritesEveryRow) {
    Database db(file_);
    db.begin();
    for (int i = 0; i < 300; ++i)
        db.execute("insert into DOC(ID, DJBH, RQ) values (" + std::to_string(100 + i) + ", 'D" + std::to_string(i) +
                   "', '2024-02-" + std::to_string(1 + i % 28) + "')");
    db.commit();
    EXPECT_EQ(formatResultSet(db.query("select count(*) as n, sum(ID) as s, max(RQ) as m from DOC where ID >= 100")),
              "n\ts\tm\n300\t74850\t2024-02-28\n");
    EXPECT_EQ(formatResultSet(db.query("select DJBH, RQ from DOC where ID = 129")), "DJBH\tRQ\nD29\t2024-02-02\n");
}

}  // namespace
}  // namespace qz::db

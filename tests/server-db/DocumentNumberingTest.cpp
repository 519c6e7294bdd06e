// Account sets made by an earlier build (12-character numbers, 32-bit IDs on PostgreSQL, no index
// on the headers' DJBH and RQ) are upgraded once on opening, on both engines: a number of a
// month's 100,000th document fits, its ID fits, the rows stay, and the save's number check reads
// the index instead of the whole header table.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>

#include "server/db/Database.h"
#include "server/db/PgLink.h"
#include "server/db/PgNumberMove.h"
#include "server/schema/DocumentNumbering.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"

namespace {

using qz::Value;
using qz::db::Database;

constexpr const char* kHeaders[] = {"CGSHZB", "XSKDZB", "CGFKZB", "LLZB", "KCPDZB"};
constexpr const char* kLines[] = {"CGSH", "XSKD", "CGFK"};

std::string scalar(sqlite3* h, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(st, sqlite3_column_count(st) - 1))
                out += std::string(reinterpret_cast<const char*>(t)) + "\n";
    }
    sqlite3_finalize(st);
    return out;
}

// The set as an earlier build made it: the numbers' declared size back to 12 and 14, and no
// header index on DJBH or RQ.
void makeEarlierSqliteSet(const std::string& file) {
    qz::schema::createAccountSet(file);
    Database db(file);
    std::string sql = "PRAGMA writable_schema=ON;\n";
    for (const char* t : kHeaders)
        sql += std::string("UPDATE sqlite_master SET sql = replace(sql, 'DJBH            VARCHAR(20)', "
                           "'DJBH            VARCHAR(12)') WHERE name = '") + t + "';\nDROP INDEX " + t + "_List;\nDROP INDEX " +
               t + "_RQ;\n";
    for (const char* t : kLines)
        sql += std::string("UPDATE sqlite_master SET sql = replace(sql, 'DJBH            VARCHAR(20)', "
                           "'DJBH            VARCHAR(14)') WHERE name = '") + t + "';\n";
    const int version = std::stoi(scalar(db.handle(), "PRAGMA schema_version"));
    sql += "PRAGMA schema_version=" + std::to_string(version + 1) + ";\nPRAGMA writable_schema=OFF;\n";
    db.executeNative(sql);
    db.execute("insert into CGSHZB(ID,DJBH,RQ,uFlag) values (2025010001,'CS2025010001',#2025-01-05#,1)");
}

TEST(DocumentNumbering, AnEarlierSqliteSetIsUpgradedOnceAndKeepsItsRows) {
    qz::testing::TempDir dir("qznumbering");
    const std::string file = dir.file("QzData.mdb");
    makeEarlierSqliteSet(file);
    {
        Database before(file);
        ASSERT_EQ(before.table("CGSHZB")->column("DJBH")->size, 12) << "the earlier set was not made";
    }
    Database db(file);
    qz::schema::ensureDocumentNumbering(db);
    qz::schema::ensureDocumentNumbering(db);  // a second opening changes nothing
    for (const char* t : kHeaders) {
        EXPECT_EQ(db.table(t)->column("DJBH")->size, qz::schema::kNumberWidth) << t << ": a 13-character number is cut";
        for (const char* c : {"_List", "_RQ"})
            EXPECT_FALSE(scalar(db.handle(), std::string("SELECT name FROM sqlite_master WHERE type='index' AND name='") + t +
                                                 c + "'")
                             .empty())
                << t << "." << c << " is read by scanning the table";
    }
    for (const char* t : kLines) EXPECT_EQ(db.table(t)->column("DJBH")->size, qz::schema::kNumberWidth) << t;
    EXPECT_EQ(scalar(db.handle(), "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(db.query("select DJBH from CGSHZB where ID=2025010001").rows.at(0)[0].asText(), "CS2025010001");
    // The save's number check: a search of the indexes, no scan of the header table.
    const std::string plan = scalar(
        db.handle(), "EXPLAIN QUERY PLAN " + db.translate("select count(*) from CGSHZB where (ID=1 or DJBH='CS2026120001') and ID<>0"));
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
}

TEST(DocumentNumbering, AnEarlierPostgresSetTakesAHundredThousandthDocument) {
    QZ_REQUIRE_POSTGRES();
    Database db(qz::testing::newPgAccountSet("numbering_upgrade"), 10);
    // As an earlier build made it: 32-bit IDs and 12-character numbers, no header indexes.
    db.executeNative(
        "ALTER TABLE cgshzb ALTER COLUMN id TYPE integer, ALTER COLUMN djbh TYPE varchar(12) COLLATE jet;\n"
        "COMMENT ON COLUMN cgshzb.djbh IS 'DJBH|VARCHAR(12)';\n"
        "ALTER TABLE cgsh ALTER COLUMN zbid TYPE integer, ALTER COLUMN djbh TYPE varchar(14) COLLATE jet;\n"
        "COMMENT ON COLUMN cgsh.djbh IS 'DJBH|VARCHAR(14)';\n"
        "DROP INDEX cgshzb_djbh_rq_idx; DROP INDEX cgshzb_rq_idx;");
    ASSERT_THROW(db.execute("insert into CGSHZB(ID,DJBH,uFlag) values (202612100000,'CS202612100000',0)"), qz::db::DbError)
        << "the earlier set was not made";
    qz::schema::ensureDocumentNumbering(db);
    EXPECT_EQ(db.table("CGSHZB")->column("DJBH")->size, qz::schema::kNumberWidth);
    EXPECT_EQ(db.table("CGSH")->column("DJBH")->size, qz::schema::kNumberWidth);
    db.execute("insert into CGSHZB(ID,DJBH,uFlag) values (202612100000,'CS202612100000',0)");
    db.execute("insert into CGSH(RECID,ZBID,HH,DJBH) values ('202612100000_1',202612100000,1,'CS202612100000')");
    const auto rs = db.query("select M.ID, D.DJBH from CGSHZB M, CGSH D where M.ID=D.ZBID and M.DJBH='CS202612100000'");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asInteger(), 202612100000);
    EXPECT_EQ(rs.rows[0][1].asText(), "CS202612100000");
}

}  // namespace

// The statements that give a new document its number just before the commit, while the month's
// counter is held: searches of the indexes, never a scan of the header or line table (after years
// of documents a scan would hold every saver of the month back).
TEST(DocumentNumbering, TakingTheNumberSearchesTheIndexes) {
    qz::testing::TempDir dir("qznumbering");
    const std::string file = (dir.path() / "QzData.mdb").string();
    qz::schema::createAccountSet(file);
    Database db(file);
    for (const std::string& sql :
         {std::string("update CGSHZB set ID=1, DJBH='CS2026120001' where ID=-5 and not exists (select T.ID from CGSHZB T "
                      "where T.ID=2026120001 or T.DJBH='CS2026120001')"),
          std::string("update CGSH set ZBID=1, DJBH='CS2026120001', RECID='2026120001_' & Mid(RECID, 4) where ZBID=-5 and "
                      "not exists (select T.RECID from CGSH T where T.ZBID=2026120001 or T.RECID in ('2026120001_1','2026120001_2'))")}) {
        const std::string plan = scalar(db.handle(), "EXPLAIN QUERY PLAN " + db.translate(sql));
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << sql << "\n" << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n" << plan;
    }
}

// The same on PostgreSQL, where the statement that takes the number is planned once for all runs
// of a connection, often while a new set's tables are still small: that plan must search the
// indexes too, or every save of a young set would read all lines of the table while it holds the
// month's counter (a new line key looked up with "= ANY (keys)" was planned as such a scan).
TEST(DocumentNumbering, TheNumberStatementSearchesTheIndexesUnderItsOnePlan) {
    QZ_REQUIRE_POSTGRES();
    qz::db::PgConnection pg(qz::testing::newPgAccountSet("numbering_plan"), 10);
    qz::db::NumberMove move;
    move.turn = "CS202612";
    move.counterRow = "CS202612";
    move.head = "CS202612";
    move.idHead = "202612";
    move.headerTable = "CGSHZB";
    move.provisionalId = -5;
    move.lineTable = "CGSH";
    move.linesHaveNumber = true;
    move.lineKey = "RECID";
    move.keys = 3;
    // A set a few minutes old: some documents, not yet analysed.
    for (const std::string& sql : {std::string("INSERT INTO cgshzb (id, djbh, uflag) SELECT 202612000 + i, 'CS' || (202612000 + i), 0 "
                                               "FROM generate_series(1, 40) i"),
                                   std::string("INSERT INTO cgsh (recid, zbid, hh) SELECT (202612000 + i / 3) || '_' || i, "
                                               "202612000 + i / 3, i FROM generate_series(1, 120) i"),
                                   std::string("SET plan_cache_mode = force_generic_plan"),
                                   "PREPARE take(text, text, text, bigint, int, int) AS " + qz::db::numberMoveStatement(move)}) {
        PGresult* r = PQexec(pg.handle(), sql.c_str());
        ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(pg.handle());
        PQclear(r);
    }
    std::string plan;
    for (const auto& line : pg.column("EXPLAIN EXECUTE take('CS202612', 'CS202612', '202612', -5, 3, 3)")) plan += line + "\n";
    for (const char* table : {"maxbillno", "cgshzb", "cgsh"})
        EXPECT_EQ(plan.find(std::string("Seq Scan on ") + table + " "), std::string::npos) << table << "\n" << plan;
    EXPECT_NE(plan.find("cgsh_recid_idx"), std::string::npos) << plan;
}

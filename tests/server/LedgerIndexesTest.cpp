// A set made before the reports' indexes gets them once when it is opened: without the ledger's
// covering index the stock reports read every ledger row from the table in index order, without
// the money documents' indexes the cash totals sort every document of every branch.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/db/LinkConfig.h"
#include "server/db/PgLink.h"
#include "server/schema/LedgerIndexes.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

std::set<std::string> reportTables() {
    std::set<std::string> out;
    for (const schema::ReportIndex& ix : schema::reportIndexes()) out.insert(ix.table);
    return out;
}

// The indexes of the report tables with their columns, "table: name(a, b) ..." in name order.
std::string sqliteIndexes(db::Database& db) {
    std::string out;
    for (const std::string& table : reportTables()) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(),
                           "SELECT il.name, group_concat(ii.name, ', ') FROM pragma_index_list(?1) il, "
                           "pragma_index_info(il.name) ii GROUP BY il.name ORDER BY il.name",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        out += table + ":";
        while (sqlite3_step(st) == SQLITE_ROW)
            out += std::string(" ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) + "(" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + ")";
        sqlite3_finalize(st);
        out += "\n";
    }
    return out;
}

// An older set: the indexes of an earlier build in place of those that replace them, and none of
// the others but the one named `kept`; a ledger row and a money document.
std::string olderSetSql(const char* kept) {
    std::string sql;
    for (const schema::ReportIndex& ix : schema::reportIndexes()) {
        if (std::string(ix.name) == kept) continue;
        sql += std::string("DROP INDEX ") + ix.name + ";";
        if (*ix.replacesName)
            sql += std::string("CREATE INDEX ") + ix.replacesName + " ON " + ix.table + " (" + ix.replacesColumns + ");";
    }
    return sql + "INSERT INTO Inv_ItemList(ID,RQ,HPID,CKID,SL,Flag) VALUES (1,'2024-01-02',5,1,3,1);"
                 "INSERT INTO CGSHZB(ID,RQ,ZHID,uFlag,XFJE) VALUES (7,'2024-01-02',2,1,40);";
}

void expectRowsKept(db::Database& db) {
    EXPECT_EQ(db.query("select sum(SL*Flag) as Q from Inv_ItemList where HPID=5").rows.at(0).at(0).asFloat(), 3);
    EXPECT_EQ(db.query("select sum(XFJE) as Q from CGSHZB where uFlag=1 and ZHID=2").rows.at(0).at(0).asFloat(), 40);
}

TEST(LedgerIndexesTest, AnOlderSetGetsTheMissingIndexesOnceAndKeepsItsRows) {
    const auto dir = std::filesystem::temp_directory_path() / ("qzledgerix." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "QzData.mdb").string();
    schema::createAccountSet(file);
    std::string current;
    {
        db::Database db(file);
        current = sqliteIndexes(db);
        // The template has each of them, on the columns the upgrade makes.
        for (const schema::ReportIndex& ix : schema::reportIndexes())
            EXPECT_NE(current.find(std::string(ix.name) + "(" + ix.columns + ")"), std::string::npos) << ix.name;
        for (const schema::ReportIndex& ix : schema::reportIndexes())
            if (*ix.replacesName) EXPECT_EQ(current.find(std::string(ix.replacesName) + "("), std::string::npos) << ix.replacesName;
        db.executeNative(olderSetSql("YHCKQK_In"));
        ASSERT_NE(sqliteIndexes(db), current);
    }
    // The second opening finds them all (and one already there is not made twice).
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        db::Database db(file);
        schema::ensureLedgerIndexes(db);
        EXPECT_EQ(sqliteIndexes(db), current);
        expectRowsKept(db);
    }
    std::filesystem::remove_all(dir);
}

std::string pgColumns(const char* columns) {
    std::string out;
    for (char ch : std::string(columns))
        if (ch != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The indexes of the report tables on PostgreSQL by their columns, "table: a,b" (and
// "table: unique a" for a unique one), sorted: the server names them itself.
std::vector<std::string> pgIndexes(const db::ConnectionParts& parts) {
    db::PgConnection c(parts, 10);
    std::vector<std::string> out;
    for (const std::string& table : reportTables()) {
        std::string t = pgColumns(table.c_str());
        for (const std::string& ix : c.column("SELECT CASE WHEN i.indisunique THEN 'unique ' ELSE '' END || array_to_string(ARRAY(SELECT "
                                              "a.attname::text FROM unnest(i.indkey::int2[]) WITH ORDINALITY k(num, n) JOIN "
                                              "pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.num ORDER BY k.n), ',') "
                                              "AS c FROM pg_index i WHERE i.indrelid = '" +
                                              t + "'::regclass ORDER BY 1"))
            out.push_back(t + ": " + ix);
    }
    return out;
}

// On PostgreSQL: a set made from the current template keeps its indexes (the check goes by
// columns, so no second one under another name); an older set with the earlier narrow indexes and
// without the money documents' indexes gets them once, the narrow ones dropped, rows kept.
TEST(LedgerIndexesTest, APostgresSetGetsTheMissingIndexesOnceByTheirColumns) {
    QZ_REQUIRE_POSTGRES();
    const db::ConnectionParts parts = qz::testing::newPgAccountSet("qz_ledger_indexes");
    const std::vector<std::string> made = pgIndexes(parts);
    for (const schema::ReportIndex& ix : schema::reportIndexes()) {
        const std::string wanted = pgColumns(ix.table) + ": " + pgColumns(ix.columns);
        EXPECT_EQ(std::count(made.begin(), made.end(), wanted), 1) << wanted;
    }
    {
        db::Database db(parts, 10);
        schema::ensureLedgerIndexes(db);
    }
    EXPECT_EQ(pgIndexes(parts), made);

    // The older set, the indexes found by their columns as PostgreSQL names them.
    std::string older = "DO $$ DECLARE x regclass; BEGIN FOR x IN SELECT i.indexrelid::regclass FROM pg_index i WHERE ", which,
                earlier;
    std::size_t dropped = 0, replaced = 0;
    for (const schema::ReportIndex& ix : schema::reportIndexes()) {
        if (std::string(ix.name) == "YHCKQK_In") continue;
        ++dropped;
        which += std::string(which.empty() ? "" : " OR ") + "(i.indrelid = '" + pgColumns(ix.table) +
                 "'::regclass AND array_to_string(ARRAY(SELECT a.attname::text FROM unnest(i.indkey::int2[]) WITH ORDINALITY "
                 "k(num, n) JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.num ORDER BY k.n), ',') = '" +
                 pgColumns(ix.columns) + "')";
        if (*ix.replacesColumns) {
            ++replaced;
            earlier += "CREATE INDEX ON " + pgColumns(ix.table) + " (" + pgColumns(ix.replacesColumns) + "); ";
        }
    }
    older += which + " LOOP EXECUTE 'DROP INDEX ' || x; END LOOP; END $$; " + earlier +
             "INSERT INTO inv_itemlist(id, rq, hpid, ckid, sl, flag) VALUES (1, '2024-01-02', 5, 1, 3, 1); "
             "INSERT INTO cgshzb(id, rq, zhid, uflag, xfje) VALUES (7, '2024-01-02', 2, 1, 40)";
    ASSERT_TRUE(qz::testing::PostgresCluster::shared().sql(older, "qz_ledger_indexes"));
    const std::vector<std::string> before = pgIndexes(parts);
    ASSERT_EQ(before.size(), made.size() - dropped + replaced);
    ASSERT_EQ(std::count(before.begin(), before.end(), "inv_itemlist: hpid,ckid,rq"), 1);
    ASSERT_EQ(std::count(before.begin(), before.end(), "fykz: zbid"), 1);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        db::Database db(parts, 10);
        schema::ensureLedgerIndexes(db);
        EXPECT_EQ(pgIndexes(parts), made);
        expectRowsKept(db);
    }
}

}  // namespace
}  // namespace qz::server::testing

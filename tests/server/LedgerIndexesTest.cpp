// A set made before the ledger's covering index gets it once when it is opened: without it the
// stock reports read every ledger row from the table in index order.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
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

// The ledger's indexes with their columns, "name(a,b)" in name order.
std::string ledgerIndexes(db::Database& db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT il.name, group_concat(ii.name) FROM pragma_index_list('Inv_ItemList') il, "
                       "pragma_index_info(il.name) ii GROUP BY il.name ORDER BY il.name",
                       -1, &st, nullptr);
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "(" +
               reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + ") ";
    sqlite3_finalize(st);
    return out;
}

TEST(LedgerIndexesTest, AnOlderSetGetsTheCoveringIndexOnceAndKeepsItsRows) {
    const auto dir = std::filesystem::temp_directory_path() / ("qzledgerix." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "QzData.mdb").string();
    schema::createAccountSet(file);
    const std::string current = "Inv_ItemList_DJBH(DJBH) Inv_ItemList_Sums(HPID,CKID,RQ,Flag,SL,DJ,CBDJ,NZK,NSL) ";
    {
        db::Database db(file);
        EXPECT_EQ(ledgerIndexes(db), current);  // the template has it
        db.executeNative("DROP INDEX Inv_ItemList_Sums; CREATE INDEX Inv_ItemList_Stock ON Inv_ItemList (HPID, CKID, RQ);"
                         "INSERT INTO Inv_ItemList(ID,RQ,HPID,CKID,SL,Flag) VALUES (1,'2024-01-02',5,1,3,1)");
    }
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        db::Database db(file);
        schema::ensureLedgerIndexes(db);
        EXPECT_EQ(ledgerIndexes(db), current);
        EXPECT_EQ(db.query("select sum(SL*Flag) as Q from Inv_ItemList where HPID=5").rows.at(0).at(0).asFloat(), 3);
    }
    std::filesystem::remove_all(dir);
}

// The ledger's indexes on PostgreSQL by their columns, "a,b" (and "unique a" for a unique one),
// sorted: the server names them itself.
std::vector<std::string> pgLedgerIndexes(const db::ConnectionParts& parts) {
    db::PgConnection c(parts, 10);
    return c.column(
        "SELECT CASE WHEN i.indisunique THEN 'unique ' ELSE '' END || array_to_string(ARRAY(SELECT a.attname::text FROM "
        "unnest(i.indkey::int2[]) WITH ORDINALITY k(num, n) JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
        "a.attnum = k.num ORDER BY k.n), ',') AS c FROM pg_index i WHERE i.indrelid = 'inv_itemlist'::regclass ORDER BY 1");
}

// On PostgreSQL: a set made from the current template keeps its one covering index (the check
// goes by columns, so no second one under another name); an older set with the narrow index gets
// the covering one in its place once, and keeps its rows.
TEST(LedgerIndexesTest, APostgresSetGetsTheCoveringIndexOnceByItsColumns) {
    QZ_REQUIRE_POSTGRES();
    const db::ConnectionParts parts = qz::testing::newPgAccountSet("qz_ledger_indexes");
    const std::string covering = "hpid,ckid,rq,flag,sl,dj,cbdj,nzk,nsl";
    const std::vector<std::string> made = pgLedgerIndexes(parts);
    ASSERT_EQ(std::count(made.begin(), made.end(), covering), 1);
    {
        db::Database db(parts, 10);
        schema::ensureLedgerIndexes(db);
    }
    EXPECT_EQ(pgLedgerIndexes(parts), made);

    ASSERT_TRUE(qz::testing::PostgresCluster::shared().sql(
        "DO $$ DECLARE x regclass; BEGIN FOR x IN SELECT indexrelid::regclass FROM pg_index WHERE indrelid = "
        "'inv_itemlist'::regclass AND indnatts = 9 LOOP EXECUTE 'DROP INDEX ' || x; END LOOP; END $$; "
        "CREATE INDEX ON inv_itemlist (hpid, ckid, rq); "
        "INSERT INTO inv_itemlist(id, rq, hpid, ckid, sl, flag) VALUES (1, '2024-01-02', 5, 1, 3, 1)",
        "qz_ledger_indexes"));
    std::vector<std::string> older = pgLedgerIndexes(parts);
    ASSERT_EQ(std::count(older.begin(), older.end(), covering), 0);
    ASSERT_EQ(std::count(older.begin(), older.end(), "hpid,ckid,rq"), 1);
    std::replace(older.begin(), older.end(), std::string("hpid,ckid,rq"), covering);
    std::sort(older.begin(), older.end());
    EXPECT_EQ(older, made);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        db::Database db(parts, 10);
        schema::ensureLedgerIndexes(db);
        EXPECT_EQ(pgLedgerIndexes(parts), made);
        EXPECT_EQ(db.query("select sum(SL*Flag) as Q from Inv_ItemList where HPID=5").rows.at(0).at(0).asFloat(), 3);
    }
}

}  // namespace
}  // namespace qz::server::testing

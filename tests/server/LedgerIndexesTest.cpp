// A set made before the ledger's covering index gets it once when it is opened: without it the
// stock reports read every ledger row from the table in index order.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "server/db/Database.h"
#include "server/schema/LedgerIndexes.h"
#include "server/schema/Template.h"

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

}  // namespace
}  // namespace qz::server::testing

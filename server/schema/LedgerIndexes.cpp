#include "server/schema/LedgerIndexes.h"

#include <sqlite3.h>

#include <string>

#include "server/db/Database.h"

namespace qz::schema {

namespace {

bool hasIndex(db::Database& db, const char* name) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1", -1, &st, nullptr) !=
        SQLITE_OK)
        throw db::DbError(sqlite3_errmsg(db.handle()));
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

}  // namespace

void ensureLedgerIndexes(db::Database& db) {
    if (db.onPostgres() || hasIndex(db, kLedgerSumsIndex)) return;
    db::Transaction tx(db);
    // Another connection may have made it while this one waited for the write lock.
    if (hasIndex(db, kLedgerSumsIndex)) return;
    db.executeNative(std::string("DROP INDEX IF EXISTS Inv_ItemList_Stock;CREATE INDEX ") + kLedgerSumsIndex +
                     " ON Inv_ItemList (HPID, CKID, RQ, Flag, SL, DJ, CBDJ, NZK, NSL);");
    tx.commit();
}

}  // namespace qz::schema

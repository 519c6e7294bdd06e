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

// PostgreSQL names the template's indexes itself, so the covering index is known by its
// columns in the catalogue: made when no index of the ledger has them (re-checked under a lock
// of this upgrade, as another connection may be making it), and the narrow (hpid, ckid, rq)
// index it replaces dropped.
std::string pgIndexColumns(const char* index) {
    return std::string("ARRAY(SELECT a.attname::text FROM unnest(") + index +
           ".indkey::int2[]) WITH ORDINALITY k(num, n) JOIN pg_attribute a ON a.attrelid = " + index +
           ".indrelid AND a.attnum = k.num ORDER BY k.n)";
}

std::string pgLedgerIndexes() {
    const std::string present = "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = ledger AND " + pgIndexColumns("i") + " = wanted)";
    return "DO $$\n"
           "DECLARE\n"
           "  wanted CONSTANT text[] := ARRAY['hpid','ckid','rq','flag','sl','dj','cbdj','nzk','nsl'];\n"
           "  ledger CONSTANT regclass := 'inv_itemlist'::regclass;\n"
           "  narrow regclass;\n"
           "BEGIN\n"
           "  IF " + present + " THEN RETURN; END IF;\n"
           "  PERFORM pg_advisory_xact_lock(hashtext('qz.inv_itemlist.sums'));\n"
           "  IF " + present + " THEN RETURN; END IF;\n"
           "  FOR narrow IN SELECT i.indexrelid::regclass FROM pg_index i WHERE i.indrelid = ledger AND NOT i.indisunique AND " +
           pgIndexColumns("i") + " = ARRAY['hpid','ckid','rq'] LOOP\n"
           "    EXECUTE 'DROP INDEX ' || narrow;\n"
           "  END LOOP;\n"
           "  CREATE INDEX ON inv_itemlist (hpid, ckid, rq, flag, sl, dj, cbdj, nzk, nsl);\n"
           "END $$;";
}

}  // namespace

void ensureLedgerIndexes(db::Database& db) {
    if (db.onPostgres()) {
        db::Transaction tx(db);
        db.executeNative(pgLedgerIndexes());
        tx.commit();
        return;
    }
    if (hasIndex(db, kLedgerSumsIndex)) return;
    db::Transaction tx(db);
    // Another connection may have made it while this one waited for the write lock.
    if (hasIndex(db, kLedgerSumsIndex)) return;
    db.executeNative(std::string("DROP INDEX IF EXISTS Inv_ItemList_Stock;CREATE INDEX ") + kLedgerSumsIndex +
                     " ON Inv_ItemList (HPID, CKID, RQ, Flag, SL, DJ, CBDJ, NZK, NSL);");
    tx.commit();
}

}  // namespace qz::schema

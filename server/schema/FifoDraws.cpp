#include "server/schema/FifoDraws.h"

#include <sqlite3.h>

#include <cctype>
#include <string>

#include "server/db/Database.h"
#include "server/schema/PgTemplate.h"

namespace qz::schema {

namespace {

const char* const kCreateTable =
    "CREATE TABLE FifoDraws (\n"
    "    IssueNo         VARCHAR(20) COLLATE JET NOT NULL,\n"
    "    IssueHH         INTEGER NOT NULL,\n"
    "    LayerNo         VARCHAR(20) COLLATE JET NOT NULL,\n"
    "    LayerHH         INTEGER NOT NULL,\n"
    "    SL              FLOAT NOT NULL\n"
    ")";
// By the layer (the hold check of its document), by the issue (its unposting).
const char* const kIndexes =
    "CREATE INDEX fifodraws_layer ON FifoDraws (LayerNo, LayerHH);\n"
    "CREATE INDEX fifodraws_issue ON FifoDraws (IssueNo)";

// Each layer's RefSL as its recorded draws add up, every other row's its SL (nothing of it is
// open), then the index of the open layers, which an issue reads alone. Its condition names no
// bill type: the server's statements bind their literals, which a partial index cannot match.
std::string openLayersSql(bool postgres) {
    const std::string update =
        std::string("UPDATE Inv_ItemList SET RefSL = CASE WHEN SL > 0 AND BillType IN ") + kFifoLayerKinds +
        " THEN COALESCE((SELECT SUM(D.SL) FROM FifoDraws D WHERE D.LayerNo = Inv_ItemList.DJBH AND D.LayerHH = Inv_ItemList.HH), 0)"
        " ELSE SL END";
    const std::string index = std::string(postgres ? "CREATE INDEX " : "CREATE INDEX IF NOT EXISTS ") + kOpenLayersIndex +
                              " ON Inv_ItemList (HPID, CKID, RQ, ID) WHERE RefSL < SL";
    return update + ";\n" + index;
}

bool sqliteHasIndex(db::Database& db, const char* name) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &st, nullptr) != SQLITE_OK)
        throw db::DbError(sqlite3_errmsg(db.handle()));
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

void ensureOpenLayers(db::Database& db) {
    if (db.onPostgres()) {
        const std::string name = [] {
            std::string n = kOpenLayersIndex;
            for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
            return n;
        }();
        db::Transaction tx(db);
        db.executeNative("DO $do$\nBEGIN\n  PERFORM pg_advisory_xact_lock(hashtext('qz.openlayers'));\n"
                         "  IF to_regclass('" + name + "') IS NOT NULL THEN RETURN; END IF;\n" +
                         pgExecuteEach(openLayersSql(true)) + "END $do$;");
        tx.commit();
        return;
    }
    if (sqliteHasIndex(db, kOpenLayersIndex)) return;
    db::Transaction tx(db);
    // Under the write lock: another connection may have made it while this one waited.
    if (!sqliteHasIndex(db, kOpenLayersIndex)) db.executeNative(openLayersSql(false));
    tx.commit();
}

}  // namespace

std::string openLayersQuery(std::size_t top) {
    return std::string("select ") + (top ? "top " + std::to_string(top) + " " : "") +
           "ID, SL-RefSL, CBDJ, DJBH, HH from Inv_ItemList where HPID=? and CKID=? and RefSL<SL and BillType in " +
           kFifoLayerKinds + " and RQ<=? order by RQ, ID";
}

void ensureFifoDraws(db::Database& db) {
    if (db.table(kFifoDrawsTable)) return ensureOpenLayers(db);
    db::Transaction tx(db);
    if (db.onPostgres()) {
        // Sets opened at once: one makes the table, the others find it made.
        db.executeNative("DO $do$\nBEGIN\n  PERFORM pg_advisory_xact_lock(hashtext('qz.fifodraws'));\n"
                         "  IF to_regclass('fifodraws') IS NOT NULL THEN RETURN; END IF;\n" +
                         pgExecuteEach(pgCreateTableSql(kFifoDrawsTable, kCreateTable) + kIndexes) + "END $do$;");
    } else {
        // Under the write lock: another connection may have made it while this one waited.
        std::string create = kCreateTable;
        create.replace(0, 12, "CREATE TABLE IF NOT EXISTS");
        std::string indexes = kIndexes;
        for (std::size_t at = indexes.find("CREATE INDEX "); at != std::string::npos; at = indexes.find("CREATE INDEX ", at + 1))
            indexes.replace(at, 13, "CREATE INDEX IF NOT EXISTS ");
        db.executeNative(create + ";\n" + indexes);
    }
    tx.commit();
    ensureOpenLayers(db);
}

}  // namespace qz::schema

#include "server/schema/FifoDraws.h"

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

}  // namespace

void ensureFifoDraws(db::Database& db) {
    if (db.table(kFifoDrawsTable)) return;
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
}

}  // namespace qz::schema

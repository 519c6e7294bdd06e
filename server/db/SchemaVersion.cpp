#include "server/db/SchemaVersion.h"

#include <sqlite3.h>

#include "server/db/Database.h"

namespace qz::db {

std::int64_t schemaVersion(Database& db) {
    if (db.onPostgres()) return -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA schema_version", -1, &st, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(db.handle()));
    // A statement that yields no row also answers -1.
    const std::int64_t version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return version;
}

}  // namespace qz::db

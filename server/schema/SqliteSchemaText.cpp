/*
 * Reads and rewrites the CREATE text SQLite keeps for a table in sqlite_master. createSqlOf
 * returns an empty text when the table is absent or the query does not prepare.
 */
#include "server/schema/SqliteSchemaText.h"

#include <sqlite3.h>

#include "server/db/Database.h"
#include "server/db/SqliteEmitter.h"

namespace qz::schema {

std::string createSqlOf(sqlite3* h, const std::string& table) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return out;
}

std::string createSqlUpdate(const std::string& table, const std::string& sql) {
    return "UPDATE sqlite_master SET sql = " + db::quoteText(sql) + " WHERE type = 'table' AND name = " + db::quoteText(table) + ";\n";
}

std::string schemaRewriteScript(db::Database& db, const std::string& updates) {
    sqlite3_stmt* st = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return "PRAGMA writable_schema=ON;\n" + updates + "PRAGMA schema_version=" + std::to_string(version + 1) +
           ";\nPRAGMA writable_schema=OFF;\n";
}

}  // namespace qz::schema

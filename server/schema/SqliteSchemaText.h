// The CREATE text SQLite keeps of a table, and the script that rewrites it in place: a declared
// type or size lives only in that text, so an upgrade changes the text and moves the schema
// version on, so that every connection reads it again.
#pragma once

#include <string>

struct sqlite3;

namespace qz::db {
class Database;
}

namespace qz::schema {

std::string createSqlOf(sqlite3* h, const std::string& table);

// One statement of the rewrite: `table`'s CREATE text becomes `sql`.
std::string createSqlUpdate(const std::string& table, const std::string& sql);

// The updates wrapped so that SQLite takes them: writable schema, then the next schema version.
std::string schemaRewriteScript(db::Database& db, const std::string& updates);

}  // namespace qz::schema

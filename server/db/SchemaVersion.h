// What tells one state of an account set's schema from another.
#pragma once

#include <cstdint>

namespace qz::db {

class Database;

// SQLite's schema cookie, which every change of a table, index or trigger raises; -1 on
// PostgreSQL.
std::int64_t schemaVersion(Database& db);

}  // namespace qz::db

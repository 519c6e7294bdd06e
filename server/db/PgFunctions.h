// What an account-set database on PostgreSQL needs besides its tables: the collation of text
// columns, the domains that keep the field kinds, and the Jet functions the translator calls
// (the same names and meanings as those registered on SQLite, SqlFunctions.h).
#pragma once

#include <string_view>

namespace qz::db {

// SQL text, several statements; run once on a new database. Idempotent.
std::string_view postgresJetLibrary();

}  // namespace qz::db

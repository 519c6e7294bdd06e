// The SQL dialects the translator writes, and what differs between them. One emitter
// (SqliteEmitter.cpp) writes both from the same resolved tree; where PostgreSQL needs another form
// it asks this table or the hooks of PgDialect.h.
#pragma once

#include <string>
#include <string_view>

namespace qz::db {

enum class SqlDialect : unsigned char { Sqlite, Postgres };

// A function of the SQLite form that PostgreSQL names or writes otherwise; nullptr when the
// SQLite name serves both.
struct FunctionRename {
    const char* sqlite;
    const char* postgres;
};
const char* postgresFunctionName(std::string_view sqliteName);

// Identifier as the dialect reads it. SQLite keeps the case and quotes only where needed;
// PostgreSQL gets the name folded to lower case (as it folds unquoted names), quoted only where
// it is a reserved word or not plain, so that every statement names a table or column alike.
std::string quoteIdentFor(SqlDialect d, const std::string& name);

// The column type of PostgreSQL for a SQLite declared type of the account-set schema (TypeMap.h):
// domains that keep the field kind ("jet_memo", "jet_boolean", "jet_currency", "jet_date", ...).
std::string postgresColumnType(std::string_view sqliteDeclared, bool autoIncrement);

}  // namespace qz::db

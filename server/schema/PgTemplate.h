// An account set on PostgreSQL, made from the same source as the SQLite template: the SQLite
// account set is built in a temporary file, then its tables (names, declared kinds, defaults,
// NOT NULL, unique keys and indexes) and rows are written into the PostgreSQL database.
#pragma once

#include <string>

#include "server/db/Database.h"

namespace qz::schema {

// Fills an empty PostgreSQL database (db.onPostgres()) with the account set's tables, the Jet
// function library and the first rows, in one transaction. Fails (qz::db::DbError) when the
// database holds a table of the account set already; nothing is left half made.
void createPgAccountSet(db::Database& pg);

// Brings the Jet function library of a set made by an earlier build to this build's (the
// functions are replaced; the data is not touched). Nothing on SQLite.
void ensurePgJetLibrary(db::Database& db);

// The PostgreSQL statements (joined by ";\n") that make the table `table` as the SQLite statement
// `sqliteCreate` defines it, as an account set's tables are made: declared kinds kept in comments.
std::string pgCreateTableSql(const std::string& table, const std::string& sqliteCreate);

// Each statement of a script joined by ";\n" as an EXECUTE of a PL/pgSQL block.
std::string pgExecuteEach(const std::string& script);

}  // namespace qz::schema

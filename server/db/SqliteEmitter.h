// Resolved syntax tree -> SQLite text. Jet's meanings are kept: text "+" concatenates, "/"
// divides in floating point, dates compare and add as day numbers do, iif/switch/isnull become
// CASE and IS NULL, TOP n keeps the rows tied with the last one, Jet-only functions call the
// functions we register on the connection.
#pragma once

#include <string>
#include <vector>

#include "server/db/JetAst.h"
#include "server/db/JetResolver.h"

namespace qz::db {

struct EmittedStatement {
    std::vector<std::string> sql;        // one statement, or two for SELECT ... INTO
    std::vector<FieldKind> paramKinds;   // per parameter: the kind of what it is compared with
    bool changesSchema = false;
};

EmittedStatement emitSqlite(const Statement& st, const JetResolver& resolver);

// Identifier as SQLite reads it: bare when plain, else in double quotes.
std::string quoteIdent(const std::string& name);
std::string quoteText(const std::string& text);

}  // namespace qz::db

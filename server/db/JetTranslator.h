// One Jet statement -> SQLite: parse, normalise, resolve names and kinds, emit.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/Database.h"
#include "server/db/JetResolver.h"

namespace qz::db {

struct Translation {
    std::vector<std::string> sql;          // statements to run in order
    bool returnsRows = false;
    std::vector<ResultColumn> columns;     // of a select
    std::vector<FieldKind> paramKinds;     // per parameter
    bool changesSchema = false;
};

// Throws TranslateError; nothing half-translated comes out.
std::shared_ptr<const Translation> translateJet(std::string_view jetSql, const TableLookup& lookup);

}  // namespace qz::db

namespace qz::db {

// The table named first after FROM in a select (parentheses, aliases and the alias-join form
// skipped; inside a derived table its own first table); empty when there is none or the text
// does not parse.
std::string firstTableAfterFrom(std::string_view jetSql);

}  // namespace qz::db

// One Jet statement -> SQLite: parse, normalise, resolve names and kinds, emit.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/db/JetResolver.h"
#include "server/db/SqliteEmitter.h"

namespace qz::db {

struct Translation {
    std::vector<std::string> sql;          // statements to run in order
    bool returnsRows = false;
    std::vector<ResultColumn> columns;     // of a select
    std::vector<FieldKind> paramKinds;     // per parameter
    bool changesSchema = false;
    std::string changedTable;              // the table it creates or drops, when changesSchema
    std::vector<std::string> tables;       // every name looked up as a table, lower case

    // Of a translation with lifted literals (translateShape): the statement's own parameters come
    // first, then one per entry of literalBindings.
    int paramCount = 0;
    std::vector<LiteralBinding> literalBindings;
    std::vector<LiteralPin> literalPins;   // per literal: what of its value the translation read
};

// Throws TranslateError; nothing half-translated comes out. Literals are written in place.
std::shared_ptr<const Translation> translateJet(std::string_view jetSql, const TableLookup& lookup);
// The same in another dialect (literals in place).
std::shared_ptr<const Translation> translateJet(std::string_view jetSql, const TableLookup& lookup, SqlDialect dialect);

// The translation of a lexed statement's shape: literals become parameters wherever the
// translation does not depend on their value. It serves every statement of that shape whose
// literals agree with this one where literalPins say so.
std::shared_ptr<const Translation> translateShape(const LexedStatement& lexed, const TableLookup& lookup);

}  // namespace qz::db

namespace qz::db {

// The table named first after FROM in a select (parentheses, aliases and the alias-join form
// skipped; inside a derived table its own first table); empty when there is none or the text
// does not parse.
std::string firstTableAfterFrom(std::string_view jetSql);

}  // namespace qz::db

// Which tables one Jet statement reads and which it writes, taken from its syntax tree (never
// from the text): every FROM and JOIN item, derived table, subquery (IN, EXISTS, scalar, in any
// clause), UNION branch and INSERT ... SELECT source is read; the target of INSERT, UPDATE,
// DELETE, SELECT ... INTO, CREATE TABLE and DROP TABLE is written. Names come as the statement
// writes them, brackets removed; compare them ignoring case (identEquals).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/db/JetAst.h"

namespace qz::db {

struct TableAccess {
    std::vector<std::string> reads;   // each name once
    std::vector<std::string> writes;  // each name once
    std::vector<std::string> defines;  // created or dropped (CREATE TABLE, DROP TABLE, SELECT ... INTO); also in writes
    // What may take rows (or a row's key) away from a table that others name: the target of a
    // DELETE, and the target of an UPDATE with the columns it sets.
    std::string deletesFrom;
    std::string updates;
    std::vector<std::string> updatedColumns;

    bool readsFrom(std::string_view table) const;
    bool writesTo(std::string_view table) const;
    bool touches(std::string_view table) const { return readsFrom(table) || writesTo(table); }
    // Whether rows of `table`, or their `key`, may be gone after the statement.
    bool mayRemoveKeys(std::string_view table, std::string_view key) const;
};

// Of a parsed (and normalised) statement.
TableAccess tableAccessOf(const Statement& st);
// Parses and normalises the text first; throws TranslateError when it does not parse.
TableAccess tableAccessOf(std::string_view jetSql);

}  // namespace qz::db

// Resolved syntax tree -> SQLite text. Jet's meanings are kept: text "+" concatenates, "/"
// divides in floating point, dates compare and add as day numbers do, iif/switch/isnull become
// CASE and IS NULL, TOP n keeps the rows tied with the last one, Jet-only functions call the
// functions we register on the connection.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Value.h"

#include "server/db/JetAst.h"
#include "server/db/JetResolver.h"
#include "server/db/SqlDialect.h"

namespace qz::db {

// How a literal written as a parameter is converted before it is bound: as the emitter converts
// it when it writes the literal in place (a text or number stored in or compared with a date, a
// number stored in a boolean).
enum class LiteralConversion : unsigned char { None, Date, Boolean };

struct LiteralBinding {
    int literal = -1;  // index among the statement's lifted literals
    LiteralConversion conversion = LiteralConversion::None;
    FieldKind kind = FieldKind::Unknown;  // the date kind of a Date conversion
};

struct EmittedStatement {
    std::vector<std::string> sql;        // one statement, or two for SELECT ... INTO
    std::vector<FieldKind> paramKinds;   // per parameter: the kind of what it is compared with
    bool changesSchema = false;
    // With lifted literals: parameter paramCount + 1 + i binds literalBindings[i].
    std::vector<LiteralBinding> literalBindings;
    std::vector<LiteralPin> literalPins;  // the statement's pins and those the emitter added
    // PostgreSQL: the result names of a select as the schema or the statement writes them (it
    // folds unquoted names to lower case); empty for an unexpanded star.
    std::vector<std::string> columnNames;
};

// Writes literals in place; with liftLiterals, every literal of the lexed statement whose value
// the translation does not depend on (st.literalPins) becomes a parameter.
EmittedStatement emitSqlite(const Statement& st, const JetResolver& resolver, bool liftLiterals = false);
// The same in either dialect: one emitter, PostgreSQL's differences written where they arise.
EmittedStatement emitStatement(const Statement& st, const JetResolver& resolver, SqlDialect dialect,
                               bool liftLiterals = false);

// The value a lifted literal binds as (kind: Number, String or Date; text: the number as
// written, the text, the canonical date), converted as the emitter converts it in place. Throws
// the emitter's TranslateError for a text that is no date; nullopt when this value would have been
// written in a form other than a parameter (a number that does not read as a day serial).
std::optional<Value> boundLiteral(Expr::Kind kind, const std::string& text, std::size_t pos,
                                  const LiteralBinding& binding);

// Identifier as SQLite reads it: bare when plain, else in double quotes.
std::string quoteIdent(const std::string& name);
std::string quoteText(const std::string& text);

}  // namespace qz::db

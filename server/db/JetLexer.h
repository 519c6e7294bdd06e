// Jet SQL text -> tokens. Strings in '...' or "..." (Jet reads both as text), #...# date
// literals, [bracketed] and plain identifiers (Chinese letters included), numbers, X'..' blobs,
// parameters (? and :name) and operators. Positions are byte offsets into the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::db {

enum class Tok {
    End,
    Ident,      // plain identifier or keyword; text as written
    QuotedIdent,  // [name]
    String,     // text already unescaped
    Number,
    Date,       // contents between the # marks
    BlobLit,    // hex digits
    Param,      // "?" or ":name"
    Op,         // = <> < <= > >= + - * / \ ^ & ( ) , . ;
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    std::size_t pos = 0;
    int literal = -1;  // index among the lifted literals (lexStatement), else -1
};

// Throws TranslateError on an unterminated string, date or bracket, and on a text longer than
// kMaxStatementBytes.
std::vector<Token> lexJet(std::string_view sql);

// A statement's tokens with its literals lifted out: text, number and date literals become
// numbered slots whose values are bound at run time, so that statements that differ only in
// them share one shape (and one translation and prepared statement). The shape keeps each
// literal's class, which the translation's typing reads: text, a short whole number (typed as an
// integer), another number, a date, a date with a time. A literal that cannot be bound as it
// stands (a whole number beyond 64 bits, a date that does not read as one) stays in the shape.
struct LexedStatement {
    struct Literal {
        std::size_t token;  // index into tokens
        std::string date;   // a date literal's canonical text
    };
    std::vector<Token> tokens;
    std::vector<Literal> literals;
    std::string shape;

    // The value a literal stands for: the text, the number as written, the canonical date.
    const std::string& valueText(std::size_t literal) const;
    std::size_t position(std::size_t literal) const { return tokens[literals[literal].token].pos; }
    Tok kind(std::size_t literal) const { return tokens[literals[literal].token].kind; }
};

LexedStatement lexStatement(std::string_view sql);

// The canonical text of the body of a #...# literal: "yyyy-mm-dd[ hh:nn[:ss]]", "yyyy/mm/dd" or
// the US form "m/d/yyyy[ time]".
std::optional<std::string> jetDateLiteral(const std::string& body);

bool identEquals(std::string_view a, std::string_view b);  // ASCII case-insensitive

}  // namespace qz::db

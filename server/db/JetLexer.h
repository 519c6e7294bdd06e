// Jet SQL text -> tokens. Strings in '...' or "..." (Jet reads both as text), #...# date
// literals, [bracketed] and plain identifiers (Chinese letters included), numbers, X'..' blobs,
// parameters (? and :name) and operators. Positions are byte offsets into the text.
#pragma once

#include <cstddef>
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
};

// Throws TranslateError on an unterminated string, date or bracket.
std::vector<Token> lexJet(std::string_view sql);

bool identEquals(std::string_view a, std::string_view b);  // ASCII case-insensitive

}  // namespace qz::db

// Pieces of SQL made from values: quoted texts, LIKE patterns that match a text literally, and
// numbers written with "." whatever the locale. Every statement composed from typed, imported or
// stored text takes its values through these helpers.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace qz::client {

// A text that cannot stand in SQL where a number is expected.
class SqlValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// 'text' with every single quote doubled.
QString sqlQuote(const QString& text);
// The quoted texts joined by ",", for "in (...)".
QString sqlQuoteList(const QStringList& texts);

// The LIKE escape character used by sqlLike and sqlLikeEscape.
inline constexpr char16_t kLikeEscape = u'\\';
// The text with the LIKE wildcards "%" and "_" and the escape character itself escaped.
QString sqlLikeEscape(const QString& text);

enum class LikeMatch { Contains, StartsWith, EndsWith, Exact };
// The operand of LIKE matching the text literally, with its escape clause:
// sqlLike("50%", Contains) gives '%50\%%' escape '\'.
QString sqlLike(const QString& text, LikeMatch match = LikeMatch::Contains);

// Numbers: "." as decimal separator, no grouping, the shortest text that reads back the same.
QString sqlNumber(double value);
QString sqlNumber(std::int64_t value);
inline QString sqlNumber(int value) { return sqlNumber(std::int64_t{value}); }
// A number given as text (a key typed or read from a control): blanks trimmed, rewritten in the
// form above. Raises SqlValueError when the text is not a plain number.
QString sqlNumberText(const QString& text);
// A list of number texts joined by ",", each checked as above.
QString sqlNumberList(const QStringList& texts);

}  // namespace qz::client

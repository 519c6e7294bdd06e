/*
 * Turns Jet SQL text into tokens, then into a statement whose literals are lifted into numbered
 * slots. lexJet scans the bytes once from left to right and records each token with its byte
 * offset, ending with an End token. lexStatement runs lexJet, classes each text, number and date
 * token, and either lifts it as a literal or writes the token's kind, length and text into the
 * shape. The shape is the same for statements that differ only in lifted values. Every syntax
 * fault throws TranslateError carrying the offset.
 */
#include "server/db/JetLexer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "common/DateTime.h"
#include "server/db/Database.h"
#include "server/db/JetAst.h"

namespace qz::db {

namespace {

// Every byte from 0x80 up starts or continues an identifier, so each byte of a multibyte UTF-8
// letter counts as a letter; digits and '$' may only continue one.
bool isIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isIdentChar(unsigned char c) { return isIdentStart(c) || (c >= '0' && c <= '9') || c == '$'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `pos` is a 0-based byte offset; the message shows it counted from 1.
[[noreturn]] void fail(const std::string& what, std::size_t pos) {
    throw TranslateError("SQL 语句第 " + std::to_string(pos + 1) + " 个字符处有语法错误：" + what, pos);
}

}  // namespace

// Only a-z are raised to upper case, so any byte outside ASCII letters must match exactly.
bool identEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Canonical forms are tried first. Otherwise "3/14/2024 10:30" reads m=3, d=14, y=2024, and %n
// stores the bytes used, giving "2024-3-14 10:30" for canonicalizeDateText to accept or refuse.
std::optional<std::string> jetDateLiteral(const std::string& body) {
    if (auto c = canonicalizeDateText(body)) return c;
    // US month/day/year
    int m = 0, d = 0, y = 0;
    int used = 0;
    if (std::sscanf(body.c_str(), " %d/%d/%d%n", &m, &d, &y, &used) == 3) {
        std::string text = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + body.substr(std::size_t(used));
        return canonicalizeDateText(text);
    }
    return std::nullopt;
}

std::vector<Token> lexJet(std::string_view s) {
    if (s.size() > kMaxStatementBytes)
        throw TranslateError("SQL 语句过长：超过 " + std::to_string(kMaxStatementBytes) + " 字节", 0);
    std::vector<Token> out;
    // Roughly one token per four bytes, capped at 4096 so that one long literal does not reserve a
    // huge array.
    out.reserve(std::min<std::size_t>(s.size() / 4 + 2, 4096));
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Every byte up to and including the blank, newlines and control bytes among them, only
        // separates tokens.
        if (c <= ' ') { ++i; continue; }
        const std::size_t start = i;
        // Checked before each token, so the vector never holds more than kMaxStatementTokens
        // tokens plus the final End.
        if (out.size() >= kMaxStatementTokens)
            throw TranslateError("SQL 语句过长：超过 " + std::to_string(kMaxStatementTokens) + " 个词", start);
        // The closing quote must match the opening one, and a doubled quote stands for one:
        // 'it''s' gives it's.
        if (c == '\'' || c == '"') {
            const char q = char(c);
            std::string text;
            ++i;
            for (;;) {
                if (i >= n) fail("文字缺少结尾的引号", start);
                if (s[i] == q) {
                    if (i + 1 < n && s[i + 1] == q) { text += q; i += 2; continue; }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.push_back({Tok::String, std::move(text), start});
        } else if (c == '#') {
            // The body is kept raw with no escapes; lexStatement decides whether it reads as a
            // date.
            std::size_t end = s.find('#', i + 1);
            if (end == std::string_view::npos) fail("日期缺少结尾的 #", start);
            out.push_back({Tok::Date, std::string(s.substr(i + 1, end - i - 1)), start});
            i = end + 1;
        } else if (c == '[') {
            std::size_t end = s.find(']', i + 1);
            if (end == std::string_view::npos) fail("名称缺少结尾的 ]", start);
            out.push_back({Tok::QuotedIdent, std::string(s.substr(i + 1, end - i - 1)), start});
            i = end + 1;
        } else if ((c == 'X' || c == 'x') && i + 1 < n && s[i + 1] == '\'') {
            std::size_t end = s.find('\'', i + 2);
            if (end == std::string_view::npos) fail("二进制常量缺少结尾的引号", start);
            std::string hex(s.substr(i + 2, end - i - 2));
            for (char h : hex)
                if (!std::isxdigit(static_cast<unsigned char>(h))) fail("二进制常量无效", start);
            if (hex.size() % 2) fail("二进制常量无效", start);
            out.push_back({Tok::BlobLit, std::move(hex), start});
            i = end + 1;
        } else if (isIdentStart(c)) {
            while (i < n && isIdentChar(static_cast<unsigned char>(s[i]))) ++i;
            out.push_back({Tok::Ident, std::string(s.substr(start, i - start)), start});
        } else if (isDigit(char(c)) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            while (i < n && isDigit(s[i])) ++i;
            if (i < n && s[i] == '.') {
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i])) ++i;
                }
            }
            out.push_back({Tok::Number, std::string(s.substr(start, i - start)), start});
        } else if (c == '?') {
            out.push_back({Tok::Param, "?", start});
            ++i;
        } else if (c == ':' && i + 1 < n && isIdentStart(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
            while (i < n && isIdentChar(static_cast<unsigned char>(s[i]))) ++i;
            out.push_back({Tok::Param, std::string(s.substr(start, i - start)), start});
        } else {
            std::string op(1, char(c));
            if (i + 1 < n) {
                char d = s[i + 1];
                if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') || (c == '!' && d == '=') ||
                    (c == '|' && d == '|'))
                    op += d;
            }
            // '!' and '|' are listed only so that "!=" and "||" get through; on their own they are
            // refused, as '%' always is.
            static const std::string_view kOps = "=<>+-*/\\^&(),.;|!%";
            if (kOps.find(char(c)) == std::string_view::npos) fail(std::string("不能识别的字符“") + char(c) + "”", start);
            if (op == "!" || op == "|" || op == "%") fail("不能识别的字符“" + op + "”", start);
            if (op == "!=") op = "<>";
            i += op.size();
            out.push_back({Tok::Op, std::move(op), start});
        }
    }
    // The End token sits at the text's length, so a reader can always look one token past the last
    // real one.
    out.push_back({Tok::End, "", n});
    return out;
}

namespace {

// A whole number as SQLite reads it: within 64 bits, else it would become a floating number.
bool fitsInt64(std::string_view digits) {
    std::size_t i = 0;
    while (i + 1 < digits.size() && digits[i] == '0') ++i;
    // Leading zeros are dropped but one digit is kept, so "000" compares as "0". Digit strings of
    // equal length compare lexically in the same order as their values.
    digits.remove_prefix(i);
    constexpr std::string_view kMax = "9223372036854775807";
    return digits.size() < kMax.size() || (digits.size() == kMax.size() && digits <= kMax);
}

void appendShapeText(std::string& shape, char kind, std::string_view text) {
    shape += kind;
    std::size_t n = text.size();
    // The length is stored as 7-bit groups, low first, with the high bit set on every group but
    // the last: 300 gives 0xAC, 0x02.
    do {  // length first, so that no text can run into the next token
        shape += char((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
        n >>= 7;
    } while (n);
    shape += text;
}

}  // namespace

// A date gives the canonical text stored with the literal. A string gives its unescaped text and a
// number its text as written. The index is not checked.
const std::string& LexedStatement::valueText(std::size_t literal) const {
    const Literal& l = literals[literal];
    return tokens[l.token].kind == Tok::Date ? l.date : tokens[l.token].text;
}

LexedStatement lexStatement(std::string_view sql) {
    LexedStatement out;
    out.tokens = lexJet(sql);
    out.shape.reserve(sql.size());
    for (std::size_t i = 0; i < out.tokens.size(); ++i) {
        Token& t = out.tokens[i];
        char cls = 0;
        std::string date;
        switch (t.kind) {
        case Tok::String: cls = 'S'; break;
        case Tok::Number: {
            // A whole number has no '.', 'e' or 'E'. One beyond 64 bits stays in the shape.
            // "123456789" (9 digits) is 'I', while "1234567890" and "1.5" are 'F'.
            const bool whole = t.text.find_first_of(".eE") == std::string::npos;
            if (whole && !fitsInt64(t.text)) break;
            cls = whole && t.text.size() < 10 ? 'I' : 'F';
            break;
        }
        case Tok::Date:
            if (auto c = jetDateLiteral(t.text)) {
                date = std::move(*c);
                // Canonical text longer than the 10 characters of "yyyy-mm-dd" carries a time, so
                // it is 'T'. A body that is not a date leaves cls at 0 and stays in the shape.
                cls = date.size() > 10 ? 'T' : 'D';
            }
            break;
        default: break;
        }
        // A lifted literal puts only a marker and its class into the shape, never its value. Any
        // other token writes 'A' plus its Tok value (Ident gives 'B') and its text.
        if (cls) {
            t.literal = int(out.literals.size());
            out.literals.push_back({i, std::move(date)});
            out.shape += '\x01';
            out.shape += cls;
        } else {
            appendShapeText(out.shape, char('A' + int(t.kind)), t.text);
        }
    }
    return out;
}

}  // namespace qz::db

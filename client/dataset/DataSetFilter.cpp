// Tokenizer, recursive-descent parser and evaluator of the filter expression. Precedence from
// low to high: OR, AND, NOT, comparison (and LIKE, IS, IN), + -, * /, unary minus.
#include "client/dataset/DataSetFilter.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "client/dataset/DataSetError.h"
#include "client/dataset/DataSetValue.h"
#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/Utf8.h"

namespace qz::client {

namespace {

// Token kinds. One End token is appended after the last real token, so the parser can always peek.
enum class Tok { End, Name, Text, Number, Op, LParen, RParen, Comma };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // name, text contents, number or operator
    // Set for a name written as [name]. Such a name is never taken as a keyword, NULL, TRUE, FALSE
    // or function name.
    bool bracketed = false;
    // Byte offset into the expression, reported one-based by syntaxError.
    std::size_t pos = 0;
};

// Bytes 0x80 and above count as name characters, so UTF-8 field names need no brackets. A dot may
// appear inside a name but cannot start one.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.' || c >= 0x80; }

// Only a to z change, so UPPER and LOWER leave non-ASCII letters as they are.
std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

[[noreturn]] void syntaxError(const std::string& what, std::size_t pos) {
    throw DataSetError("Filter expression: " + what + " at position " + std::to_string(pos + 1));
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        // In quoted text a doubled quote stands for one quote, so 'it''s' gives it's. An unclosed
        // quote is reported at the opening quote's position.
        if (c == '\'') {
            t.kind = Tok::Text;
            ++i;
            for (;;) {
                if (i >= s.size()) syntaxError("unterminated text", t.pos);
                if (s[i] == '\'') {
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        t.text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
        } else if (c == '[') {
            // The name runs to the first closing bracket, so a bracketed name cannot contain ].
            // [Unit Price] gives Unit Price with the space kept.
            const auto end = s.find(']', i);
            if (end == std::string_view::npos) syntaxError("unterminated field name", i);
            t.kind = Tok::Name;
            t.bracketed = true;
            t.text = std::string(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            t.kind = Tok::Number;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) t.text += s[i++];
        } else if (isNameStart(c)) {
            t.kind = Tok::Name;
            while (i < s.size() && isNameChar(static_cast<unsigned char>(s[i]))) t.text += s[i++];
        } else if (c == '(') {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == ')') {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == ',') {
            t.kind = Tok::Comma;
            ++i;
        } else {
            t.kind = Tok::Op;
            const std::string_view two = s.substr(i, 2);
            // Two-character operators are tried first. != is stored as <>, so the parser and
            // evaluator only ever see <>.
            if (two == "<>" || two == "<=" || two == ">=" || two == "!=") {
                t.text = two == "!=" ? "<>" : std::string(two);
                i += 2;
            } else if (std::string_view("=<>+-*/").find(char(c)) != std::string_view::npos) {
                t.text = std::string(1, char(c));
                ++i;
            } else {
                // Any other character, such as ; or &, is a syntax error.
                syntaxError("unexpected character '" + std::string(1, char(c)) + "'", i);
            }
        }
        out.push_back(std::move(t));
    }
    // The End token sits at the text length, so 'unexpected end' points just past the last
    // character.
    Token end;
    end.pos = s.size();
    out.push_back(end);
    return out;
}

// Local wall-clock time, to whole seconds, as a date serial for GETDATE.
double nowSerial() {
    using namespace std::chrono;
    const auto secs = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    std::time_t t = secs;
    std::tm tm{};
    localtime_r(&t, &tm);
    CivilDateTime c{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return serialFromCivil(c);
}

// Characters of a UTF-8 text, as byte ranges.
std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        char32_t cp;
        // A byte that decode rejects becomes a one-byte range of its own, so malformed UTF-8 still
        // advances the loop.
        if (!utf8::decode(s, i, cp)) ++i;
        out.push_back(s.substr(start, i - start));
    }
    return out;
}

}  // namespace

// One node type serves the whole tree, and kind decides which members matter. Compare, Like,
// Arith, And and Or have two kids; Not, Negate and IsNull have one; In has the tested value
// followed by the list; Call has its arguments.
struct FilterExpression::Node {
    enum Kind { Literal, Field, Compare, Like, IsNull, In, And, Or, Not, Arith, Negate, Call };
    Kind kind = Literal;
    Value value;            // Literal
    // Index into the expression's field-name list. It is turned into a value at evaluation time by
    // the caller's callback.
    std::size_t field = 0;  // Field
    std::string op;         // Compare, Arith: the operator; Call: the function name (upper case)
    bool negated = false;   // NOT LIKE, IS NOT NULL, NOT IN
    std::vector<std::unique_ptr<Node>> kids;
};

namespace {

using Node = FilterExpression::Node;

// Recursive descent with one method per precedence level. Every field name met is recorded in the
// caller's names list, and the node stores its index.
class Parser {
public:
    Parser(std::vector<Token> tokens, std::vector<std::string>& names) : t_(std::move(tokens)), names_(names) {}

    std::unique_ptr<Node> parseAll() {
        auto n = orExpr();
        if (peek().kind != Tok::End) syntaxError("unexpected '" + peek().text + "'", peek().pos);
        return n;
    }

private:
    const Token& peek() const { return t_[i_]; }
    // next never moves past the End token, so reading at the end keeps returning End instead of
    // running off the vector.
    const Token& next() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    bool keyword(const char* word) const {
        const Token& t = peek();
        // Keywords match in any case but never when bracketed, so [and] is a field.
        return t.kind == Tok::Name && !t.bracketed && upperAscii(t.text) == word;
    }
    bool acceptKeyword(const char* word) {
        if (!keyword(word)) return false;
        ++i_;
        return true;
    }
    bool acceptOp(const char* op) {
        if (peek().kind == Tok::Op && peek().text == op) {
            ++i_;
            return true;
        }
        return false;
    }
    void expect(Tok kind, const char* what) {
        if (peek().kind != kind) syntaxError(std::string("expected ") + what, peek().pos);
        ++i_;
    }

    static std::unique_ptr<Node> make(Node::Kind k, std::string op = {}) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->op = std::move(op);
        return n;
    }

    // Left-associative: a OR b OR c builds Or(Or(a, b), c). andExpr, additive and term build their
    // trees the same way.
    std::unique_ptr<Node> orExpr() {
        auto left = andExpr();
        while (acceptKeyword("OR")) {
            auto n = make(Node::Or);
            n->kids.push_back(std::move(left));
            n->kids.push_back(andExpr());
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> andExpr() {
        auto left = notExpr();
        while (acceptKeyword("AND")) {
            auto n = make(Node::And);
            n->kids.push_back(std::move(left));
            n->kids.push_back(notExpr());
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> notExpr() {
        if (acceptKeyword("NOT")) {
            auto n = make(Node::Not);
            // NOT recurses into itself, so NOT NOT x parses. It binds tighter than AND, so NOT a
            // AND b is (NOT a) AND b.
            n->kids.push_back(notExpr());
            return n;
        }
        return comparison();
    }

    // At most one comparison is taken, so in a = b = c the second = is left over and parseAll
    // reports it as unexpected.
    std::unique_ptr<Node> comparison() {
        auto left = additive();
        const Token& t = peek();
        if (t.kind == Tok::Op && (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" || t.text == "<=" ||
                                  t.text == ">=")) {
            auto n = make(Node::Compare, next().text);
            n->kids.push_back(std::move(left));
            n->kids.push_back(additive());
            return n;
        }
        if (acceptKeyword("IS")) {
            auto n = make(Node::IsNull);
            n->negated = acceptKeyword("NOT");
            if (!acceptKeyword("NULL")) syntaxError("expected NULL", peek().pos);
            n->kids.push_back(std::move(left));
            return n;
        }
        bool negated = false;
        // NOT is consumed here only before LIKE or IN, so x NOT IN (1, 2) parses.
        if (keyword("NOT") && i_ + 1 < t_.size() && t_[i_ + 1].kind == Tok::Name &&
            (upperAscii(t_[i_ + 1].text) == "LIKE" || upperAscii(t_[i_ + 1].text) == "IN")) {
            ++i_;
            negated = true;
        }
        if (acceptKeyword("LIKE")) {
            auto n = make(Node::Like);
            n->negated = negated;
            n->kids.push_back(std::move(left));
            n->kids.push_back(additive());
            return n;
        }
        if (acceptKeyword("IN")) {
            auto n = make(Node::In);
            n->negated = negated;
            n->kids.push_back(std::move(left));
            expect(Tok::LParen, "'('");
            // The list needs at least one item. Items are additive expressions, so a comparison
            // inside the list must be parenthesized.
            do n->kids.push_back(additive());
            while (peek().kind == Tok::Comma && (++i_, true));
            expect(Tok::RParen, "')'");
            return n;
        }
        return left;
    }

    std::unique_ptr<Node> additive() {
        auto left = term();
        for (;;) {
            const Token& t = peek();
            if (t.kind != Tok::Op || (t.text != "+" && t.text != "-")) return left;
            auto n = make(Node::Arith, next().text);
            n->kids.push_back(std::move(left));
            n->kids.push_back(term());
            left = std::move(n);
        }
    }

    std::unique_ptr<Node> term() {
        auto left = unary();
        for (;;) {
            const Token& t = peek();
            if (t.kind != Tok::Op || (t.text != "*" && t.text != "/")) return left;
            auto n = make(Node::Arith, next().text);
            n->kids.push_back(std::move(left));
            n->kids.push_back(unary());
            left = std::move(n);
        }
    }

    std::unique_ptr<Node> unary() {
        if (acceptOp("-")) {
            auto n = make(Node::Negate);
            n->kids.push_back(unary());
            return n;
        }
        // A unary plus is accepted and dropped.
        acceptOp("+");
        return primary();
    }

    std::unique_ptr<Node> primary() {
        const Token t = next();
        switch (t.kind) {
        case Tok::LParen: {
            auto n = orExpr();
            expect(Tok::RParen, "')'");
            return n;
        }
        case Tok::Text: {
            auto n = make(Node::Literal);
            n->value = Value(t.text);
            return n;
        }
        case Tok::Number: {
            auto n = make(Node::Literal);
            // Without a dot the literal is an Integer. With a dot it is a Float and must be
            // consumed in full.
            if (t.text.find('.') == std::string::npos) {
                std::int64_t v = 0;
                auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
                // A value too large for 64 bits, such as 99999999999999999999, makes from_chars
                // fail and gives a syntax error.
                if (r.ec != std::errc{}) syntaxError("bad number", t.pos);
                n->value = Value(v);
            } else {
                double v = 0;
                auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
                if (r.ec != std::errc{} || r.ptr != t.text.data() + t.text.size()) syntaxError("bad number", t.pos);
                n->value = Value(v);
            }
            return n;
        }
        case Tok::Name: {
            const std::string word = upperAscii(t.text);
            if (!t.bracketed) {
                // NULL is a Literal whose value stays default-constructed.
                if (word == "NULL") return make(Node::Literal);
                if (word == "TRUE" || word == "FALSE") {
                    auto n = make(Node::Literal);
                    n->value = Value(word == "TRUE");
                    return n;
                }
                // An unbracketed name directly followed by ( is a function call.
                if (peek().kind == Tok::LParen) return call(word, t.pos);
                // A keyword where an operand is expected is an error, as in a AND AND b.
                for (const char* reserved : {"AND", "OR", "NOT", "LIKE", "IS", "IN"})
                    if (word == reserved) syntaxError("unexpected " + word, t.pos);
            }
            auto n = make(Node::Field);
            // Every other name, bracketed or not, is a field reference.
            n->field = fieldIndex(t.text);
            return n;
        }
        default: syntaxError(t.kind == Tok::End ? "unexpected end" : "unexpected '" + t.text + "'", t.pos);
        }
    }

    std::unique_ptr<Node> call(const std::string& name, std::size_t pos) {
        // Each known function with its minimum and maximum argument count. SUBSTRING takes 2 or 3
        // arguments, GETDATE none.
        static const std::pair<const char*, std::pair<int, int>> kFunctions[] = {
            {"UPPER", {1, 1}},  {"LOWER", {1, 1}},  {"TRIM", {1, 1}},   {"TRIMLEFT", {1, 1}}, {"TRIMRIGHT", {1, 1}},
            {"SUBSTRING", {2, 3}}, {"YEAR", {1, 1}}, {"MONTH", {1, 1}}, {"DAY", {1, 1}},     {"HOUR", {1, 1}},
            {"MINUTE", {1, 1}}, {"SECOND", {1, 1}}, {"DATE", {1, 1}},   {"TIME", {1, 1}},     {"GETDATE", {0, 0}},
        };
        const std::pair<int, int>* arity = nullptr;
        for (const auto& f : kFunctions)
            if (name == f.first) arity = &f.second;
        if (!arity) syntaxError("unknown function " + name, pos);
        auto n = make(Node::Call, name);
        expect(Tok::LParen, "'('");
        if (peek().kind != Tok::RParen) {
            // Arguments are full expressions, so comparisons and OR are allowed inside them.
            do n->kids.push_back(orExpr());
            while (peek().kind == Tok::Comma && (++i_, true));
        }
        expect(Tok::RParen, "')'");
        // Arity is checked after the closing parenthesis, and the error points at the function
        // name.
        if (int(n->kids.size()) < arity->first || int(n->kids.size()) > arity->second)
            syntaxError("wrong number of arguments to " + name, pos);
        return n;
    }

    std::size_t fieldIndex(const std::string& name) {
        // A name shares an index with an earlier one only when the byte lengths match and
        // compareJetText reports them equal. A new name is appended, so indexes follow first
        // appearance.
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i].size() == name.size() && compareJetText(names_[i], name) == 0) return i;
        names_.push_back(name);
        return names_.size() - 1;
    }

    std::vector<Token> t_;
    std::size_t i_ = 0;
    std::vector<std::string>& names_;
};

// Evaluates the tree for one record, fetching field values by index through the callback. Null
// passes through arithmetic and through functions other than GETDATE, while the logical operators
// treat null as false.
struct Evaluator {
    const std::function<Value(std::size_t)>& field;
    FilterOptions options;

    // Null, and any value whose asBoolean is false, counts as false.
    static bool truthy(const Value& v) { return !v.isNull() && v.asBoolean(); }

    Value eval(const Node& n) const {
        switch (n.kind) {
        case Node::Literal: return n.value;
        case Node::Field: return field(n.field);
        // && and || short-circuit, so the right side is not evaluated when the left one decides.
        case Node::And: return Value(truthy(eval(*n.kids[0])) && truthy(eval(*n.kids[1])));
        case Node::Or: return Value(truthy(eval(*n.kids[0])) || truthy(eval(*n.kids[1])));
        case Node::Not: return Value(!truthy(eval(*n.kids[0])));
        // Comparing with negated gives IS NULL true on null and IS NOT NULL false on null.
        case Node::IsNull: return Value(eval(*n.kids[0]).isNull() != n.negated);
        case Node::Compare: return Value(compare(n));
        case Node::Like: {
            const Value text = eval(*n.kids[0]);
            const Value pattern = eval(*n.kids[1]);
            const bool m = likeMatch(text.asText(), pattern.asText(), options.caseInsensitive);
            return Value(m != n.negated);
        }
        case Node::In: {
            const Value v = eval(*n.kids[0]);
            bool found = false;
            // Stops at the first equal item, so later items are not evaluated.
            for (std::size_t i = 1; i < n.kids.size() && !found; ++i)
                found = equal(v, eval(*n.kids[i]));
            return Value(found != n.negated);
        }
        case Node::Negate: {
            const Value v = eval(*n.kids[0]);
            // Negating null gives null. Integers stay integers; every other type is negated as a
            // float.
            if (v.isNull()) return v;
            if (v.type() == Value::Type::Integer) return Value(-v.asInteger());
            return Value(-v.asFloat());
        }
        case Node::Arith: return arith(n.op, eval(*n.kids[0]), eval(*n.kids[1]));
        case Node::Call: return call(n);
        }
        return Value();
    }

    bool equal(const Value& a, const Value& b) const {
        // Two nulls are equal, and a null equals an empty text, so x IN ('', 'a') matches a null
        // x.
        if (a.isNull() && b.isNull()) return true;
        if (a.isNull() || b.isNull()) {
            const Value& other = a.isNull() ? b : a;
            return other.type() == Value::Type::Text && other.text().empty();
        }
        return compareValues(a, b, options.caseInsensitive) == 0;
    }

    bool compare(const Node& n) const {
        const std::string& op = n.op;
        const Value left = eval(*n.kids[0]);
        const Node& rightNode = *n.kids[1];
        const Value right = eval(rightNode);
        // 'abc*' after = or <>: a starts-with match.
        if ((op == "=" || op == "<>") && !options.noPartialCompare && rightNode.kind == Node::Literal &&
            right.type() == Value::Type::Text && right.text().ends_with('*')) {
            const std::string_view prefix(right.text().data(), right.text().size() - 1);
            const bool m = textStartsWith(left.asText(), prefix, options.caseInsensitive);
            return op == "=" ? m : !m;
        }
        // A null beside a text is compared as text through compareText. A null beside any other
        // type makes = true only for two nulls, <> the reverse, and every ordering false.
        const bool leftText = left.type() == Value::Type::Text || (left.isNull() && right.type() == Value::Type::Text);
        const bool rightText = right.type() == Value::Type::Text || (right.isNull() && left.type() == Value::Type::Text);
        if ((left.isNull() || right.isNull()) && !(leftText && rightText)) {
            if (op == "=") return left.isNull() && right.isNull();
            if (op == "<>") return !(left.isNull() && right.isNull());
            return false;
        }
        const int c = leftText && rightText ? compareText(left.asText(), right.asText(), options.caseInsensitive)
                                            : compareValues(left, right, options.caseInsensitive);
        if (op == "=") return c == 0;
        if (op == "<>") return c != 0;
        if (op == "<") return c < 0;
        if (op == ">") return c > 0;
        if (op == "<=") return c <= 0;
        return c >= 0;
    }

    static Value arith(const std::string& op, const Value& a, const Value& b) {
        // Any null operand gives null.
        if (a.isNull() || b.isNull()) return Value();
        using T = Value::Type;
        // + with a text operand joins the asText forms of both sides.
        if (op == "+" && (a.type() == T::Text || b.type() == T::Text)) return Value(a.asText() + b.asText());
        // Adding to a date adds serials, and a date minus a non-date subtracts from the serial.
        // Other cases fall through to float arithmetic, so a date minus a date gives a plain
        // number.
        if (a.type() == T::DateTime || b.type() == T::DateTime) {
            if (op == "+") return Value(DateTime{a.asFloat() + b.asFloat()});
            if (op == "-" && a.type() == T::DateTime && b.type() != T::DateTime) return Value(DateTime{a.asFloat() - b.asFloat()});
        }
        // Two integers stay integer for +, - and *. Division always uses doubles, so 7 / 2 gives
        // 3.5.
        if (a.type() == T::Integer && b.type() == T::Integer && op != "/") {
            const std::int64_t x = a.asInteger(), y = b.asInteger();
            return Value(op == "+" ? x + y : op == "-" ? x - y : x * y);
        }
        const double x = a.asFloat(), y = b.asFloat();
        if (op == "+") return Value(x + y);
        if (op == "-") return Value(x - y);
        if (op == "*") return Value(x * y);
        // Division by zero gives null, not infinity.
        if (y == 0) return Value();
        return Value(x / y);
    }

    Value call(const Node& n) const {
        const std::string& f = n.op;
        // Handled before kids[0] is read, because GETDATE has no arguments.
        if (f == "GETDATE") return Value(DateTime{nowSerial()});
        const Value a = eval(*n.kids[0]);
        // Every other function returns null for a null first argument.
        if (a.isNull()) return a;
        if (f == "UPPER") return Value(upperAscii(a.asText()));
        if (f == "LOWER") return Value(lowerAscii(a.asText()));
        if (f == "TRIM" || f == "TRIMLEFT" || f == "TRIMRIGHT") {
            const std::string text = a.asText();
            std::string_view s = text;
            // Only spaces are trimmed, not tabs or line breaks.
            if (f != "TRIMRIGHT")
                while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            if (f != "TRIMLEFT")
                while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            return Value(std::string(s));
        }
        if (f == "SUBSTRING") {
            const auto chars = characters(a.asText());
            // Counts characters from 1. A start below 1 is raised to 1 without shortening the
            // count, so SUBSTRING('abcdef', 0, 2) gives ab. Without a count the rest of the text
            // is taken, and a count of zero or less gives empty text.
            const std::int64_t from = std::max<std::int64_t>(1, eval(*n.kids[1]).asInteger());
            std::int64_t count = n.kids.size() > 2 ? eval(*n.kids[2]).asInteger() : std::int64_t(chars.size());
            std::string out;
            for (std::int64_t i = from - 1; i < std::int64_t(chars.size()) && count > 0; ++i, --count)
                out += chars[std::size_t(i)];
            return Value(std::move(out));
        }
        // The date and time parts are taken from the serial through civilFromSerial.
        const double serial = a.asDateSerial();
        const CivilDateTime c = civilFromSerial(serial);
        if (f == "YEAR") return Value(std::int64_t{c.year});
        if (f == "MONTH") return Value(std::int64_t{c.month});
        if (f == "DAY") return Value(std::int64_t{c.day});
        if (f == "HOUR") return Value(std::int64_t{c.hour});
        if (f == "MINUTE") return Value(std::int64_t{c.minute});
        if (f == "SECOND") return Value(std::int64_t{c.second});
        // DATE drops the fraction of the serial. TIME keeps only the fraction, as an absolute
        // value, so a serial of -1.25 gives 0.25.
        if (f == "DATE") return Value(DateTime{std::trunc(serial)});
        if (f == "TIME") return Value(DateTime{std::fabs(serial - std::trunc(serial))});
        return Value();
    }
};

// Matches characters against a LIKE pattern in which % stands for any run, including none, and _
// for exactly one character. A run of % counts as one, and a trailing % matches whatever is left.
// Otherwise every split point from ti to the end is tried: for abc against a%c, a matches, k=1
// fails on b against c, and k=2 matches c.
bool likeFrom(const std::vector<std::string_view>& text, std::size_t ti, const std::vector<std::string_view>& pat,
              std::size_t pi, bool ci) {
    while (pi < pat.size()) {
        if (pat[pi] == "%") {
            while (pi < pat.size() && pat[pi] == "%") ++pi;
            if (pi == pat.size()) return true;
            for (std::size_t k = ti; k <= text.size(); ++k)
                if (likeFrom(text, k, pat, pi, ci)) return true;
            return false;
        }
        if (ti >= text.size()) return false;
        if (pat[pi] != "_") {
            // Case-insensitive matching compares single characters with compareJetText. Otherwise
            // the bytes must be identical.
            const bool same = ci ? compareJetText(text[ti], pat[pi]) == 0 : text[ti] == pat[pi];
            if (!same) return false;
        }
        ++ti;
        ++pi;
    }
    // The pattern is used up, so the match holds only if the text is used up too.
    return ti == text.size();
}

}  // namespace

bool likeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive) {
    // Both sides are split into UTF-8 characters first, so _ matches one character rather than one
    // byte.
    return likeFrom(characters(text), 0, characters(pattern), 0, caseInsensitive);
}

FilterExpression::FilterExpression(std::string_view text) {
    // A syntax error throws DataSetError from the constructor. names_ receives each field name in
    // order of first use.
    Parser p(tokenize(text), names_);
    root_ = p.parseAll();
}

FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

// field maps an index of the names list to that field's value in the record being tested. The
// result goes through truthy, so a null result counts as no match.
bool FilterExpression::matches(const std::function<Value(std::size_t)>& field, FilterOptions options) const {
    Evaluator e{field, options};
    return Evaluator::truthy(e.eval(*root_));
}

}  // namespace qz::client

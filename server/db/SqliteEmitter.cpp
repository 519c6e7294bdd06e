/*
 * Turns a resolved Jet statement tree into SQL text for SQLite or PostgreSQL. Emitter walks
 * expressions, FROM items and selects recursively, asking the dialect for identifier quoting,
 * function names, collation and truth values. While it walks it records the kinds of parameters,
 * which literals became extra placeholders (bindings) and which are pinned to their values, and on
 * PostgreSQL the result names of the outermost select. emitStatement builds one Emitter per
 * statement, writes one or more SQL texts by statement kind and then collects those records;
 * boundLiteral later makes the value bound for a lifted literal with the same conversion the
 * inline form would have used.
 */
#include "server/db/SqliteEmitter.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "common/DateTime.h"
#include "common/NumberText.h"
#include "server/db/Database.h"
#include "server/db/JetFunctions.h"
#include "server/db/JetLexer.h"
#include "server/db/SqlDialect.h"

namespace qz::db {

// A name stays bare only when it is letters, digits and underscores, does not start with a digit
// and is no SQLite keyword; "my col" becomes "\"my col\"" and ORDER becomes "\"ORDER\"".
std::string quoteIdent(const std::string& name) {
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_')) plain = false;
    if (plain && sqlite3_keyword_check(name.data(), int(name.size()))) plain = false;
    if (plain) return name;
    std::string out = "\"";
    for (char c : name) {
        // A double quote inside the name is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string quoteText(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A single quote inside the text is doubled: O'Neil becomes 'O''Neil'.
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A text literal where a date of `kind` is expected: its canonical form (the time alone for a
// time), null for an empty text; a text that is no date fails.
Value textAsDate(const std::string& text, FieldKind kind, std::size_t pos) {
    // For a Time kind a canonical text longer than 8 characters keeps only what follows its first
    // 11; one of 8 or fewer is kept whole.
    if (auto c = canonicalizeDateText(text)) return Value(kind == FieldKind::Time ? c->substr(c->size() > 8 ? 11 : 0) : *c);
    // An empty text is no date (Null when stored); any other text must read as one.
    if (text.empty()) return Value();
    // The reported position is 1-based, counted in characters of the statement.
    throw TranslateError("不是日期：“" + text + "”（第 " + std::to_string(pos + 1) + " 个字符处）", pos);
}

// A number literal where a date is expected: the canonical text of that day serial.
std::optional<std::string> numberAsDate(const std::string& text) {
    // A text that is no number gives nothing; the caller then pins the literal and falls back to a
    // run-time conversion.
    if (auto v = textToFloat(text)) return canonicalDateText(*v);
    return std::nullopt;
}

// A text that is no number counts as false; any non-zero number, -1 or 0.5 alike, is true.
bool numberAsBoolean(const std::string& text) { return textToFloat(text).value_or(0) != 0; }

// A number literal as SQLite reads it written in place: whole numbers within 64 bits as integers.
Value numberValue(const std::string& text) {
    // Only text without '.', 'e' or 'E' is tried as an integer: "12" gives integer 12, "12.0" a
    // double, and a whole number beyond 64 bits fails from_chars and is read as a double.
    if (text.find_first_of(".eE") == std::string::npos) {
        std::int64_t n = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be consumed; a partial parse falls through to the double reading.
        if (r.ec == std::errc{} && r.ptr == text.data() + text.size()) return Value(n);
    }
    double d = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d, std::chars_format::general);
    if (r.ec != std::errc{}) d = std::strtod(text.c_str(), nullptr);  // beyond a double: infinity, as SQLite reads it
    return Value(d);
}

bool isText(const Expr& e) { return isTextKind(e.type.kind); }
bool isDate(const Expr& e) { return isDateKind(e.type.kind); }

// Text that does not come straight from a table column (which carries the collation itself).
bool needsCollation(const Expr& e) {
    // A column counts as direct only once the resolver has tied it to both a table and a column;
    // any other text expression gets an explicit collation where one is needed.
    return isText(e) && !(e.kind == Expr::Kind::Column && !e.resolvedTable.empty() &&
                          !e.resolvedColumn.empty());
}

// One Emitter serves one statement: its alias counter, bindings, parameter kinds and pins
// accumulate over every expr and select call, and the take* calls hand them out once at the end.
class Emitter {
public:
    // paramKinds_ starts with one Unknown per placeholder written in the statement; placeholders
    // for lifted literals are numbered after st.paramCount.
    Emitter(const JetResolver& r, const Statement& st, bool lift, SqlDialect dialect)
        : r_(r), d_(dialect), paramKinds_(std::size_t(st.paramCount), FieldKind::Unknown), paramCount_(st.paramCount),
          lift_(lift), pins_(st.literalPins) {}

    bool pg() const { return d_ == SqlDialect::Postgres; }
    std::string id(const std::string& name) const { return quoteIdentFor(d_, name); }
    // SQLite's ?N is its numbered form, so a placeholder keeps the same number in both dialects.
    std::string param(int n) const { return (pg() ? "$" : "?") + std::to_string(n); }
    // A function of the SQLite form under the dialect's name.
    std::string fn(const char* sqliteName) const {
        const char* other = pg() ? postgresFunctionName(sqliteName) : nullptr;
        return other ? other : sqliteName;
    }
    // Text compared for equality or grouped: SQLite names the collation; PostgreSQL's text columns
    // carry the case-insensitive collation "jet", and a text from elsewhere is given it.
    std::string collated() const { return pg() ? " COLLATE jet" : " COLLATE JET"; }
    // Text ordered (ORDER BY, <, >, BETWEEN): in GBK order, letters ignoring case. PostgreSQL
    // compares the sort keys.
    std::string ordered(const std::string& text) const { return pg() ? "jet_sortkey(" + text + ")" : text + " COLLATE JET"; }

    // An expression used as a condition. PostgreSQL has no numbers as truth values: a boolean
    // column (0/1) or any other value is true when not zero.
    std::string cond(const Expr& e) {
        if (!pg()) return expr(e);
        // A Bool literal's text "0" is false and anything else true.
        if (e.kind == Expr::Kind::Bool) return e.text == "0" ? "FALSE" : "TRUE";
        if (isPredicate(e)) return expr(e);
        // Anything that is not already a predicate is tested against zero: a flag column becomes
        // (Flag <> 0), and a text goes through jet_num first.
        return "(" + numberArg(e) + " <> 0)";
    }
    // Expressions that already yield an SQL boolean on PostgreSQL; cond leaves them as they are
    // and valueFor turns them back into 1/0 where a Boolean column takes them.
    static bool isPredicate(const Expr& e) {
        switch (e.kind) {
        case Expr::Kind::Between:
        case Expr::Kind::InList:
        case Expr::Kind::InSelect:
        case Expr::Kind::IsNull:
        case Expr::Kind::Like:
        case Expr::Kind::Exists: return true;
        case Expr::Kind::Unary: return e.text == "NOT";
        case Expr::Kind::Binary:
            return e.text == "=" || e.text == "<>" || e.text == "<" || e.text == "<=" || e.text == ">" ||
                   e.text == ">=" || e.text == "AND" || e.text == "OR" || e.text == "XOR";
        case Expr::Kind::Function: {
            const std::string n = lower(e.text);
            // IsNull with one argument is a test; with two it is a coalesce and yields a value,
            // not a truth.
            return (n == "isnull" && e.args.size() == 1) || n == "cbool";
        }
        default: return false;
        }
    }

    std::vector<FieldKind> takeParamKinds() { return std::move(paramKinds_); }
    std::vector<LiteralBinding> takeBindings() { return std::move(bindings_); }
    std::vector<LiteralPin> takePins() { return std::move(pins_); }

    // Literals written while this lives stay in place (ORDER BY and GROUP BY terms, where SQLite
    // reads a whole number as a column position).
    class InPlace {
    public:
        // Nested scopes stack: lifting stays off until the outermost InPlace ends.
        explicit InPlace(Emitter& em) : em_(em) { ++em_.inPlace_; }
        ~InPlace() { --em_.inPlace_; }
        InPlace(const InPlace&) = delete;
        InPlace& operator=(const InPlace&) = delete;

    private:
        Emitter& em_;
    };

    // True when the literal becomes a parameter; else its value is read for the translation,
    // and so becomes part of the statement's shape.
    bool lifted(const Expr& e) {
        // A literal with no pin slot is never lifted and never pinned.
        if (e.literal < 0 || std::size_t(e.literal) >= pins_.size()) return false;
        // Lifted only while lifting is on, outside every InPlace scope, and when no earlier use
        // already pinned this literal.
        if (lift_ && inPlace_ == 0 && pins_[std::size_t(e.literal)] != LiteralPin::Value) return true;
        // Pinning sticks: once a literal's value is written into the text, every later use in this
        // emitter writes it in place too.
        pins_[std::size_t(e.literal)] = LiteralPin::Value;
        return false;
    }

    std::string bind(const Expr& e, LiteralConversion conversion, FieldKind kind = FieldKind::Unknown) {
        // The binding records which literal fills the placeholder and how to convert it, which
        // boundLiteral applies when the statement runs.
        bindings_.push_back({e.literal, conversion, kind});
        // With two written parameters the first binding becomes ?3 or $3, the second ?4 or $4.
        return param(paramCount_ + int(bindings_.size()));
    }

    // ---- expressions ----

    std::string expr(const Expr& e) {
        std::string s = exprBare(e);
        return e.parenthesized ? "(" + s + ")" : s;
    }

    // A value that is stored in, or compared with, something of kind `kind`.
    std::string valueFor(const Expr& e, FieldKind kind) {
        if (isDateKind(kind)) {
            // A text literal where a date belongs is either bound with the Date conversion or
            // canonicalised now, so a text that is no date fails at translation.
            if (e.kind == Expr::Kind::String) {
                if (lifted(e)) return bind(e, LiteralConversion::Date, kind);
                Value v = textAsDate(e.text, kind, e.pos);
                // An empty text stands for no date and is written as NULL.
                return v.isNull() ? "NULL" : quoteText(v.text());
            }
            if (e.kind == Expr::Kind::Number) {
                // A number literal becomes the canonical text of that day serial, or a placeholder
                // converted the same way.
                if (auto v = numberAsDate(e.text)) {
                    if (lifted(e)) return bind(e, LiteralConversion::Date, kind);
                    return quoteText(*v);
                }
                // A number text that does not parse is pinned and falls through to the run-time
                // conversion below.
                pin(e);
            }
            if (e.kind == Expr::Kind::Param) {
                markParam(e, kind);
                return expr(e);
            }
            // A negative number arrives as unary minus over a number; it is converted in place and
            // pinned, never lifted.
            if (e.kind == Expr::Kind::Unary && e.text == "-" && e.args[0]->kind == Expr::Kind::Number) {
                pin(*e.args[0]);
                if (auto v = textToFloat(e.args[0]->text)) return quoteText(canonicalDateText(-*v));
            }
            // Any other numeric expression becomes a date at run time through jet_date; a text or
            // date expression is written as it is.
            if (isNumericKind(e.type.kind)) return "jet_date(" + expr(e) + ")";
            return expr(e);
        }
        if (kind == FieldKind::Boolean) {
            if (e.kind == Expr::Kind::Number) {
                // A number literal for a Boolean column becomes 1 for any non-zero value and 0
                // otherwise, now or at bind time.
                if (lifted(e)) return bind(e, LiteralConversion::Boolean);
                return numberAsBoolean(e.text) ? "1" : "0";
            }
            // A PostgreSQL comparison yields a boolean, which a 0/1 column cannot take, so it
            // becomes 1 or 0.
            if (pg() && isPredicate(e)) return "CASE WHEN " + expr(e) + " THEN 1 ELSE 0 END";
            if (e.kind == Expr::Kind::Unary && e.text == "-" && e.args[0]->kind == Expr::Kind::Number) {
                pin(*e.args[0]);
                return numberAsBoolean(e.args[0]->text) ? "1" : "0";
            }
        }
        // A parameter takes the kind of the column it fills, if it has none yet.
        if (e.kind == Expr::Kind::Param) markParam(e, kind);
        return expr(e);
    }

    void pin(const Expr& e) {
        if (e.literal >= 0 && std::size_t(e.literal) < pins_.size()) pins_[std::size_t(e.literal)] = LiteralPin::Value;
    }

    void markParam(const Expr& e, FieldKind kind) {
        // The first kind seen wins: a parameter used in several places keeps the kind of its first
        // use.
        if (e.paramIndex >= 0 && std::size_t(e.paramIndex) < paramKinds_.size() &&
            paramKinds_[std::size_t(e.paramIndex)] == FieldKind::Unknown)
            paramKinds_[std::size_t(e.paramIndex)] = kind;
    }

    // Two operands of a comparison, each converted to the other's date kind where one is a date.
    std::pair<std::string, std::string> compared(const Expr& a, const Expr& b) {
        // Where exactly one side is a date, the other side is converted to that date's kind, so a
        // text or number literal compares as canonical date text.
        if (isDate(a) && !isDate(b)) return {expr(a), valueFor(b, a.type.kind)};
        if (isDate(b) && !isDate(a)) return {valueFor(a, b.type.kind), expr(b)};
        // Between two non-dates a parameter takes the other side's kind.
        if (a.kind == Expr::Kind::Param) markParam(a, b.type.kind);
        if (b.kind == Expr::Kind::Param) markParam(b, a.type.kind);
        return {expr(a), expr(b)};
    }

    std::string exprBare(const Expr& e) {
        switch (e.kind) {
        // Literals are either a placeholder or written inline; which one also decides whether the
        // value becomes part of the statement's shape.
        case Expr::Kind::Number: return lifted(e) ? bind(e, LiteralConversion::None) : e.text;
        case Expr::Kind::String: return lifted(e) ? bind(e, LiteralConversion::None) : quoteText(e.text);
        case Expr::Kind::Date: return lifted(e) ? bind(e, LiteralConversion::None) : quoteText(e.text);
        // Blob hex goes into PostgreSQL's bytea escape form '\x...' or SQLite's X'...'.
        case Expr::Kind::Blob: return pg() ? "'\\x" + e.text + "'::bytea" : "X'" + e.text + "'";
        case Expr::Kind::Null: return "NULL";
        case Expr::Kind::Bool: return e.text;  // 1 or 0: PostgreSQL keeps booleans as numbers as SQLite does
        // Raw text was already written in the dialect, such as a literal INSERT ... SELECT
        // converted in place.
        case Expr::Kind::Raw: return e.text;
        case Expr::Kind::Column:
            return e.qualifier.empty() ? id(e.text) : id(e.qualifier) + "." + id(e.text);
        case Expr::Kind::Star: return e.qualifier.empty() ? "*" : id(e.qualifier) + ".*";
        // paramIndex counts from 0 and placeholders from 1.
        case Expr::Kind::Param: return param(e.paramIndex + 1);
        case Expr::Kind::Unary:
            // NOT takes a condition, so on PostgreSQL a non-boolean operand is first compared with
            // zero.
            if (e.text == "NOT") return "NOT " + cond(*e.args[0]);
            return e.text + expr(*e.args[0]);
        case Expr::Kind::Binary: return binary(e);
        case Expr::Kind::Function: return function(e);
        case Expr::Kind::Case: {
            std::string s = "CASE";
            std::size_t i = 0;
            if (e.hasOperand) s += " " + expr(*e.args[i++]);
            // The arguments are [operand] then WHEN/THEN pairs then [else]; with an operand, 5
            // arguments and an ELSE, whenEnd is 4, one pair (1, 2) is written and args[4] is the
            // ELSE.
            std::size_t whenEnd = e.args.size() - (e.hasElse ? 1 : 0);
            for (; i + 1 < whenEnd; i += 2)
                s += " WHEN " + (e.hasOperand ? expr(*e.args[i]) : cond(*e.args[i])) + " THEN " + expr(*e.args[i + 1]);
            if (e.hasElse) s += " ELSE " + expr(*e.args.back());
            return s + " END";
        }
        case Expr::Kind::Between: {
            const Expr& x = *e.args[0];
            // When the subject is a date, both bounds are converted to its kind.
            std::string lo = isDate(x) ? valueFor(*e.args[1], x.type.kind) : expr(*e.args[1]);
            std::string hi = isDate(x) ? valueFor(*e.args[2], x.type.kind) : expr(*e.args[2]);
            // PostgreSQL orders texts by their sort keys, so all three terms are wrapped.
            if (pg() && isText(x))
                return ordered(expr(x)) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + ordered(lo) + " AND " + ordered(hi);
            // In SQLite the explicit COLLATE on the subject governs both comparisons of the
            // BETWEEN.
            return expr(x) + (needsCollation(x) ? collated() : "") + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo +
                   " AND " + hi;
        }
        case Expr::Kind::InList: {
            const Expr& x = *e.args[0];
            // The subject's collation decides how SQLite compares it with each listed value.
            std::string s = expr(x) + (needsCollation(x) ? collated() : "") + (e.negated ? " NOT IN (" : " IN (");
            for (std::size_t i = 1; i < e.args.size(); ++i) {
                if (i > 1) s += ",";
                s += isDate(x) ? valueFor(*e.args[i], x.type.kind) : expr(*e.args[i]);
            }
            return s + ")";
        }
        case Expr::Kind::InSelect:
            return expr(*e.args[0]) + (needsCollation(*e.args[0]) ? collated() : "") +
                   (e.negated ? " NOT IN (" : " IN (") + select(*e.select, false) + ")";
        case Expr::Kind::IsNull: return expr(*e.args[0]) + (e.negated ? " IS NOT NULL" : " IS NULL");
        case Expr::Kind::Like: {
            if (pg()) {
                // ILIKE under the byte collation: letters ignoring case in ASCII only, as SQLite's
                // LIKE; no escape character unless one is given.
                // A number or date matched as text, as SQLite matches it.
                const std::string subject = isText(*e.args[0]) ? "(" + expr(*e.args[0]) + ")"
                                                               : "CAST(" + expr(*e.args[0]) + " AS text)";
                // ILIKE needs a deterministic collation, so the subject is taken under "C" instead
                // of the columns' jet collation.
                std::string s = subject + " COLLATE \"C\"" + (e.negated ? " NOT ILIKE " : " ILIKE ") + expr(*e.args[1]);
                // ESCAPE '' switches off PostgreSQL's default backslash escape, so a backslash in
                // the pattern matches itself.
                return s + " ESCAPE " + (e.args.size() > 2 ? expr(*e.args[2]) : std::string("''"));
            }
            std::string s = expr(*e.args[0]) + (e.negated ? " NOT LIKE " : " LIKE ") + expr(*e.args[1]);
            if (e.args.size() > 2) {
                // SQLite serves LIKE 'prefix%' from an index only with the escape written in place.
                InPlace keep(*this);
                s += " ESCAPE " + expr(*e.args[2]);
            }
            return s;
        }
        case Expr::Kind::Exists: return "EXISTS (" + select(*e.select, false) + ")";
        case Expr::Kind::Subquery: return "(" + select(*e.select, false) + ")";
        }
        return {};
    }

    std::string binary(const Expr& e) {
        const Expr& a = *e.args[0];
        const Expr& b = *e.args[1];
        const std::string& op = e.text;
        if (op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=") {
            auto [x, y] = compared(a, b);
            if (pg()) {
                // A text column compared with a number compares texts, as under SQLite's text affinity.
                const bool numberA = isNumericKind(a.type.kind), numberB = isNumericKind(b.type.kind);
                // On PostgreSQL, Code = 12 with Code a text column becomes Code = jet_cstr(12), a
                // comparison of texts.
                if (isText(a) && numberB && a.kind == Expr::Kind::Column) y = "jet_cstr(" + y + ")";
                if (isText(b) && numberA && b.kind == Expr::Kind::Column) x = "jet_cstr(" + x + ")";
                // Ordering comparisons of texts compare sort keys; = and <> stay with the columns'
                // jet collation.
                if (isText(a) && isText(b) && op != "=" && op != "<>") return ordered(x) + " " + op + " " + ordered(y);
            }
            // SQLite needs an explicit collation only when neither side comes straight from a
            // column; a column brings its own COLLATE JET.
            if (isText(a) && isText(b) && needsCollation(a) && needsCollation(b)) x += collated();
            return x + " " + op + " " + y;
        }
        // Each side becomes a condition, so on PostgreSQL a number side is compared with zero.
        if (op == "AND" || op == "OR") return cond(a) + " " + op + " " + cond(b);
        if (op == "XOR") {
            if (pg()) return "(" + cond(a) + ") <> (" + cond(b) + ")";
            // Each side's truth is taken as x <> 0 and the two truths are compared.
            return "((" + expr(a) + ") <> 0) <> ((" + expr(b) + ") <> 0)";
        }
        // Jet's & treats null as empty text: Null & 'a' gives 'a'.
        if (op == "&") return "(" + fn("ifnull") + "(" + expr(a) + ",'') || " + fn("ifnull") + "(" + expr(b) + ",''))";
        // + between texts concatenates, and a null side makes the result null.
        if (op == "+" && isTextKind(e.type.kind)) return expr(a) + " || " + expr(b);
        // The date side is found on either hand, so Date + 3 and 3 + Date both become
        // jet_dateadd(Date, 3).
        if ((op == "+" || op == "-") && e.type.kind == FieldKind::DateTime) {
            const Expr& date = isDate(a) ? a : b;
            const Expr& days = isDate(a) ? b : a;
            // Subtraction negates the day count: Date - 3 becomes jet_dateadd(Date,-(3)).
            return "jet_dateadd(" + expr(date) + "," + (op == "-" ? "-(" + expr(days) + ")" : expr(days)) + ")";
        }
        // A date minus a date is the difference in days.
        if (op == "-" && isDate(a) && isDate(b)) return "jet_datediff(" + expr(a) + "," + expr(b) + ")";
        if (op == "/") return "jet_div(" + expr(a) + "," + expr(b) + ")";
        if (op == "\\")
            return "(CAST(round(" + expr(a) + ") AS INTEGER) / CAST(round(" + expr(b) + ") AS INTEGER))";
        // MOD rounds likewise: 7.6 MOD 3 becomes 8 % 3, so 2.
        if (op == "MOD") return "(CAST(round(" + expr(a) + ") AS INTEGER) % CAST(round(" + expr(b) + ") AS INTEGER))";
        if (op == "^") return "jet_pow(" + expr(a) + "," + expr(b) + ")";
        return expr(a) + " " + op + " " + expr(b);
    }

    // PostgreSQL wants one type for the values of a CASE: where texts and numbers mix, as SQLite
    // allows, the numbers come as their text.
    bool mixesTextAndNumbers(const std::vector<const Expr*>& values) const {
        // SQLite keeps mixed types in one CASE, so only PostgreSQL needs the text form.
        if (!pg()) return false;
        bool text = false, number = false;
        for (const Expr* v : values) {
            if (isText(*v)) text = true;
            else if (isNumericKind(v->type.kind) || v->type.kind == FieldKind::Boolean) number = true;
        }
        return text && number;
    }
    std::string branch(const Expr& v, bool asText) {
        // A NULL branch is left bare since it takes any type.
        if (asText && !isText(v) && v.kind != Expr::Kind::Null) return "jet_cstr(" + expr(v) + ")";
        return expr(v);
    }

    [[noreturn]] void unsupported(const Expr& e, const std::string& what) {
        // The message carries the 1-based character position, as the other translation errors do.
        throw TranslateError(what + "（第 " + std::to_string(e.pos + 1) + " 个字符处）", e.pos);
    }

    std::string args(const Expr& e, std::size_t from = 0) {
        std::string s;
        for (std::size_t i = from; i < e.args.size(); ++i) {
            if (i > from) s += ",";
            s += expr(*e.args[i]);
        }
        return s;
    }

    // PostgreSQL calls no text function with a number nor a number function with a text, where
    // SQLite converts: a number given to a text function comes as its text (CStr), a text given
    // to a number function as the number it starts with, as SQLite reads it.
    std::string textArg(const Expr& a) {
        if (pg() && (isNumericKind(a.type.kind) || a.type.kind == FieldKind::Boolean)) return "jet_cstr(" + expr(a) + ")";
        return expr(a);
    }
    std::string numberArg(const Expr& a) {
        if (pg() && isText(a)) return "jet_num(" + expr(a) + ")";
        return expr(a);
    }
    // A text searched or cut as bytes: PostgreSQL searches no text under the columns' collation,
    // which is not deterministic.
    std::string searchedText(const Expr& a) { return pg() ? textArg(a) + " COLLATE \"C\"" : expr(a); }
    // A date function's argument. PostgreSQL reads jet_date(x) of anything but an exact text or
    // double as a cast to the domain of that name.
    std::string dateArg(const Expr& a) {
        if (!pg()) return expr(a);
        return isNumericKind(a.type.kind) || a.type.kind == FieldKind::Boolean ? "CAST(" + expr(a) + " AS double precision)"
                                                                               : "CAST(" + expr(a) + " AS text)";
    }
    // coalesce of values that PostgreSQL wants of one type: texts and numbers mixed come as texts.
    std::string coalesce(const Expr& a, const Expr& b) {
        const bool asText = mixesTextAndNumbers({&a, &b});
        return fn("ifnull") + "(" + branch(a, asText) + "," + branch(b, asText) + ")";
    }

    std::string function(const Expr& e) {
        const std::string n = lower(e.text);
        // count(*) is written before the lookup, as the star form has no arguments to check.
        if (n == "count" && e.star) return "count(*)";
        const JetFunction* known = findJetFunction(n);
        if (!known) unsupported(e, "不支持函数 " + e.text);
        // The argument count is checked against the function table before any form is written; the
        // forms below rely on it when they index arguments.
        if (e.args.size() < known->minArgs || e.args.size() > known->maxArgs)
            unsupported(e, "函数 " + e.text + " 的参数个数不对");
        const auto arg = [&](std::size_t i) -> const Expr& { return *e.args[i]; };
        // PostgreSQL does not sum text, so a text argument goes through jet_num.
        if (n == "sum" || n == "avg")
            return n + "(" + (e.distinct ? "DISTINCT " : "") + numberArg(arg(0)) + ")";
        if (n == "count" || n == "max" || n == "min") return n + "(" + (e.distinct ? "DISTINCT " : "") + args(e) + ")";
        if (n == "iif") {
            const bool asText = mixesTextAndNumbers({e.args[1].get(), e.args[2].get()});
            // IIf becomes a CASE; where one branch is text and the other a number, PostgreSQL gets
            // both as text.
            return "CASE WHEN " + cond(arg(0)) + " THEN " + branch(arg(1), asText) + " ELSE " + branch(arg(2), asText) + " END";
        }
        if (n == "switch") {
            // An odd count leaves a condition without its value.
            if (e.args.size() % 2) unsupported(e, "函数 switch 的参数应为成对的条件和值");
            std::vector<const Expr*> values;
            for (std::size_t i = 1; i < e.args.size(); i += 2) values.push_back(e.args[i].get());
            const bool asText = mixesTextAndNumbers(values);
            std::string s = "CASE";
            // Switch(a, 1, b, 2) becomes CASE WHEN a THEN 1 WHEN b THEN 2 END, with no ELSE, so no
            // match gives null.
            for (std::size_t i = 0; i < e.args.size(); i += 2)
                s += " WHEN " + cond(arg(i)) + " THEN " + branch(arg(i + 1), asText);
            return s + " END";
        }
        if (n == "isnull") {
            if (e.args.size() == 1) return "(" + expr(arg(0)) + " IS NULL)";
            return coalesce(arg(0), arg(1));
        }
        if (n == "nz") {
            if (e.args.size() > 1) return coalesce(arg(0), arg(1));
            // Nz with one argument defaults to 0, written '0' for a text on PostgreSQL so both
            // values share a type.
            return fn("ifnull") + "(" + expr(arg(0)) + (pg() && isText(arg(0)) ? ",'0')" : ",0)");
        }
        if (n == "year" || n == "month" || n == "day" || n == "hour" || n == "minute" || n == "second" || n == "weekday")
            return "jet_" + n + "(" + dateArg(arg(0)) + ")";
        if (n == "cdate" || n == "datevalue") return "jet_date(" + dateArg(arg(0)) + ")";
        if (n == "now") return "jet_now()";
        // Jet's Date() is the current day without a time.
        if (n == "date") return "jet_today()";
        // Only the count is made a number; jet_left and jet_right convert the text themselves.
        if (n == "left" || n == "right") return "jet_" + n + "(" + expr(arg(0)) + "," + numberArg(arg(1)) + ")";
        if (n == "mid") {
            // Mid becomes substr, 1-based in both dialects; without a length it runs to the end.
            std::string s = fn("substr") + "(" + textArg(arg(0)) + "," + numberArg(arg(1));
            if (e.args.size() > 2) s += "," + numberArg(arg(2));
            return s + ")";
        }
        if (n == "len") return "length(" + textArg(arg(0)) + ")";
        if (n == "ucase") return "upper(" + textArg(arg(0)) + ")";
        if (n == "lcase") return "lower(" + textArg(arg(0)) + ")";
        // Only spaces are trimmed; tabs and line breaks stay.
        if (n == "trim" || n == "ltrim" || n == "rtrim") return fn(n.c_str()) + "(" + textArg(arg(0)) + ",' ')";
        if (n == "instr") return fn("instr") + "(" + searchedText(arg(0)) + "," + searchedText(arg(1)) + ")";
        // PostgreSQL's chr takes an integer only, so the code is cast.
        if (n == "chr") return fn("char") + "(" + (pg() ? "CAST(" + numberArg(arg(0)) + " AS integer)" : expr(arg(0))) + ")";
        // StrComp without a compare mode compares by the JET collation (mode 1).
        if (n == "strcomp") return "jet_strcomp(" + args(e) + (e.args.size() == 2 ? ",1" : "") + ")";
        // Format without a pattern passes '' to fill jet_format's two arguments.
        if (n == "format") return "jet_format(" + args(e) + (e.args.size() == 1 ? ",''" : "") + ")";
        if (n == "cstr" || n == "str") return "jet_cstr(" + args(e) + ")";
        if (n == "val") return "jet_val(" + args(e) + ")";
        if (n == "abs") return "abs(" + numberArg(arg(0)) + ")";
        if (n == "cdbl" || n == "ccur") return "CAST(" + numberArg(arg(0)) + (pg() ? " AS double precision)" : " AS REAL)");
        // CLng and CInt round halves to even through jet_round, where a plain cast would truncate.
        if (n == "clng" || n == "cint") return "jet_round(" + numberArg(arg(0)) + ",0)";
        if (n == "int" || n == "fix") return "jet_" + n + "(" + numberArg(arg(0)) + ")";
        if (n == "round")
            return "jet_round(" + numberArg(arg(0)) + "," + (e.args.size() > 1 ? numberArg(arg(1)) : std::string("0")) + ")";
        if (n == "cbool") return "(" + cond(arg(0)) + ")";
        // A function that the table knows but no form above writes is refused as well.
        unsupported(e, "不支持函数 " + e.text);
    }

    // ---- FROM ----

    std::string from(const FromItem& f) {
        std::string s;
        switch (f.kind) {
        case FromItem::Kind::Table:
            s = id(f.table);
            // The alias is quoted like any identifier.
            if (!f.alias.empty()) s += " AS " + id(f.alias);
            return s;
        case FromItem::Kind::Subquery:
            s = "(" + select(*f.select, false) + ")";
            if (!f.alias.empty()) s += " AS " + id(f.alias);
            else if (pg()) s += " AS jet_d" + std::to_string(++derived_);  // PostgreSQL names every derived table
            return s;
        case FromItem::Kind::Join:
            // INNER becomes a plain JOIN; any other type, such as LEFT, is written before JOIN.
            s = from(*f.left) + " " + (f.joinType == "INNER" ? std::string("JOIN") : f.joinType + " JOIN") + " " +
                from(*f.right);
            // ON is a condition, so on PostgreSQL a non-boolean term is compared with zero.
            if (f.on) s += " ON " + cond(*f.on);
            return f.parenthesized ? "(" + s + ")" : s;
        }
        return s;
    }

    // ---- SELECT ----

    struct Item {
        // The expression text written for the item.
        std::string text;  // expression text
        // The name the item is returned under; empty for a star kept as a star.
        std::string name;  // output name
        ExprType type;
        bool star = false;
    };

    // The select list with output names; stars expanded when `expand` is set.
    std::vector<Item> items(const SelectCore& core, bool expand) {
        std::vector<Item> out;
        int exprCounter = 0;
        for (const auto& it : core.items) {
            const Expr& e = *it.expr;
            if (e.kind == Expr::Kind::Star) {
                // A star that is not expanded, or that the resolver could not expand, is kept as
                // written without a name.
                const auto* exp = r_.starExpansion(&e);
                if (!expand || !exp) {
                    out.push_back({expr(e), "", {}, true});
                    continue;
                }
                for (const auto& c : *exp)
                    out.push_back({(c.source.empty() ? "" : id(c.source) + ".") + id(c.name), c.name,
                                   c.type, false});
                continue;
            }
            Item item;
            item.text = expr(e);
            item.type = e.type;
            if (!it.alias.empty()) item.name = it.alias;
            else if (e.kind == Expr::Kind::Column) item.name = e.text;
            else item.name = "Expr" + std::to_string(1000 + exprCounter++);
            out.push_back(std::move(item));
        }
        return out;
    }

    std::string orderTerm(const OrderItem& o, const SelectCore* core, const std::vector<Item>* its) {
        // SQLite reads a whole number in ORDER BY as a column position, so literals here stay in
        // place and the term is pinned.
        InPlace inPlace(*this);
        const Expr& e = *o.expr;
        pin(e);
        std::string s;
        FieldKind kind = e.type.kind;
        // In a window ORDER BY an alias or a position must become the item's expression (in
        // PostgreSQL in every ORDER BY whose term is wrapped in the sort key).
        if (its && e.kind == Expr::Kind::Number) {
            // Ordering by position: ORDER BY 2 over items (a, b) writes b's expression; a position
            // pointing at a star or out of range is written as it stands.
            std::size_t k = std::size_t(std::stoul(e.text));
            if (k >= 1 && k <= its->size() && !(*its)[k - 1].star) {
                s = (*its)[k - 1].text;
                // On PostgreSQL the item's kind decides whether the sort key is applied.
                if (pg()) kind = (*its)[k - 1].type.kind;
            }
        }
        // An unqualified name the resolver left without a resolved name is matched with item
        // output names, so an alias orders by its expression; on duplicate names the last item
        // wins.
        if (s.empty() && its && (core || pg()) && e.kind == Expr::Kind::Column && e.qualifier.empty() &&
            e.resolvedName.empty()) {
            for (const auto& it : *its)
                if (!it.star && identEquals(it.name, e.text)) s = it.text;
        }
        if (s.empty()) s = expr(e);
        // SELECT DISTINCT orders by what it selects: PostgreSQL takes no sort key there.
        if (isTextKind(kind) && !(pg() && core && core->distinct)) s = ordered(s);
        return s + direction(o.desc);
    }

    std::string orderBy(const std::vector<OrderItem>& order, const SelectCore* core, const std::vector<Item>* its) {
        std::string s;
        for (std::size_t i = 0; i < order.size(); ++i) {
            s += i ? ", " : "";
            s += orderTerm(order[i], core, its);
        }
        return s;
    }

    std::string body(const SelectCore& core) {
        std::string s;
        if (!core.from.empty()) {
            s += " FROM ";
            for (std::size_t i = 0; i < core.from.size(); ++i) {
                s += i ? ", " : "";
                s += from(*core.from[i]);
            }
        }
        if (core.where) s += " WHERE " + cond(*core.where);
        if (!core.groupBy.empty()) {
            s += " GROUP BY ";
            // Literals in GROUP BY stay in place, since SQLite reads a whole number there as a
            // position too.
            InPlace inPlace(*this);
            for (std::size_t i = 0; i < core.groupBy.size(); ++i) {
                s += i ? ", " : "";
                s += expr(*core.groupBy[i]);
                // PostgreSQL groups by the expression's own collation: a select item must match it.
                if (needsCollation(*core.groupBy[i]) && !pg()) s += collated();
            }
        }
        if (core.having) s += " HAVING " + cond(*core.having);
        return s;
    }

    std::string itemList(const std::vector<Item>& its) const {
        std::string s;
        for (std::size_t i = 0; i < its.size(); ++i) {
            s += i ? ", " : "";
            // A column of a UNION that holds texts in one branch and numbers in another: PostgreSQL
            // wants one type, so the numbers come as their text.
            const bool asText = i < textColumns_.size() && textColumns_[i] && !its[i].star && !isTextKind(its[i].type.kind);
            s += asText ? "jet_cstr(" + its[i].text + ")" : its[i].text;
            if (!its[i].star && !its[i].name.empty()) s += " AS " + id(its[i].name);
        }
        return s;
    }

    std::string core(const SelectCore& c, bool inCompound) {
        // Ranked means TOP with ORDER BY, which keeps ties and so cannot be a plain LIMIT.
        const bool ranked = c.top >= 0 && !c.orderBy.empty();
        if (ranked && c.distinct) throw TranslateError("不支持同时使用 TOP、DISTINCT 和 ORDER BY", 0);
        // The flag set by the top-level select is consumed by the first core reached, so only that
        // core records names and subqueries written while it emits see false.
        const bool record = wantNames_;
        wantNames_ = false;
        // PostgreSQL: stars of the outermost select are expanded, so that every result column
        // carries its name as the schema writes it.
        auto its = items(c, ranked || (pg() && record));
        if (record)
            for (const auto& it : its) names_.push_back(it.star ? std::string() : it.name);
        std::string head = std::string("SELECT ") + (c.distinct ? "DISTINCT " : "");
        if (!ranked) {
            std::string s = head + itemList(its) + body(c);
            // On PostgreSQL the items are passed so positions and aliases can be replaced by
            // expressions inside the sort key.
            if (!c.orderBy.empty()) s += " ORDER BY " + orderBy(c.orderBy, &c, pg() ? &its : nullptr);
            if (c.top >= 0) s += " LIMIT " + std::to_string(c.top);
            // A branch of a compound cannot carry its own ORDER BY or LIMIT, so it is wrapped in a
            // derived table.
            if (inCompound && (c.top >= 0 || !c.orderBy.empty())) s = "SELECT * FROM (" + s + ")" + subqueryAlias();
            return s;
        }
        // TOP n with ORDER BY keeps every row tied with the n-th: rank the rows, keep rank <= n.
        std::string inner = head;
        std::string outer = "SELECT ";
        for (std::size_t i = 0; i < its.size(); ++i) {
            // Inner columns are named jet_c1, jet_c2, ... so that items with equal names stay
            // apart; the outer select gives back their own names.
            std::string internal = "jet_c" + std::to_string(i + 1);
            inner += (i ? ", " : "") + its[i].text + " AS " + internal;
            outer += std::string(i ? ", " : "") + internal + " AS " + id(its[i].name);
        }
        inner += ", RANK() OVER (ORDER BY " + orderBy(c.orderBy, &c, &its) + ") AS jet_rank" + body(c);
        std::string s = outer + " FROM (" + inner + ")" + subqueryAlias() + " WHERE jet_rank <= " + std::to_string(c.top) +
                        " ORDER BY jet_rank";
        if (inCompound) s = "SELECT * FROM (" + s + ")" + subqueryAlias();
        return s;
    }

    // Nulls come first in ascending order, as in Jet and SQLite.
    std::string direction(bool desc) const {
        if (!pg()) return desc ? " DESC" : "";
        // PostgreSQL puts nulls last when ascending by default, so both directions are written
        // out.
        return desc ? " DESC NULLS LAST" : " NULLS FIRST";
    }

    // PostgreSQL names every derived table.
    std::string subqueryAlias() { return pg() ? " AS jet_q" + std::to_string(++derived_) : std::string(); }

    // The result names of the outermost select (empty for an unexpanded star), PostgreSQL only.
    std::vector<std::string> takeNames() { return std::move(names_); }

    // The positions of a compound's columns that are text in one branch and a number in another.
    static std::vector<bool> mixedColumns(const Select& s) {
        std::vector<bool> text, number;
        for (const auto& c : s.cores) {
            for (std::size_t i = 0; i < c.items.size(); ++i) {
                const Expr& e = *c.items[i].expr;
                // A star hides the column positions, so no column is marked.
                if (e.kind == Expr::Kind::Star) return {};
                if (text.size() <= i) text.resize(i + 1), number.resize(i + 1);
                if (isText(e) && e.type.kind != FieldKind::Unknown) text[i] = true;
                else if (isNumericKind(e.type.kind) || e.type.kind == FieldKind::Boolean) number[i] = true;
            }
        }
        // A position is mixed only when some branch gives text and some other a number: Code
        // (text) UNION 5 marks position 0.
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = text[i] && number[i];
        return text;
    }

    std::string select(const Select& s, bool top) {
        if (top && pg()) wantNames_ = true;
        // Each compound (and each select inside it) sees its own mixed columns.
        struct Restore {
            std::vector<bool>& slot;
            std::vector<bool> saved;
            ~Restore() { slot = std::move(saved); }
        } restore{textColumns_, std::move(textColumns_)};
        textColumns_ = pg() && s.cores.size() > 1 ? mixedColumns(s) : std::vector<bool>();
        // PostgreSQL orders a compound only through the derived-table form below.
        if (pg() && s.cores.size() > 1 && !s.orderBy.empty()) return orderedCompound(s);
        std::string out;
        const bool compound = s.cores.size() > 1;
        // SQLite matches each ORDER BY term of a compound with a result column by its text: the
        // literals of such a select stay in place on both sides.
        std::optional<InPlace> matched;
        if (compound && !s.orderBy.empty()) matched.emplace(*this);
        for (std::size_t i = 0; i < s.cores.size(); ++i) {
            // unionOps[i - 1] joins core i - 1 and core i.
            if (i) out += " " + s.unionOps[i - 1] + " ";
            out += core(s.cores[i], compound);
        }
        // SQLite takes the compound's ORDER BY after the last branch, with its terms as written.
        if (compound && !s.orderBy.empty()) out += " ORDER BY " + orderBy(s.orderBy, nullptr, nullptr);
        return out;
    }

    // PostgreSQL orders a compound only by its result names: the compound becomes a derived
    // table, ordered outside by the sort keys of those names.
    std::string orderedCompound(const Select& s) {
        std::string out;
        std::vector<Item> names;
        for (std::size_t i = 0; i < s.cores.size(); ++i) {
            if (i) out += " " + s.unionOps[i - 1] + " ";
            const std::size_t before = names_.size();
            const bool record = wantNames_;
            out += core(s.cores[i], true);
            if (i == 0) {
                // The first branch's items name the result; keep their kinds for the sort keys.
                for (const auto& it : items(s.cores[0], false)) names.push_back({it.star ? "" : id(it.name), it.name, it.type, it.star});
                if (!record) names_.resize(before);
            }
        }
        std::string order;
        for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
            const Expr& e = *s.orderBy[i].expr;
            std::string term;
            FieldKind kind = e.type.kind;
            if (e.kind == Expr::Kind::Number) {
                pin(e);
                std::size_t k = std::size_t(std::stoul(e.text));
                // ORDER BY 2 with a first branch of (Code, Name) orders by the quoted name of
                // Name, under its kind.
                if (k >= 1 && k <= names.size() && !names[k - 1].star) {
                    term = names[k - 1].text;
                    kind = names[k - 1].type.kind;
                } else {
                    // A position out of range or at a star is written as it stands.
                    term = e.text;
                }
            } else if (e.kind == Expr::Kind::Column) {
                // A name is written as given; its kind comes from a first-branch item of the same
                // name, if any.
                term = id(e.text);
                for (const auto& n : names)
                    if (!n.star && identEquals(n.name, e.text)) kind = n.type.kind;
            } else {
                throw TranslateError("UNION 的 ORDER BY 应使用结果中的字段名（第 " + std::to_string(e.pos + 1) + " 个字符处）", e.pos);
            }
            if (isTextKind(kind)) term = ordered(term);
            order += (i ? ", " : "") + term + direction(s.orderBy[i].desc);
        }
        // The compound becomes one derived table ordered from outside.
        return "SELECT * FROM (" + out + ")" + subqueryAlias() + " ORDER BY " + order;
    }

private:
    const JetResolver& r_;
    SqlDialect d_;
    // Counts derived tables named so far, for unique jet_d and jet_q aliases.
    int derived_ = 0;
    // Set by a top-level select on PostgreSQL; the first core reached records its names and clears
    // it.
    bool wantNames_ = false;
    // Mixed text-and-number positions of the compound being written; empty outside compounds and
    // on SQLite.
    std::vector<bool> textColumns_;
    std::vector<std::string> names_;
    std::vector<FieldKind> paramKinds_;
    // Placeholders written in the statement itself; lifted literals are numbered after them.
    int paramCount_ = 0;
    bool lift_ = false;
    // Depth of open InPlace scopes; lifting is off while it is above zero.
    int inPlace_ = 0;
    // One entry per literal of the statement; a literal read for its value is marked Value here.
    std::vector<LiteralPin> pins_;
    std::vector<LiteralBinding> bindings_;
};

// The first word keeps the Jet kind for the catalogue, and the type as a whole sets SQLite's
// affinity by its substring rules: CURRENCY REAL is real, DATETIME TEXT is text.
std::string declaredTypeFor(const ColumnDef& c) {
    const std::string& t = c.typeName;
    if (t == "INT" || t == "INTEGER" || t == "LONG" || t == "INTEGER4" || t == "INT4") return "INTEGER";
    if (t == "SMALLINT" || t == "SHORT" || t == "BYTE" || t == "TINYINT" || t == "INTEGER2") return "SMALLINT";
    if (t == "FLOAT" || t == "DOUBLE" || t == "REAL" || t == "SINGLE" || t == "NUMERIC" || t == "DECIMAL" ||
        t == "NUMBER")
        return "FLOAT";
    if (t == "CURRENCY" || t == "MONEY") return "CURRENCY REAL";
    if (t == "DATETIME" || t == "DATE" || t == "TIMESTAMP") return "DATETIME TEXT";
    if (t == "TIME") return "TIME TEXT";
    if (t == "BIT" || t == "YESNO" || t == "LOGICAL" || t == "BOOLEAN" || t == "LOGICAL1") return "BOOLEAN";
    if (t == "MEMO" || t == "LONGTEXT" || t == "NOTE" || t == "LONGCHAR") return "LONGTEXT COLLATE JET";
    if (t == "IMAGE" || t == "LONGBINARY" || t == "OLEOBJECT" || t == "GENERAL" || t == "BINARY" || t == "VARBINARY")
        return "BLOB";
    // An INTEGER PRIMARY KEY AUTOINCREMENT column aliases the rowid, and its keys are not reused
    // after deletes.
    if (t == "COUNTER" || t == "AUTOINCREMENT" || t == "IDENTITY") return "INTEGER PRIMARY KEY AUTOINCREMENT";
    if (t == "TEXT" || t == "CHAR" || t == "VARCHAR" || t == "STRING" || t == "ALPHANUMERIC" || t == "NCHAR" ||
        t == "NVARCHAR" || t == "CHARACTER") {
        // A text without a size gets 255.
        int n = c.size > 0 ? c.size : 255;
        // SQLite ignores the size in VARCHAR(n), so the CHECK holds it, counted in characters:
        // TEXT(10) allows 10.
        return "VARCHAR(" + std::to_string(n) + ") COLLATE JET CHECK(length(" + quoteIdent(c.name) +
               ") <= " + std::to_string(n) + ")";
    }
    // An unknown type name stops the whole CREATE with an error.
    throw TranslateError("不支持字段类型 " + t, 0);
}

// Declared types for SELECT INTO columns, from the result's kinds; any kind not listed becomes
// FLOAT.
std::string declaredTypeFor(const ExprType& t) {
    switch (t.kind) {
    case FieldKind::String:
    case FieldKind::FixedChar: return "VARCHAR(" + std::to_string(t.size > 0 ? t.size : 255) + ") COLLATE JET";
    case FieldKind::Memo: return "LONGTEXT COLLATE JET";
    case FieldKind::Blob: return "BLOB";
    case FieldKind::SmallInt: return "SMALLINT";
    case FieldKind::Integer:
    case FieldKind::AutoInc: return "INTEGER";
    case FieldKind::LargeInt: return "BIGINT";
    case FieldKind::Boolean: return "BOOLEAN";
    case FieldKind::Currency: return "CURRENCY REAL";
    case FieldKind::Date: return "DATE TEXT";
    case FieldKind::DateTime: return "DATETIME TEXT";
    case FieldKind::Time: return "TIME TEXT";
    default: return "FLOAT";
    }
}

// An unknown table or column gives Unknown, so its values are written without conversion.
FieldKind columnKind(const TableInfo* t, const std::string& name) {
    if (!t) return FieldKind::Unknown;
    const ColumnInfo* c = t->column(name);
    return c ? c->kind : FieldKind::Unknown;
}

// The column type in the dialect for a SQLite declared type.
std::string columnType(SqlDialect d, const std::string& sqliteDeclared) {
    if (d == SqlDialect::Sqlite) return sqliteDeclared;
    // The PostgreSQL type of a counter carries no key, so PRIMARY KEY is appended to it.
    const bool autoinc = sqliteDeclared.find("AUTOINCREMENT") != std::string::npos;
    return postgresColumnType(sqliteDeclared, autoinc) + (autoinc ? " PRIMARY KEY" : "");
}

// PostgreSQL keeps a table's and its columns' names as written and their declared kinds in
// comments, which the catalogue reads back (PgCatalog.h).
void commentColumns(SqlDialect d, const std::string& table, const std::vector<std::pair<std::string, std::string>>& columns,
                    std::vector<std::string>& sql) {
    if (d != SqlDialect::Postgres) return;
    // The table comment is its name as written, since the quoted PostgreSQL identifier is folded
    // to lower case.
    sql.push_back("COMMENT ON TABLE " + quoteIdentFor(d, table) + " IS " + quoteText(table));
    for (const auto& [name, declared] : columns)
        sql.push_back("COMMENT ON COLUMN " + quoteIdentFor(d, table) + "." + quoteIdentFor(d, name) + " IS " +
                      quoteText(name + "|" + declared));
}

}  // namespace

EmittedStatement emitSqlite(const Statement& st, const JetResolver& resolver, bool liftLiterals) {
    return emitStatement(st, resolver, SqlDialect::Sqlite, liftLiterals);
}

EmittedStatement emitStatement(const Statement& st, const JetResolver& resolver, SqlDialect dialect, bool liftLiterals) {
    Emitter em(resolver, st, liftLiterals, dialect);
    // Shadows the file's SQLite quoteIdent, so every name here is quoted for the chosen dialect.
    auto quoteIdent = [dialect](const std::string& n) { return quoteIdentFor(dialect, n); };
    EmittedStatement out;
    switch (st.kind) {
    case Statement::Kind::Select: {
        const SelectCore& first = st.select->cores[0];
        if (!first.intoTable.empty()) {
            if (st.select->cores.size() > 1) throw TranslateError("不支持带 UNION 的 SELECT INTO", 0);
            // The resolver's output of the select gives the new table its columns and their types.
            const ResolvedSelect* res = resolver.outputOf(st.select.get());
            std::string create = "CREATE TABLE " + quoteIdent(first.intoTable) + " (";
            std::vector<std::pair<std::string, std::string>> declared;
            for (std::size_t i = 0; res && i < res->columns.size(); ++i) {
                const std::string type = declaredTypeFor(res->columns[i].type);
                create += (i ? ", " : "") + quoteIdent(res->columns[i].name) + " " + columnType(dialect, type);
                declared.emplace_back(res->columns[i].name, type);
            }
            out.sql.push_back(create + ")");
            commentColumns(dialect, first.intoTable, declared, out.sql);
            // Written with top false, so no result names are recorded for the INSERT's select.
            out.sql.push_back("INSERT INTO " + quoteIdent(first.intoTable) + " " + em.select(*st.select, false));
            out.changesSchema = true;
        } else {
            out.sql.push_back(em.select(*st.select, true));
            out.columnNames = em.takeNames();
        }
        break;
    }
    case Statement::Kind::Insert: {
        const TableInfo* t = resolver.table(st.table);
        std::vector<std::string> cols = st.columns;
        std::vector<FieldKind> kinds;
        if (cols.empty() && t)
            for (const auto& c : t->columns) kinds.push_back(c.kind);
        for (const auto& c : cols) kinds.push_back(columnKind(t, c));
        std::string s = "INSERT INTO " + quoteIdent(st.table);
        if (!cols.empty()) {
            s += " (";
            for (std::size_t i = 0; i < cols.size(); ++i) s += (i ? ", " : "") + quoteIdent(cols[i]);
            s += ")";
        }
        // A value past the known columns gets Unknown and is written without conversion.
        auto kindAt = [&](std::size_t i) { return i < kinds.size() ? kinds[i] : FieldKind::Unknown; };
        if (st.select) {
            // Literal items take the kind of the column they fill.
            for (const auto& core : st.select->cores)
                for (std::size_t i = 0; i < core.items.size(); ++i) {
                    Expr& e = *core.items[i].expr;
                    FieldKind k = kindAt(i);
                    if ((isDateKind(k) || k == FieldKind::Boolean) &&
                        (e.kind == Expr::Kind::String || e.kind == Expr::Kind::Number || e.kind == Expr::Kind::Param)) {
                        // Literal items are converted to the column's date or Boolean form and the
                        // tree is rewritten to Raw, so the select that follows writes the
                        // converted text (or placeholder) as it stands.
                        std::string v = em.valueFor(e, k);
                        e.kind = Expr::Kind::Raw;
                        e.text = v;
                    }
                }
            s += " " + em.select(*st.select, true);
        } else {
            s += " VALUES ";
            for (std::size_t r = 0; r < st.values.size(); ++r) {
                s += r ? ", (" : "(";
                for (std::size_t i = 0; i < st.values[r].size(); ++i)
                    s += (i ? ", " : "") + em.valueFor(*st.values[r][i], kindAt(i));
                s += ")";
            }
        }
        out.sql.push_back(s);
        // PostgreSQL draws counters from a sequence that a given key does not move: it moves on to
        // the largest key, as SQLite's next key follows the largest.
        if (dialect == SqlDialect::Postgres && t) {
            for (const auto& c : t->columns) {
                if (c.kind != FieldKind::AutoInc) continue;
                // Without a column list every column, the counter included, is given.
                const bool given = cols.empty() || std::any_of(cols.begin(), cols.end(),
                                                               [&](const std::string& n) { return identEquals(n, c.name); });
                if (given)
                    out.sql.push_back("SELECT setval(pg_get_serial_sequence(" + quoteText(quoteIdent(st.table)) + ", " +
                                      quoteText(quoteIdent(c.name)) + "), (SELECT max(" + quoteIdent(c.name) + ") FROM " +
                                      quoteIdent(st.table) + "))");
            }
        }
        break;
    }
    case Statement::Kind::Update: {
        const TableInfo* t = resolver.table(st.table);
        std::string s = "UPDATE " + quoteIdent(st.table);
        if (!st.alias.empty()) s += " AS " + quoteIdent(st.alias);
        s += " SET ";
        for (std::size_t i = 0; i < st.columns.size(); ++i)
            s += (i ? ", " : "") + quoteIdent(st.columns[i]) + " = " +
                 em.valueFor(*st.setValues[i], columnKind(t, st.columns[i]));
        if (st.where) s += " WHERE " + em.expr(*st.where);
        out.sql.push_back(s);
        break;
    }
    case Statement::Kind::Delete: {
        std::string s = "DELETE FROM " + quoteIdent(st.table);
        if (!st.alias.empty()) s += " AS " + quoteIdent(st.alias);
        if (st.where) s += " WHERE " + em.expr(*st.where);
        out.sql.push_back(s);
        break;
    }
    case Statement::Kind::CreateTable: {
        std::string s = "CREATE TABLE " + quoteIdent(st.table) + " (";
        std::vector<std::pair<std::string, std::string>> declared;
        for (std::size_t i = 0; i < st.columnDefs.size(); ++i) {
            const ColumnDef& c = st.columnDefs[i];
            const std::string type = declaredTypeFor(c);
            declared.emplace_back(c.name, type);
            s += (i ? ", " : "") + quoteIdent(c.name) + " " + columnType(dialect, type);
            // A yes/no column is never null in Jet: it defaults to 0.
            if (c.typeName == "BIT" || c.typeName == "YESNO" || c.typeName == "LOGICAL" || c.typeName == "BOOLEAN")
                s += " NOT NULL DEFAULT 0";
            else if (c.notNull) s += " NOT NULL";
            // A counter already declares its key, so PRIMARY KEY is added only to other types.
            if (c.primaryKey && declaredTypeFor(c).find("PRIMARY") == std::string::npos) s += " PRIMARY KEY";
            if (c.defaultValue) s += " DEFAULT " + em.expr(*c.defaultValue);
        }
        out.sql.push_back(s + ")");
        commentColumns(dialect, st.table, declared, out.sql);
        out.changesSchema = true;
        break;
    }
    case Statement::Kind::DropTable:
        out.sql.push_back("DROP TABLE " + quoteIdent(st.table));
        out.changesSchema = true;
        break;
    }
    // Taken only after every statement text is written, since each text may add bindings, pins and
    // parameter kinds.
    out.paramKinds = em.takeParamKinds();
    out.literalBindings = em.takeBindings();
    out.literalPins = em.takePins();
    return out;
}

// The value bound to a lifted literal's placeholder, converted as valueFor would have written it
// inline, so lifted and inline forms give the same result.
std::optional<Value> boundLiteral(Expr::Kind kind, const std::string& text, std::size_t pos,
                                  const LiteralBinding& binding) {
    switch (binding.conversion) {
    case LiteralConversion::None: break;
    case LiteralConversion::Date:
        // A text for a date is canonicalised, an empty text gives null, and a text that is no date
        // raises TranslateError.
        if (kind == Expr::Kind::String) return textAsDate(text, binding.kind, pos);
        if (kind == Expr::Kind::Number) {
            if (auto v = numberAsDate(text)) return Value(std::move(*v));
            // A number text that does not parse as a date gives no value.
            return std::nullopt;
        }
        break;
    case LiteralConversion::Boolean:
        // A Boolean binding becomes 1 for any non-zero number and 0 otherwise.
        if (kind == Expr::Kind::Number) return Value(std::int64_t{numberAsBoolean(text) ? 1 : 0});
        break;
    }
    // Without a conversion a number is an integer when it reads as one within 64 bits, else a
    // double; a text stays text.
    if (kind == Expr::Kind::Number) return numberValue(text);
    return Value(text);
}

}  // namespace qz::db

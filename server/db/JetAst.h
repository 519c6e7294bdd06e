// The syntax tree of one Jet statement. The parser builds it, the resolver annotates it with
// names and field kinds, the rewrites change it, the emitter writes it out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/FieldKind.h"

namespace qz::db {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;

// Limits on what a statement may be, far above any statement of the system, so that no stage
// (parser, rewrites, resolver, emitter, copies, destruction) recurses deeper than a thread's stack
// allows. The height of a tree is its longest path from the statement to a leaf, chains of
// operators included: "1+1+1" is three high.
// Long statements are allowed (a restored memo or BLOB literal is one long token, bound as a
// value); the number of tokens is what costs memory and time.
constexpr std::size_t kMaxStatementBytes = 64u << 20;  // the transport's frame limit
constexpr std::size_t kMaxStatementTokens = 200'000;
constexpr int kMaxNesting = 200;      // parentheses, calls, subqueries and unary operators inside each other
constexpr int kMaxTreeHeight = 1000;  // SQLite itself refuses expression trees deeper than 1000
constexpr int kMaxAliasCopyNodes = 20'000;  // nodes copied where a select alias stands for its expression

// How much of a lifted literal's value a translation depends on: None (the value is bound as a
// parameter), Length (its length decides a result column's size), Value (it is written into the
// translation).
enum class LiteralPin : unsigned char { None, Length, Value };

struct ExprType {
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
};

struct Expr {
    enum class Kind {
        Number,     // text: as written
        String,     // text: value
        Date,       // text: canonical date text
        Blob,       // text: hex digits
        Null,
        Bool,       // text: "1" or "0"
        Column,     // qualifier, text = name
        Star,       // qualifier (may be empty)
        Param,      // paramIndex
        Unary,      // text = "-", "+", "NOT"; args[0]
        Binary,     // text = operator (upper case words); args[0], args[1]
        Function,   // text = name as written; args; distinct; star = count(*)
        Case,       // args: [operand?] when, then, ..., [else]; hasOperand, hasElse
        Between,    // args: x, lo, hi; negated
        InList,     // args: x, items...; negated
        InSelect,   // args: x; select; negated
        IsNull,     // args: x; negated
        Like,       // args: x, pattern, [escape]; negated
        Exists,     // select
        Subquery,   // select (scalar)
        Raw,        // text emitted as it stands (produced by rewrites only)
    };

    Kind kind;
    std::string text;
    std::string qualifier;
    std::vector<ExprPtr> args;
    SelectPtr select;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool hasOperand = false;
    bool hasElse = false;
    bool parenthesized = false;
    int paramIndex = -1;
    int literal = -1;  // Number, String, Date: its index among the statement's lifted literals
    int height = 1;
    std::size_t pos = 0;

    // Filled by the resolver.
    ExprType type;
    std::string resolvedTable;   // base table of a resolved column
    std::string resolvedColumn;  // the column's name as declared in that table
    std::string resolvedName;    // the name as its source (table or derived table) gives it

    explicit Expr(Kind k, std::size_t p = 0) : kind(k), pos(p) {}
};

struct SelectItem {
    ExprPtr expr;
    std::string alias;  // empty when none
};

struct FromItem;
using FromPtr = std::unique_ptr<FromItem>;

struct FromItem {
    enum class Kind { Table, Subquery, Join };
    Kind kind;
    std::string table;  // Table
    std::string alias;  // Table, Subquery
    SelectPtr select;   // Subquery
    std::string joinType;  // Join: "INNER", "LEFT", "RIGHT", "CROSS"
    FromPtr left, right;   // Join
    ExprPtr on;            // Join
    bool parenthesized = false;
    int height = 1;
    std::size_t pos = 0;
    explicit FromItem(Kind k) : kind(k) {}
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

// One SELECT without its UNION partners.
struct SelectCore {
    bool distinct = false;
    long long top = -1;  // TOP n; -1 when none
    std::vector<SelectItem> items;
    std::string intoTable;  // SELECT ... INTO t
    std::vector<FromPtr> from;  // comma list
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;  // only when this core stands alone or is parenthesised
};

struct Select {
    std::vector<SelectCore> cores;
    std::vector<std::string> unionOps;  // "UNION" or "UNION ALL", cores.size()-1 of them
    std::vector<OrderItem> orderBy;     // of the whole compound (or of the single core)
    bool parenthesized = false;
    int height = 1;
};

// Heights from the stored heights of the direct children (no walk over the tree).
inline int heightOf(const Expr& e) {
    int h = e.select ? e.select->height : 0;
    for (const auto& a : e.args)
        if (a) h = std::max(h, a->height);
    return h + 1;
}

inline int heightOf(const FromItem& f) {
    int h = f.select ? f.select->height : 0;
    if (f.left) h = std::max(h, f.left->height);
    if (f.right) h = std::max(h, f.right->height);
    if (f.on) h = std::max(h, f.on->height);
    return h + 1;
}

inline int heightOf(const Select& s) {
    int h = 0;
    auto expr = [&h](const ExprPtr& e) { if (e) h = std::max(h, e->height); };
    for (const auto& c : s.cores) {
        for (const auto& it : c.items) expr(it.expr);
        for (const auto& f : c.from) h = std::max(h, f->height);
        expr(c.where);
        for (const auto& g : c.groupBy) expr(g);
        expr(c.having);
        for (const auto& o : c.orderBy) expr(o.expr);
    }
    for (const auto& o : s.orderBy) expr(o.expr);
    return h + 2;  // the select and its core
}

struct ColumnDef {
    std::string name;
    std::string typeName;  // as written, upper case, with size: "CHAR(20)"
    int size = 0;
    bool notNull = false;
    bool primaryKey = false;
    ExprPtr defaultValue;
};

struct Statement {
    enum class Kind { Select, Insert, Update, Delete, CreateTable, DropTable };
    Kind kind;
    SelectPtr select;                  // Select; Insert ... select
    std::string table;                 // Insert, Update, Delete, Create, Drop
    std::string alias;                 // Update/Delete alias
    std::vector<std::string> columns;  // Insert column list; Update targets
    std::vector<std::vector<ExprPtr>> values;  // Insert values rows
    std::vector<ExprPtr> setValues;    // Update
    ExprPtr where;                     // Update, Delete
    std::vector<ColumnDef> columnDefs; // CreateTable
    bool ifExists = false;             // DropTable
    int paramCount = 0;
    std::vector<std::string> paramNames;  // ":name" or "?" per distinct parameter
    std::vector<LiteralPin> literalPins;  // per lifted literal: what the translation reads of it
    explicit Statement(Kind k) : kind(k) {}
};

}  // namespace qz::db

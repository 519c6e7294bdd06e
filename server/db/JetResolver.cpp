/*
 * Annotates a parsed statement with types and bindings, working through table metadata from
 * lookup_. Each FROM list becomes a Scope of Sources (a known table, a derived table's output
 * columns, or an unknown name), and scopes chain through parent so correlated subqueries can see
 * outer sources. Expressions are resolved children first: each column is bound to the first
 * matching source, each node gets an ExprType, and a reference to an earlier select alias is
 * replaced by a clone of the aliased expression. The output columns of every resolved Select and
 * every star expansion are kept in outputs_ and stars_, keyed by node address, for outputOf and
 * starExpansion. Heights are measured again after resolution, because alias copies can make a tree
 * taller.
 */
#include "server/db/JetResolver.h"

#include <algorithm>

#include "server/db/JetLexer.h"
#include "server/db/JetRewrite.h"

namespace qz::db {

// name is what qualifiers match against. Exactly one of table and columns describes the source;
// neither is set when lookup_ finds no table.
struct JetResolver::Source {
    std::string name;  // alias, or the table name
    const TableInfo* table = nullptr;
    std::vector<OutColumn> columns;  // of a derived table
    // An unknown source cannot refute a column, so qualified lookup moves past it only when it is
    // known.
    bool known() const { return table != nullptr || !columns.empty(); }
};

// One FROM list's sources, in FROM order; parent points to the enclosing query's scope for
// correlated references.
struct JetResolver::Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

namespace {

ExprType typeOf(FieldKind k, int size = 0) { return ExprType{k, size}; }

// Select aliases copy expressions, so a tree can grow while it is resolved: its height is
// measured again.
template <class Node>
void remeasure(Node& n, std::size_t pos) {
    // Positions in the error message are 1-based. Callers without a position pass 0.
    n.height = heightOf(n);
    if (n.height > kMaxTreeHeight)
        throw TranslateError("SQL 语句的嵌套超过 " + std::to_string(kMaxTreeHeight) + " 层（连续的运算和字段别名也计算在内）（第 " +
                                 std::to_string(pos + 1) + " 个字符处）",
                             pos);
}

int nodeCount(const Select& s);

// Counts every node, including nested selects; used to charge alias copies against
// kMaxAliasCopyNodes.
int nodeCount(const Expr& e) {
    int n = 1;
    for (const auto& a : e.args)
        if (a) n += nodeCount(*a);
    if (e.select) n += nodeCount(*e.select);
    return n;
}

int nodeCount(const FromItem& f) {
    int n = 1;
    if (f.select) n += nodeCount(*f.select);
    if (f.left) n += nodeCount(*f.left);
    if (f.right) n += nodeCount(*f.right);
    if (f.on) n += nodeCount(*f.on);
    return n;
}

int nodeCount(const Select& s) {
    int n = 1;
    auto add = [&n](const ExprPtr& e) { if (e) n += nodeCount(*e); };
    for (const auto& c : s.cores) {
        for (const auto& it : c.items) add(it.expr);
        for (const auto& f : c.from) n += nodeCount(*f);
        add(c.where);
        for (const auto& g : c.groupBy) add(g);
        add(c.having);
        for (const auto& o : c.orderBy) add(o.expr);
    }
    for (const auto& o : s.orderBy) add(o.expr);
    return n;
}

// Boolean counts as numeric for arithmetic and unification.
bool isNumber(FieldKind k) { return isNumericKind(k) || k == FieldKind::Boolean; }

// The kind of an arithmetic result, Jet's widening order.
ExprType arithmetic(const ExprType& a, const ExprType& b) {
    // The wider kind wins; Integer and AutoInc share a rank, so the left operand decides between
    // them.
    auto rank = [](FieldKind k) {
        switch (k) {
        case FieldKind::Boolean: return 1;
        case FieldKind::SmallInt: return 2;
        case FieldKind::Integer:
        case FieldKind::AutoInc: return 3;
        case FieldKind::LargeInt: return 4;
        case FieldKind::Currency: return 5;
        case FieldKind::Float: return 6;
        default: return 0;
        }
    };
    // If either side is non-numeric, an Unknown partner keeps the numeric side's type, so Integer
    // + parameter stays Integer. Every other mix becomes Float.
    if (!isNumber(a.kind) || !isNumber(b.kind)) {
        if (isNumber(a.kind) && b.kind == FieldKind::Unknown) return a;
        if (isNumber(b.kind) && a.kind == FieldKind::Unknown) return b;
        return typeOf(FieldKind::Float);
    }
    FieldKind k = rank(a.kind) >= rank(b.kind) ? a.kind : b.kind;
    // Results never stay Boolean, SmallInt or AutoInc: SmallInt * Boolean gives Integer, while
    // SmallInt + Currency gives Currency.
    if (k == FieldKind::Boolean || k == FieldKind::SmallInt || k == FieldKind::AutoInc) k = FieldKind::Integer;
    return typeOf(k);
}

}  // namespace

// Merges two branch types. Unknown yields to the other side. Two texts give Memo if either is
// Memo, otherwise String, with the larger size: String(10) and String(40) give String(40). Two
// numbers follow arithmetic. Two dates of different kinds give DateTime. Any other mix keeps a.
ExprType unifyTypes(const ExprType& a, const ExprType& b) {
    if (a.kind == FieldKind::Unknown) return b;
    if (b.kind == FieldKind::Unknown) return a;
    if (isTextKind(a.kind) && isTextKind(b.kind)) {
        FieldKind k = (a.kind == FieldKind::Memo || b.kind == FieldKind::Memo) ? FieldKind::Memo : FieldKind::String;
        return ExprType{k, std::max(a.size, b.size)};
    }
    if (isNumber(a.kind) && isNumber(b.kind)) return arithmetic(a, b);
    if (isDateKind(a.kind) && isDateKind(b.kind)) return a.kind == b.kind ? a : typeOf(FieldKind::DateTime);
    return a;
}

// Linear search by node address; the same tree that was resolved must be queried.
const std::vector<OutColumn>* JetResolver::starExpansion(const Expr* star) const {
    for (auto& [e, cols] : stars_)
        if (e == star) return &cols;
    return nullptr;
}

const ResolvedSelect* JetResolver::outputOf(const Select* s) const {
    for (auto& [sel, out] : outputs_)
        if (sel == s) return &out;
    return nullptr;
}

ResolvedSelect JetResolver::resolveSelect(Select& s) { return resolveSelectIn(s, nullptr); }

// Resolves each branch in the outer scope. The first branch gives the column names and the count;
// later branches only adjust kinds, and any column past the shorter list is ignored.
ResolvedSelect JetResolver::resolveSelectIn(Select& s, const Scope* outer) {
    ResolvedSelect out;
    for (std::size_t i = 0; i < s.cores.size(); ++i) {
        auto cols = resolveCore(s.cores[i], outer);
        if (i == 0) {
            out.columns = std::move(cols);
        } else {
            // Names come from the first branch; kinds unify over the branches, literals giving way.
            for (std::size_t c = 0; c < out.columns.size() && c < cols.size(); ++c) {
                const Expr* first = s.cores[0].items.size() > c ? s.cores[0].items[c].expr.get() : nullptr;
                const Expr* other = s.cores[i].items.size() > c ? s.cores[i].items[c].expr.get() : nullptr;
                auto isBlank = [](const Expr* e) {
                    return e && (e->kind == Expr::Kind::Null || (e->kind == Expr::Kind::String && e->text.empty()));
                };
                // A NULL or '' literal in a later branch changes nothing. In the first branch such
                // a literal takes the later type outright: SELECT NULL ... UNION SELECT amount
                // gives amount's type, not a unification.
                if (isBlank(other)) continue;
                if (isBlank(first) || out.columns[c].type.kind == FieldKind::Unknown)
                    out.columns[c].type = cols[c].type;
                else
                    out.columns[c].type = unifyTypes(out.columns[c].type, cols[c].type);
            }
        }
    }
    // ORDER BY of a compound names output columns; nothing to bind beyond them.
    if (s.cores.size() > 1) {
        // The compound's ORDER BY sees a single nameless source holding the output columns, so
        // only unqualified names bind there; anything else falls through to outer.
        Scope scope;
        scope.parent = outer;
        Source src;
        src.columns = out.columns;
        scope.sources.push_back(std::move(src));
        for (auto& o : s.orderBy) resolveExpr(o.expr, scope, nullptr, 0);
    }
    // Resolving may have replaced nodes with alias copies, so the whole select's height is checked
    // again.
    remeasure(s, 0);
    // Every resolved Select is recorded, nested ones included, in the order their resolution
    // finishes.
    outputs_.emplace_back(&s, out);
    return out;
}

// Appends the sources of one FROM item to scope, left to right through joins. A derived table is
// resolved with the outer scope, not this one, so it cannot refer to its siblings in the same FROM
// list.
void JetResolver::addSources(FromItem& f, Scope& scope, const Scope* outer) {
    switch (f.kind) {
    case FromItem::Kind::Table: {
        Source s;
        // A table reached through an alias is known only by that alias here, and lookup_ returning
        // null leaves an unknown source.
        s.name = f.alias.empty() ? f.table : f.alias;
        s.table = lookup_(f.table);
        scope.sources.push_back(std::move(s));
        break;
    }
    case FromItem::Kind::Subquery: {
        Source s;
        s.name = f.alias;
        s.columns = resolveSelectIn(*f.select, outer).columns;
        scope.sources.push_back(std::move(s));
        remeasure(f, f.pos);
        break;
    }
    case FromItem::Kind::Join:
        addSources(*f.left, scope, outer);
        addSources(*f.right, scope, outer);
        remeasure(f, f.pos);
        break;
    }
}

namespace {

// Walks joins inner first, so nested conditions are resolved before the ones that enclose them.
void resolveJoinConditions(FromItem& f, const std::function<void(ExprPtr&)>& fn) {
    if (f.kind != FromItem::Kind::Join) return;
    resolveJoinConditions(*f.left, fn);
    resolveJoinConditions(*f.right, fn);
    if (f.on) fn(f.on);
}

// Names a select item by its alias, else by the column name as written, else Expr1000, Expr1001
// and so on. For SELECT a, b+1, c*2 the names are a, Expr1000 and Expr1001; the counter is per
// core and counts only unnamed non-column items.
std::string itemName(const SelectItem& it, int& exprCounter) {
    if (!it.alias.empty()) return it.alias;
    if (it.expr->kind == Expr::Kind::Column)
        return it.expr->text;  // as written, as Jet names it
    return "Expr" + std::to_string(1000 + exprCounter++);
}

}  // namespace

// The order matters. All FROM sources come first, so any ON can reach any table in the list. Then
// come the select items, with aliases from earlier items allowed, then WHERE, GROUP BY and HAVING
// without aliases, and last ORDER BY.
std::vector<OutColumn> JetResolver::resolveCore(SelectCore& core, const Scope* outer) {
    Scope scope;
    scope.parent = outer;
    for (auto& f : core.from) addSources(*f, scope, outer);
    // ON conditions get no alias core, so select aliases never apply inside them.
    for (auto& f : core.from)
        resolveJoinConditions(*f, [&](ExprPtr& e) { resolveExpr(e, scope, nullptr, 0); });

    std::vector<OutColumn> out;
    int exprCounter = 0;
    for (std::size_t i = 0; i < core.items.size(); ++i) {
        auto& it = core.items[i];
        // A star expands to every column of every source, or only of those whose name matches its
        // qualifier. For a derived source, each copied column's source is set to that source's
        // name.
        if (it.expr->kind == Expr::Kind::Star) {
            std::vector<OutColumn> expansion;
            for (const auto& src : scope.sources) {
                if (!it.expr->qualifier.empty() && !identEquals(src.name, it.expr->qualifier)) continue;
                if (src.table) {
                    for (const auto& c : src.table->columns)
                        expansion.push_back({c.name, typeOf(c.kind, c.size), src.table->name, c.name, src.name});
                } else {
                    for (auto c : src.columns) {
                        c.source = src.name;
                        expansion.push_back(c);
                    }
                }
            }
            out.insert(out.end(), expansion.begin(), expansion.end());
            // The expansion is also the star item's contribution to the output, appended in place.
            stars_.emplace_back(it.expr.get(), std::move(expansion));
            continue;
        }
        // itemLimit i lets an item use only aliases defined before it: in SELECT a+b AS s, s*2,
        // the second item sees s, but the first cannot see itself.
        resolveExpr(it.expr, scope, &core, i);
        OutColumn c;
        c.name = itemName(it, exprCounter);
        c.type = it.expr->type;
        if (it.expr->kind == Expr::Kind::Column) {
            c.table = it.expr->resolvedTable;
            c.column = it.expr->resolvedColumn;
        }
        out.push_back(std::move(c));
    }
    if (core.where) resolveExpr(core.where, scope, nullptr, 0);
    for (auto& g : core.groupBy) resolveExpr(g, scope, nullptr, 0);
    if (core.having) resolveExpr(core.having, scope, nullptr, 0);
    // ORDER BY may name a select alias: bind it to the output column when no table column matches.
    Scope orderScope;
    orderScope.parent = &scope;
    Source outputs;
    outputs.columns = out;
    for (auto& o : core.orderBy) {
        Expr& e = *o.expr;
        // An unqualified ORDER BY name that matches no column of any source is taken as a select
        // alias. It only receives that output column's type and is not bound to a table.
        if (e.kind == Expr::Kind::Column && e.qualifier.empty()) {
            bool isTableColumn = false;
            for (const auto& src : scope.sources) {
                if (src.table && src.table->column(e.text)) isTableColumn = true;
                for (const auto& c : src.columns)
                    if (identEquals(c.name, e.text)) isTableColumn = true;
            }
            if (!isTableColumn) {
                for (const auto& c : out)
                    if (identEquals(c.name, e.text)) e.type = c.type;
                continue;
            }
        }
        resolveExpr(o.expr, scope, nullptr, 0);
    }
    return out;
}

// The node may be replaced by an alias copy, so the height is measured on whatever ep holds
// afterwards.
void JetResolver::resolveExpr(ExprPtr& ep, const Scope& scope, SelectCore* aliasCore, std::size_t itemLimit) {
    resolveNode(ep, scope, aliasCore, itemLimit);
    remeasure(*ep, ep->pos);
}

void JetResolver::resolveNode(ExprPtr& ep, const Scope& scope, SelectCore* aliasCore, std::size_t itemLimit) {
    Expr& e = *ep;
    // Children are resolved first, so the type rules below read finished argument types.
    for (auto& a : e.args)
        if (a) resolveExpr(a, scope, aliasCore, itemLimit);

    switch (e.kind) {
    case Expr::Kind::Number:
        // A number with no '.', 'e' or 'E' and under 10 characters is Integer: 123456789 is
        // Integer, while 1234567890 and 1.5 are Float.
        e.type = typeOf(e.text.find_first_of(".eE") == std::string::npos && e.text.size() < 10 ? FieldKind::Integer
                                                                                                : FieldKind::Float);
        return;
    case Expr::Kind::String: e.type = typeOf(FieldKind::String, int(e.text.size())); return;
    case Expr::Kind::Date:
        // Canonical date text longer than 10 characters is typed DateTime, otherwise Date.
        e.type = typeOf(e.text.size() > 10 ? FieldKind::DateTime : FieldKind::Date);
        return;
    case Expr::Kind::Blob: e.type = typeOf(FieldKind::Blob); return;
    case Expr::Kind::Bool: e.type = typeOf(FieldKind::Boolean); return;
    case Expr::Kind::Null:
    case Expr::Kind::Param:
    case Expr::Kind::Star:
    case Expr::Kind::Raw: return;
    case Expr::Kind::Column: {
        // Scopes are searched innermost first, and sources in FROM order, so the first match wins.
        // A qualified name that finds its known source without the column stops searching that
        // scope and goes on to the parent scope.
        for (const Scope* s = &scope; s; s = s->parent) {
            for (const auto& src : s->sources) {
                if (!e.qualifier.empty() && !identEquals(src.name, e.qualifier)) continue;
                if (src.table) {
                    if (const ColumnInfo* c = src.table->column(e.text)) {
                        e.type = typeOf(c->kind, c->size);
                        e.resolvedTable = src.table->name;
                        e.resolvedColumn = c->name;
                        e.resolvedName = c->name;
                        return;
                    }
                } else {
                    for (const auto& c : src.columns) {
                        if (identEquals(c.name, e.text)) {
                            e.type = c.type;
                            e.resolvedTable = c.table;
                            e.resolvedColumn = c.column;
                            e.resolvedName = c.name;
                            return;
                        }
                    }
                }
                if (!e.qualifier.empty() && src.known()) break;
            }
        }
        // An earlier select alias of the same select list stands for its expression.
        if (aliasCore && e.qualifier.empty()) {
            // Only reached when no source in any scope has the column, so a table column always
            // wins over a select alias of the same name.
            for (std::size_t i = 0; i < itemLimit && i < aliasCore->items.size(); ++i) {
                const auto& it = aliasCore->items[i];
                if (!it.alias.empty() && identEquals(it.alias, e.text)) {
                    // The budget is cumulative over the whole resolver, so many small copies can
                    // exceed it as surely as one large copy.
                    copiedNodes_ += nodeCount(*it.expr);
                    if (copiedNodes_ > kMaxAliasCopyNodes)
                        throw TranslateError("SQL 语句的字段别名代表的表达式超过 " + std::to_string(kMaxAliasCopyNodes) +
                                                 " 项（第 " + std::to_string(e.pos + 1) + " 个字符处）",
                                             e.pos);
                    ExprPtr copy = cloneExpr(*it.expr);
                    // The copy is parenthesized so it keeps its grouping inside the new parent:
                    // s*2 with s = a+b stands for (a+b)*2. The copy replaces the node and is not
                    // resolved again.
                    copy->parenthesized = true;
                    ep = std::move(copy);
                    return;
                }
            }
        }
        return;
    }
    case Expr::Kind::Unary:
        // NOT yields Boolean; a sign keeps its operand's type.
        e.type = e.text == "NOT" ? typeOf(FieldKind::Boolean) : e.args[0]->type;
        return;
    case Expr::Kind::Binary: {
        const ExprType& a = e.args[0]->type;
        const ExprType& b = e.args[1]->type;
        const std::string& op = e.text;
        if (op == "AND" || op == "OR" || op == "XOR" || op == "=" || op == "<>" || op == "<" || op == "<=" ||
            op == ">" || op == ">=") {
            e.type = typeOf(FieldKind::Boolean);
        } else if (op == "&") {
            // The size of a concatenation is the sum of the operand sizes: String(3) & String(4)
            // gives String(7).
            e.type = typeOf(FieldKind::String, a.size + b.size);
        } else if (op == "+" || op == "-") {
            // For "+", text with no numeric side, or any string literal operand, makes a String,
            // so 'a' + 1 is text. Date minus date is Float. A date on the left of + or -, or on
            // either side of +, gives DateTime. Everything else follows arithmetic.
            bool textA = isTextKind(a.kind), textB = isTextKind(b.kind);
            if (op == "+" && (textA || textB) && !(isNumber(a.kind) || isNumber(b.kind)))
                e.type = typeOf(FieldKind::String, a.size + b.size);
            else if (op == "+" && (e.args[0]->kind == Expr::Kind::String || e.args[1]->kind == Expr::Kind::String))
                e.type = typeOf(FieldKind::String, a.size + b.size);
            else if (isDateKind(a.kind) && isDateKind(b.kind) && op == "-")
                e.type = typeOf(FieldKind::Float);
            else if (isDateKind(a.kind) || (op == "+" && isDateKind(b.kind)))
                e.type = typeOf(FieldKind::DateTime);
            else
                e.type = arithmetic(a, b);
        } else if (op == "*") {
            e.type = arithmetic(a, b);
        } else if (op == "/" || op == "^") {
            e.type = typeOf(FieldKind::Float);
        } else if (op == "\\" || op == "MOD") {
            e.type = typeOf(FieldKind::Integer);
        }
        return;
    }
    case Expr::Kind::Function: {
        // Function names are compared after ASCII lowercasing; a name not listed below leaves the
        // node's type unset.
        std::string n = e.text;
        for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
        // A missing argument reads as a default ExprType, so IIf with too few arguments still
        // unifies.
        auto argType = [&](std::size_t i) { return i < e.args.size() ? e.args[i]->type : ExprType{}; };
        if (n == "count") e.type = typeOf(FieldKind::Integer);
        else if (n == "sum") {
            ExprType t = argType(0);
            // Sum keeps Currency and widens every other type to Float.
            e.type = t.kind == FieldKind::Currency ? t : typeOf(FieldKind::Float);
        } else if (n == "avg" || n == "val" || n == "cdbl" || n == "sqr" || n == "rnd") e.type = typeOf(FieldKind::Float);
        else if (n == "max" || n == "min" || n == "abs" || n == "round" || n == "int" || n == "fix") e.type = argType(0);
        else if (n == "iif") e.type = unifyTypes(argType(1), argType(2));
        else if (n == "switch") {
            ExprType t;
            // Switch arguments alternate condition and value, and the values sit at odd indices.
            for (std::size_t i = 1; i < e.args.size(); i += 2) t = unifyTypes(t, argType(i));
            e.type = t;
        } else if (n == "isnull") e.type = e.args.size() == 2 ? unifyTypes(argType(0), argType(1)) : typeOf(FieldKind::Boolean);
        else if (n == "nz") e.type = unifyTypes(argType(0), argType(1));
        else if (n == "year" || n == "month" || n == "day" || n == "hour" || n == "minute" || n == "second" ||
                 n == "len" || n == "instr" || n == "weekday" || n == "clng" || n == "cint" ||
                 n == "strcomp")
            e.type = typeOf(FieldKind::Integer);
        else if (n == "left" || n == "right" || n == "mid" || n == "ucase" || n == "lcase" || n == "trim" ||
                 n == "ltrim" || n == "rtrim")
            e.type = typeOf(FieldKind::String, argType(0).size);
        else if (n == "format" || n == "cstr" || n == "str") e.type = typeOf(FieldKind::String, 255);
        else if (n == "chr") e.type = typeOf(FieldKind::String, 1);
        else if (n == "now") e.type = typeOf(FieldKind::DateTime);
        else if (n == "date" || n == "cdate" || n == "datevalue") e.type = typeOf(FieldKind::Date);
        else if (n == "cbool") e.type = typeOf(FieldKind::Boolean);
        else if (n == "ccur") e.type = typeOf(FieldKind::Currency);
        return;
    }
    case Expr::Kind::Case: {
        ExprType t;
        std::size_t first = e.hasOperand ? 1 : 0;
        // The THEN values start one after the first WHEN and repeat every two. For CASE x WHEN 1
        // THEN 'a' WHEN 2 THEN 'bb' ELSE 'ccc' END, i takes 2 and 4, giving String(2), and the
        // ELSE makes it String(3).
        for (std::size_t i = first + 1; i < e.args.size(); i += 2) t = unifyTypes(t, e.args[i]->type);
        if (e.hasElse) t = unifyTypes(t, e.args.back()->type);
        e.type = t;
        return;
    }
    case Expr::Kind::Between:
    case Expr::Kind::InList:
    case Expr::Kind::IsNull:
    case Expr::Kind::Like:
        e.type = typeOf(FieldKind::Boolean);
        return;
    case Expr::Kind::InSelect:
    case Expr::Kind::Exists:
        // The subquery is resolved with this scope as its parent, so it may refer to outer
        // columns.
        resolveSelectIn(*e.select, &scope);
        e.type = typeOf(FieldKind::Boolean);
        return;
    case Expr::Kind::Subquery: {
        auto out = resolveSelectIn(*e.select, &scope);
        // A scalar subquery takes its first output column's type. With no output columns the type
        // stays unset.
        if (!out.columns.empty()) e.type = out.columns[0].type;
        return;
    }
    }
}

void JetResolver::resolveStatement(Statement& st) {
    Scope scope;
    // Scope holds the target table of INSERT, UPDATE or DELETE, and an empty table name gives an
    // unknown, nameless source.
    const TableInfo* target = st.table.empty() ? nullptr : lookup_(st.table);
    Source s;
    s.name = st.alias.empty() ? st.table : st.alias;
    s.table = target;
    scope.sources.push_back(std::move(s));
    // With an alias, the table is reachable by both names, so "x.col" and "t.col" bind to the same
    // target.
    if (!st.alias.empty()) {
        Source byName;
        byName.name = st.table;
        byName.table = target;
        scope.sources.push_back(std::move(byName));
    }
    switch (st.kind) {
    // A SELECT statement is resolved with no outer scope, so the target-table scope plays no part.
    case Statement::Kind::Select: resolveSelect(*st.select); break;
    case Statement::Kind::Insert:
        if (st.select) resolveSelect(*st.select);
        // VALUES rows are resolved in an empty scope: literals and parameters get types, and
        // column names stay unbound.
        for (auto& row : st.values)
            for (auto& v : row) resolveExpr(v, Scope{}, nullptr, 0);
        break;
    case Statement::Kind::Update:
        // SET values and WHERE resolve against the target table only, with no select aliases.
        for (auto& v : st.setValues) resolveExpr(v, scope, nullptr, 0);
        if (st.where) resolveExpr(st.where, scope, nullptr, 0);
        break;
    case Statement::Kind::Delete:
        if (st.where) resolveExpr(st.where, scope, nullptr, 0);
        break;
    default: break;
    }
}

}  // namespace qz::db

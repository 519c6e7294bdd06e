/*
 * Rewrites the Jet form in which later join items name comma-list aliases into one join chain, and
 * deep-copies syntax trees. normalizeStatement reaches the statement's select and the subqueries
 * in its WHERE, SET and VALUES expressions. normalizeSelect rewrites each core with
 * normalizeAliasJoins, then descends into that core's subqueries. The two forEachSelectIn walkers
 * pass each directly nested Select to a callback and leave deeper levels to it.
 */
#include "server/db/JetRewrite.h"

#include <functional>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"

namespace qz::db {

namespace {

std::string sourceName(const FromItem& f) { return f.alias.empty() ? f.table : f.alias; }

// Leaves of a join item that are bare names (no alias), left to right.
void joinLeaves(FromItem& f, std::vector<FromItem*>& out) {
    // Only Join nodes are descended; every other item is returned whether aliased or not, and
    // findBase does the filtering.
    if (f.kind == FromItem::Kind::Join) {
        joinLeaves(*f.left, out);
        joinLeaves(*f.right, out);
    } else {
        out.push_back(&f);
    }
}

// Declared ahead because forEachSelectInFrom, defined first, walks ON conditions with it.
void forEachSelectInExpr(Expr& e, const std::function<void(Select&)>& fn);

void forEachSelectInFrom(FromItem& f, const std::function<void(Select&)>& fn) {
    if (f.select) fn(*f.select);
    if (f.left) forEachSelectInFrom(*f.left, fn);
    if (f.right) forEachSelectInFrom(*f.right, fn);
    if (f.on) forEachSelectInExpr(*f.on, fn);
}

// Reports the node's own subquery and those in its arguments, skipping null argument slots; it
// never enters a subquery itself, the callback does.
void forEachSelectInExpr(Expr& e, const std::function<void(Select&)>& fn) {
    if (e.select) fn(*e.select);
    for (auto& a : e.args)
        if (a) forEachSelectInExpr(*a, fn);
}

void normalizeSelect(Select& s) {
    for (auto& core : s.cores) {
        // The rewrite runs before the walks below, so they see the rebuilt FROM list, whose cloned
        // leaves carry copies of their subqueries.
        normalizeAliasJoins(core);
        auto recurse = [](Select& inner) { normalizeSelect(inner); };
        for (auto& it : core.items) forEachSelectInExpr(*it.expr, recurse);
        for (auto& f : core.from) forEachSelectInFrom(*f, recurse);
        if (core.where) forEachSelectInExpr(*core.where, recurse);
        if (core.having) forEachSelectInExpr(*core.having, recurse);
        for (auto& g : core.groupBy) forEachSelectInExpr(*g, recurse);
    }
}

}  // namespace

FromPtr cloneFrom(const FromItem& f) {
    auto c = std::make_unique<FromItem>(f.kind);
    c->table = f.table;
    c->alias = f.alias;
    c->joinType = f.joinType;
    c->parenthesized = f.parenthesized;
    c->height = f.height;
    c->pos = f.pos;
    if (f.select) c->select = cloneSelect(*f.select);
    if (f.left) c->left = cloneFrom(*f.left);
    if (f.right) c->right = cloneFrom(*f.right);
    if (f.on) c->on = cloneExpr(*f.on);
    return c;
}

ExprPtr cloneExpr(const Expr& e) {
    auto c = std::make_unique<Expr>(e.kind, e.pos);
    c->text = e.text;
    c->qualifier = e.qualifier;
    // Null argument slots stay null, so argument positions keep their meaning in the copy.
    for (const auto& a : e.args) c->args.push_back(a ? cloneExpr(*a) : nullptr);
    if (e.select) c->select = cloneSelect(*e.select);
    c->negated = e.negated;
    c->distinct = e.distinct;
    c->star = e.star;
    c->hasOperand = e.hasOperand;
    c->hasElse = e.hasElse;
    c->parenthesized = e.parenthesized;
    c->paramIndex = e.paramIndex;
    c->literal = e.literal;
    c->height = e.height;
    // Type and resolved fields are copied too, so a copy keeps what resolution recorded on the
    // original.
    c->type = e.type;
    c->resolvedTable = e.resolvedTable;
    c->resolvedColumn = e.resolvedColumn;
    c->resolvedName = e.resolvedName;
    return c;
}

SelectPtr cloneSelect(const Select& s) {
    auto c = std::make_unique<Select>();
    for (const auto& core : s.cores) {
        SelectCore n;
        n.distinct = core.distinct;
        n.top = core.top;
        for (const auto& it : core.items) n.items.push_back({cloneExpr(*it.expr), it.alias});
        n.intoTable = core.intoTable;
        for (const auto& f : core.from) n.from.push_back(cloneFrom(*f));
        if (core.where) n.where = cloneExpr(*core.where);
        for (const auto& g : core.groupBy) n.groupBy.push_back(cloneExpr(*g));
        if (core.having) n.having = cloneExpr(*core.having);
        for (const auto& o : core.orderBy) n.orderBy.push_back({cloneExpr(*o.expr), o.desc});
        c->cores.push_back(std::move(n));
    }
    c->unionOps = s.unionOps;
    for (const auto& o : s.orderBy) c->orderBy.push_back({cloneExpr(*o.expr), o.desc});
    c->parenthesized = s.parenthesized;
    c->height = s.height;
    return c;
}

void normalizeAliasJoins(SelectCore& core) {
    if (core.from.size() < 2) return;
    // Plain comma items that a later join item may name.
    std::vector<FromItem*> bases;
    // Only top-level Table items can be named by a join leaf; derived tables and join items are
    // never bases.
    for (auto& f : core.from)
        if (f->kind == FromItem::Kind::Table) bases.push_back(f.get());
    auto findBase = [&](const FromItem& leaf) -> FromItem* {
        // An aliased leaf is a table reference in its own right. Example: leaf Z matches base "A
        // Z", whose source name is Z.
        if (leaf.kind != FromItem::Kind::Table || !leaf.alias.empty()) return nullptr;
        for (FromItem* b : bases)
            if (b != &leaf && identEquals(sourceName(*b), leaf.table)) return b;
        return nullptr;
    };
    bool any = false;
    for (auto& f : core.from) {
        if (f->kind != FromItem::Kind::Join) continue;
        std::vector<FromItem*> leaves;
        joinLeaves(*f, leaves);
        for (FromItem* l : leaves)
            if (findBase(*l)) any = true;
    }
    // Unless some join leaf names a comma item, the FROM list stays exactly as written.
    if (!any) return;

    // Build the chain: the driving table, then each join item's new side in clause order.
    std::vector<FromPtr> kept;
    FromPtr chain;
    std::vector<std::string> inChain;
    std::vector<FromItem*> used;
    auto isInChain = [&](const std::string& n) {
        for (auto& c : inChain)
            if (identEquals(c, n)) return true;
        return false;
    };
    auto takeBase = [&](FromItem* b) {
        used.push_back(b);
        auto t = std::make_unique<FromItem>(FromItem::Kind::Table);
        t->table = b->table;
        t->alias = b->alias;
        t->pos = b->pos;
        inChain.push_back(sourceName(*b));
        return t;
    };
    // Each join item is "X join Y on c" over base names (possibly longer chains).
    std::vector<FromPtr> joinItems;
    for (auto& f : core.from)
        if (f->kind == FromItem::Kind::Join) joinItems.push_back(std::move(f));
        else kept.push_back(std::move(f));

    // Left-deep items are unwound first, so only the right side of each outer level can be new (l
    // is null there). Example: FROM A Z, B K, Z INNER JOIN K ON c, Z LEFT JOIN C ON d starts with
    // a copy of A Z, adds B K, then C: (A Z INNER JOIN B K) LEFT JOIN C.
    std::function<void(FromItem&)> addJoin = [&](FromItem& j) {
        if (j.left->kind == FromItem::Kind::Join) addJoin(*j.left);
        FromItem* l = j.left->kind == FromItem::Kind::Table ? j.left.get() : nullptr;
        FromItem* r = j.right.get();
        FromItem* lb = l ? findBase(*l) : nullptr;
        FromItem* rb = findBase(*r);
        std::string lname = lb ? sourceName(*lb) : (l ? sourceName(*l) : "");
        std::string rname = rb ? sourceName(*rb) : sourceName(*r);
        if (!chain) {
            if (lb) chain = takeBase(lb);
            else if (l) { chain = cloneFrom(*l); inChain.push_back(lname); }
        }
        FromItem* newSide = nullptr;
        std::string newName;
        std::string type = j.joinType;
        // The side not yet in the chain becomes its right operand. When that is the written left
        // side, LEFT and RIGHT swap because the operands trade places.
        if (!isInChain(rname)) {
            newSide = rb ? rb : r;
            newName = rname;
        } else if (l && !isInChain(lname)) {
            newSide = lb ? lb : l;
            newName = lname;
            if (type == "LEFT") type = "RIGHT";
            else if (type == "RIGHT") type = "LEFT";
        } else {
            throw TranslateError("不支持再次联接已经联接的两个数据表", j.pos);
        }
        // Base sides become bare table copies whose use and name takeBase records; other sides are
        // cloned whole and their name is added here.
        auto side = newSide == rb || newSide == lb ? takeBase(newSide) : cloneFrom(*newSide);
        if (newSide != rb && newSide != lb) inChain.push_back(newName);
        auto join = std::make_unique<FromItem>(FromItem::Kind::Join);
        join->pos = j.pos;
        join->joinType = type;
        join->left = std::move(chain);
        join->right = std::move(side);
        join->on = std::move(j.on);
        chain = std::move(join);
    };
    for (auto& j : joinItems) addJoin(*j);

    std::vector<FromPtr> result;
    bool chainPlaced = false;
    // The chain takes the place of the first used base; used bases are dropped and other items
    // keep their order. If no kept item was used, the chain goes first.
    for (auto& k : kept) {
        bool isUsed = false;
        for (FromItem* u : used)
            if (u == k.get()) isUsed = true;
        if (isUsed) {
            if (!chainPlaced) { result.push_back(std::move(chain)); chainPlaced = true; }
            continue;
        }
        result.push_back(std::move(k));
    }
    if (!chainPlaced) result.insert(result.begin(), std::move(chain));
    core.from = std::move(result);
}

void normalizeStatement(Statement& st) {
    if (st.select) normalizeSelect(*st.select);
    auto recurse = [](Select& inner) { normalizeSelect(inner); };
    if (st.where) forEachSelectInExpr(*st.where, recurse);
    for (auto& v : st.setValues) forEachSelectInExpr(*v, recurse);
    for (auto& row : st.values)
        for (auto& v : row) forEachSelectInExpr(*v, recurse);
}

}  // namespace qz::db

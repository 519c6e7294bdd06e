/*
 * Collects the table names that a parsed Jet statement reads and writes by walking its syntax
 * tree. Walker::statement records the target by statement kind, then descends into the source
 * select, VALUES rows, SET values, WHERE and column defaults. Its select, from and expr methods
 * recurse through cores, join sides, derived tables and subqueries, so names are gathered in
 * first-seen order.
 */
#include "server/db/JetTableAccess.h"

#include <algorithm>

#include "server/db/JetLexer.h"
#include "server/db/JetParser.h"
#include "server/db/JetRewrite.h"

namespace qz::db {

namespace {

bool listed(const std::vector<std::string>& names, std::string_view table) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return identEquals(n, table); });
}

// Empty names are skipped, such as a core with no INTO table, and a name already listed under any
// casing is not added again.
void add(std::vector<std::string>& names, const std::string& table) {
    if (!table.empty() && !listed(names, table)) names.push_back(table);
}

class Walker {
public:
    explicit Walker(TableAccess& out) : out_(out) {}

    void statement(const Statement& st) {
        switch (st.kind) {
        case Statement::Kind::Select: break;
        case Statement::Kind::Insert: add(out_.writes, st.table); break;
        case Statement::Kind::Update:
            add(out_.writes, st.table);
            out_.updates = st.table;
            // Kept so that mayRemoveKeys can tell whether a key column is set.
            out_.updatedColumns = st.columns;
            break;
        case Statement::Kind::Delete:
            add(out_.writes, st.table);
            out_.deletesFrom = st.table;
            break;
        case Statement::Kind::CreateTable:
        case Statement::Kind::DropTable:
            add(out_.writes, st.table);
            add(out_.defines, st.table);
            break;
        }
        if (st.select) select(*st.select);
        for (const auto& row : st.values)
            for (const auto& e : row) expr(e.get());
        for (const auto& e : st.setValues) expr(e.get());
        expr(st.where.get());
        for (const auto& c : st.columnDefs) expr(c.defaultValue.get());
    }

private:
    void select(const Select& s) {
        for (const auto& core : s.cores) {
            add(out_.writes, core.intoTable);
            add(out_.defines, core.intoTable);
            for (const auto& item : core.items) expr(item.expr.get());
            for (const auto& f : core.from) from(f.get());
            expr(core.where.get());
            for (const auto& g : core.groupBy) expr(g.get());
            expr(core.having.get());
            for (const auto& o : core.orderBy) expr(o.expr.get());
        }
        for (const auto& o : s.orderBy) expr(o.expr.get());
    }

    void from(const FromItem* f) {
        if (!f) return;
        // Only Table leaves give read names; joins contribute through their sides and ON
        // condition.
        if (f->kind == FromItem::Kind::Table) add(out_.reads, f->table);
        if (f->select) select(*f->select);
        from(f->left.get());
        from(f->right.get());
        expr(f->on.get());
    }

    void expr(const Expr* e) {
        if (!e) return;
        if (e->select) select(*e->select);
        for (const auto& a : e->args) expr(a.get());
    }

    TableAccess& out_;
};

}  // namespace

bool TableAccess::readsFrom(std::string_view table) const { return listed(reads, table); }
bool TableAccess::writesTo(std::string_view table) const { return listed(writes, table); }

bool TableAccess::mayRemoveKeys(std::string_view table, std::string_view key) const {
    // Example: after "UPDATE T SET K = 1", mayRemoveKeys("t", "k") is true.
    return identEquals(deletesFrom, table) || (identEquals(updates, table) && listed(updatedColumns, key));
}

TableAccess tableAccessOf(const Statement& st) {
    TableAccess out;
    Walker(out).statement(st);
    return out;
}

TableAccess tableAccessOf(std::string_view jetSql) {
    std::unique_ptr<Statement> st = parseJet(jetSql);
    // Normalising turns join leaves that name comma-list aliases into copies of the base items, so
    // reads holds table names rather than aliases.
    normalizeStatement(*st);
    return tableAccessOf(*st);
}

}  // namespace qz::db

/*
 * Translates one Jet statement into SQL text plus a description of its parameters, result columns
 * and schema effect. The path is: mark the literals whose value shapes the output, normalise the
 * tree, resolve names through a lookup that also records each table name asked for, emit, then
 * copy the emitter's results into a shared Translation. translateJet keeps literals in place, and
 * translateShape asks the emitter to lift them into parameters. firstTableAfterFrom reuses the
 * parser only to find the first table a select reads.
 */
#include "server/db/JetTranslator.h"

#include <algorithm>

#include "server/db/JetParser.h"
#include "server/db/JetRewrite.h"
#include "server/db/SqliteEmitter.h"

namespace qz::db {

namespace {

// Folds ASCII A–Z only, so "Orders" becomes "orders" and bytes of multibyte UTF-8 pass through
// unchanged.
std::string lowerName(std::string_view s) {
    std::string k(s);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return k;
}

// Text literals anywhere under e: their length decides the size of a result column.
void pinTextLengths(const Expr& e, std::vector<LiteralPin>& pins);

void pinTextLengths(const Select& s, std::vector<LiteralPin>& pins, bool outputsOnly);

// A derived table contributes only its select list, while a join is walked on both sides.
void pinTextLengths(const FromItem& f, std::vector<LiteralPin>& pins) {
    if (f.select) pinTextLengths(*f.select, pins, true);
    if (f.left) pinTextLengths(*f.left, pins);
    if (f.right) pinTextLengths(*f.right, pins);
}

void pinTextLengths(const Expr& e, std::vector<LiteralPin>& pins) {
    // An index outside pins is ignored, and only a pin still None is raised to Length, so a pin
    // already set otherwise is never lowered.
    if (e.kind == Expr::Kind::String && e.literal >= 0 && std::size_t(e.literal) < pins.size() &&
        pins[std::size_t(e.literal)] == LiteralPin::None)
        pins[std::size_t(e.literal)] = LiteralPin::Length;
    for (const auto& a : e.args)
        if (a) pinTextLengths(*a, pins);
    // A subquery inside an expression is walked whole, including its WHERE and HAVING.
    if (e.select) pinTextLengths(*e.select, pins, false);
}

// The select lists of s (and of the derived tables they read); with outputsOnly unset also
// everything else inside it.
void pinTextLengths(const Select& s, std::vector<LiteralPin>& pins, bool outputsOnly) {
    for (const auto& core : s.cores) {
        for (const auto& it : core.items) pinTextLengths(*it.expr, pins);
        for (const auto& f : core.from) pinTextLengths(*f, pins);
        // With outputsOnly set, WHERE and HAVING are skipped, so their literals stay unpinned and
        // can be lifted.
        if (outputsOnly) continue;
        if (core.where) pinTextLengths(*core.where, pins);
        if (core.having) pinTextLengths(*core.having, pins);
    }
}

std::shared_ptr<const Translation> translate(std::unique_ptr<Statement> st, const TableLookup& lookup, bool lift,
                                             SqlDialect dialect = SqlDialect::Sqlite) {
    if (st->kind == Statement::Kind::CreateTable) {
        for (auto& p : st->literalPins) p = LiteralPin::Value;  // sizes and defaults are written in place
    } else if (st->kind == Statement::Kind::Select) {
        // Pins are computed on the tree as parsed, before normalizeStatement rewrites it.
        pinTextLengths(*st->select, st->literalPins, true);
    }
    normalizeStatement(*st);
    auto t = std::make_shared<Translation>();
    // The callback runs during resolution while t is alive; each name is kept once, lower case, in
    // the order first looked up, and the lookup itself gets the name as written.
    JetResolver resolver([&](std::string_view n) {
        std::string key = lowerName(n);
        if (std::find(t->tables.begin(), t->tables.end(), key) == t->tables.end()) t->tables.push_back(std::move(key));
        return lookup(n);
    });
    resolver.resolveStatement(*st);
    EmittedStatement emitted = emitStatement(*st, resolver, dialect, lift);

    t->sql = std::move(emitted.sql);
    t->paramKinds = std::move(emitted.paramKinds);
    t->changesSchema = emitted.changesSchema;
    if (t->changesSchema)
        t->changedTable = lowerName(st->kind == Statement::Kind::Select ? st->select->cores[0].intoTable : st->table);
    t->paramCount = st->paramCount;
    t->literalBindings = std::move(emitted.literalBindings);
    t->literalPins = std::move(emitted.literalPins);
    // A select with an INTO target writes a table and so returns no rows.
    if (st->kind == Statement::Kind::Select && st->select->cores[0].intoTable.empty()) {
        t->returnsRows = true;
        if (const ResolvedSelect* out = resolver.outputOf(st->select.get())) {
            for (const auto& c : out->columns) {
                ResultColumn rc;
                rc.name = c.name;
                rc.kind = c.type.kind;
                rc.size = c.type.size;
                rc.table = c.table;
                rc.baseColumn = c.column;
                t->columns.push_back(std::move(rc));
            }
        }
        // Emitted names replace resolved ones only when the counts agree and the name is
        // non-empty: with 3 columns and emitted names {"", "Total", ""}, only the second is
        // renamed.
        if (emitted.columnNames.size() == t->columns.size())
            for (std::size_t i = 0; i < t->columns.size(); ++i)
                if (!emitted.columnNames[i].empty()) t->columns[i].name = emitted.columnNames[i];
    }
    return t;
}

}  // namespace

std::shared_ptr<const Translation> translateJet(std::string_view jetSql, const TableLookup& lookup) {
    return translate(parseJet(jetSql), lookup, false);
}

std::shared_ptr<const Translation> translateShape(const LexedStatement& lexed, const TableLookup& lookup) {
    // Passing true lets the emitter turn unpinned literals into parameters.
    return translate(parseJet(lexed), lookup, true);
}

std::shared_ptr<const Translation> translateJet(std::string_view jetSql, const TableLookup& lookup, SqlDialect dialect) {
    return translate(parseJet(jetSql), lookup, false, dialect);
}

}  // namespace qz::db

namespace qz::db {

namespace {

// A join answers its left side, and a subquery answers the first FROM item of its first core;
// anything else gives empty.
std::string firstTableOf(const FromItem& f) {
    switch (f.kind) {
    case FromItem::Kind::Table: return f.table;
    case FromItem::Kind::Join: return firstTableOf(*f.left);
    case FromItem::Kind::Subquery:
        if (f.select && !f.select->cores.empty() && !f.select->cores[0].from.empty())
            return firstTableOf(*f.select->cores[0].from[0]);
        return {};
    }
    return {};
}

}  // namespace

std::string firstTableAfterFrom(std::string_view jetSql) {
    try {
        auto st = parseJet(jetSql);
        if (!st->select || st->select->cores.empty() || st->select->cores[0].from.empty()) return {};
        return firstTableOf(*st->select->cores[0].from[0]);
    } catch (const TranslateError&) {
        return {};
    }
}

}  // namespace qz::db

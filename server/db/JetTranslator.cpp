#include "server/db/JetTranslator.h"

#include "server/db/JetParser.h"
#include "server/db/JetRewrite.h"
#include "server/db/SqliteEmitter.h"

namespace qz::db {

std::shared_ptr<const Translation> translateJet(std::string_view jetSql, const TableLookup& lookup) {
    std::unique_ptr<Statement> st = parseJet(jetSql);
    normalizeStatement(*st);
    JetResolver resolver(lookup);
    resolver.resolveStatement(*st);
    EmittedStatement emitted = emitSqlite(*st, resolver);

    auto t = std::make_shared<Translation>();
    t->sql = std::move(emitted.sql);
    t->paramKinds = std::move(emitted.paramKinds);
    t->changesSchema = emitted.changesSchema;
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
    }
    return t;
}

}  // namespace qz::db

namespace qz::db {

namespace {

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

// Binds column names to the tables of their scope and infers the field kind of every
// expression and result column. A select-list alias used by a later select expression (Jet
// allows it) is replaced by the aliased expression. Unknown names are left for SQLite to report.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/Database.h"
#include "server/db/JetAst.h"

namespace qz::db {

using TableLookup = std::function<const TableInfo*(std::string_view)>;

struct OutColumn {
    std::string name;
    ExprType type;
    std::string table, column;  // base table column, when the output is one
    std::string source;         // the FROM source (alias or table) of a column from a star
};

// Output columns of a resolved select, and of each star item its expansion.
struct ResolvedSelect {
    std::vector<OutColumn> columns;
};

class JetResolver {
public:
    explicit JetResolver(TableLookup lookup) : lookup_(std::move(lookup)) {}

    ResolvedSelect resolveSelect(Select& s);
    void resolveStatement(Statement& st);

    // Star expansion of a core item, filled while resolving: (source name, column) pairs.
    const std::vector<OutColumn>* starExpansion(const Expr* star) const;
    const ResolvedSelect* outputOf(const Select* s) const;

    const TableInfo* table(std::string_view name) const { return lookup_(name); }

private:
    struct Source;
    struct Scope;
    TableLookup lookup_;
    std::vector<std::pair<const Expr*, std::vector<OutColumn>>> stars_;
    std::vector<std::pair<const Select*, ResolvedSelect>> outputs_;

    ResolvedSelect resolveSelectIn(Select& s, const Scope* outer);
    std::vector<OutColumn> resolveCore(SelectCore& core, const Scope* outer);
    void addSources(FromItem& f, Scope& scope, const Scope* outer);
    int copiedNodes_ = 0;  // nodes copied for select aliases, against kMaxAliasCopyNodes

    void resolveExpr(ExprPtr& e, const Scope& scope, SelectCore* aliasCore, std::size_t itemLimit);
    void resolveNode(ExprPtr& e, const Scope& scope, SelectCore* aliasCore, std::size_t itemLimit);
};

ExprType unifyTypes(const ExprType& a, const ExprType& b);

}  // namespace qz::db

// Rewrites over the syntax tree that need no names or types.
#pragma once

#include "server/db/JetAst.h"

namespace qz::db {

// The Jet form "FROM A Z, B K, Z INNER JOIN K ON ..., Z LEFT JOIN C ON ..." names aliases of the
// comma list in later join items; it means one chain of joins over the driving table. Rewritten
// into that chain; comma items no join names stay cross items.
void normalizeAliasJoins(SelectCore& core);

// Applies normalizeAliasJoins to every select of the statement, subqueries included.
void normalizeStatement(Statement& st);

ExprPtr cloneExpr(const Expr& e);
SelectPtr cloneSelect(const Select& s);

}  // namespace qz::db

// What every write into an account set must keep, whatever path it comes by: a text within its
// column's declared size and a floating number that is finite and within range. On SQLite, which
// keeps neither by itself, each table gets two triggers (insert and update) that refuse such a
// value with a message naming the table and the column; a set without them is upgraded once when
// it opens. PostgreSQL keeps text sizes itself and is left alone.
#pragma once

#include "server/db/Database.h"

namespace qz::db {

// Largest magnitude of a floating column (quantities, prices, amounts).
inline constexpr double kLargestFloat = 1e15;

void ensureValueChecks(Database& db);

}  // namespace qz::db

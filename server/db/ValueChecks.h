// What every write into an account set must keep, whatever path it comes by: a text within its
// column's declared size (and no blob in a text column), a number in a number column, finite and within range, and no
// blob for a date. On SQLite, which keeps none of these by itself, each table gets two triggers
// (insert and update) that hand the row's checked columns to the function qz_checks
// (ValueCheckFunction.h), which refuses such a value with a message naming the table and the
// column. A set whose checks are missing, stale (a table rebuilt or widened since) or of the
// earlier form (one statement per column, which made every connection parse 420 KB of schema)
// gets the current ones once when it opens. PostgreSQL keeps types and text sizes itself and is
// left alone. A floating value that is not a number is refused where it is bound, on both engines
// (SQLite would store it as NULL).
#pragma once

#include <span>
#include <string_view>

#include "server/db/Database.h"
#include "server/db/ValueCheckFunction.h"

namespace qz::db {

// `unchecked`: tables that only the database's own triggers write (clients may not), whose
// rows need no check and whose writers, many per document line, would pay for it.
void ensureValueChecks(Database& db, std::span<const std::string_view> unchecked = {});

}  // namespace qz::db

// What every write into an account set must keep, whatever path it comes by: a text within its
// column's declared size and a floating number that is finite and within range. On SQLite, which
// keeps neither by itself, each table gets two triggers (insert and update) that hand the row's
// checked columns to the function qz_checks (ValueCheckFunction.h), which refuses such a value
// with a message naming the table and the column. A set whose checks are missing, stale (a table
// rebuilt or widened since) or of the earlier form (one statement per column, which made every
// connection parse 420 KB of schema) gets the current ones once when it opens. PostgreSQL keeps
// text sizes itself and is left alone.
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

// The SQL functions and the collation our translated statements call, registered on each
// connection: jet_year, jet_month, jet_day, jet_hour, jet_minute, jet_second, jet_weekday,
// jet_left, jet_right, jet_format, jet_val, jet_cstr, jet_date, jet_dateadd, jet_datediff,
// jet_div, jet_pow, jet_int, jet_fix, jet_round, jet_now, jet_today; collation JET; and qz_checks,
// which the value-check triggers call (ValueCheckFunction.h).
#pragma once

struct sqlite3;

namespace qz::db {

void registerJetFunctions(sqlite3* db);

}  // namespace qz::db

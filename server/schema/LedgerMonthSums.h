// The stock ledger summed per goods, warehouse and month, kept by triggers on Inv_ItemList, so
// that the stock reports read a few sums per goods and warehouse for each whole month before or
// inside their period instead of every ledger row.
//
// LedgerMonthSums (HPID, CKID, YM, N, SL, JE, SLB, JEB, SLC, JEC): YM is the first day of the
// month of the rows' RQ; N counts the rows; SL sums SL*Flag and JE SL*CBDJ*Flag (the stock and
// its value at cost); SLB and JEB the quantity and value at cost (SL*CBDJ) of the rows of Flag 1,
// SLC and JEC those of Flag -1. A row lives while N > 0. Ledger rows without date, goods or
// warehouse are not summed (the server writes none).
//
// On SQLite the triggers change the sums at once. On PostgreSQL they append deltas (inserts and
// deletes once per statement), which each transaction folds into the sums once, at its commit,
// in key order, after the day sums' fold (every transaction takes the rows of both in one order).
#pragma once

namespace qz::db {
class Database;
}

namespace qz::schema {

inline constexpr const char* kLedgerMonthSumsTable = "LedgerMonthSums";

// Makes the table and its triggers on a set that lacks them (or holds an earlier form of them),
// summing the ledger rows already there; in one transaction. On SQLite and PostgreSQL.
void ensureLedgerMonthSums(db::Database& db);

}  // namespace qz::schema

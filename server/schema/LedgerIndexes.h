// The stock ledger's index for the stock reports, on sets made before it was part of the template.
#pragma once

namespace qz::db {
class Database;
}

namespace qz::schema {

inline constexpr const char* kLedgerSumsIndex = "Inv_ItemList_Sums";

// A set made by an earlier build has the ledger index on (HPID, CKID, RQ) only: replaces it by
// the covering index of the template, in one write transaction, once. Does nothing when the index
// is there (a cheap look-up: by name on SQLite, by its columns on PostgreSQL, whose template
// indexes are named by the server).
void ensureLedgerIndexes(db::Database& db);

}  // namespace qz::schema

// The indexes the reports read along, on sets made before they were part of the template.
#pragma once

#include <span>

namespace qz::db {
class Database;
}

namespace qz::schema {

// One index of the template that an older set may lack: its name on SQLite, table and columns
// ("A, B"), and the index of an earlier build it takes the place of (its SQLite name and
// columns; empty when none).
struct ReportIndex {
    const char* name;
    const char* table;
    const char* columns;
    const char* replacesName;
    const char* replacesColumns;
};

inline constexpr const char* kLedgerSumsIndex = "Inv_ItemList_Sums";

// The stock ledger's covering index for the stock reports, and the one by kind and date for the
// price and structure analyses of a period's purchases or sales; the money documents' headers' indexes
// for the account sums (audit flag, account, date, cash part: each branch of the account flow
// walks its table in account order without a sort); for the expense and income sums the headers
// of a period by audit flag and date and their lines' class and amount by header; the purchase,
// sales and requisition headers of a period by date and clerk or party, for the summaries and
// the charts; each document header's number with its date, for the lists.
std::span<const ReportIndex> reportIndexes();

// Makes each missing index (dropping the one it replaces), in one write transaction, once. Does
// nothing when all are there (a cheap look-up: by name on SQLite, by columns on PostgreSQL, whose
// template indexes are named by the server).
void ensureLedgerIndexes(db::Database& db);

}  // namespace qz::schema

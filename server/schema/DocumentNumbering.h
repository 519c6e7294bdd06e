// What document numbers need of an account set's tables, so that the ten-thousandth and the
// hundred-thousandth document of a month still save and numbers stay fast to check after years:
//   - every DJBH column holds kNumberWidth characters (prefix, YYYYMM and a counter of four or
//     more digits);
//   - on PostgreSQL the columns that hold a document's ID (a header's ID, ZBID, DDID) are 64-bit;
//   - each document header (a table with ID, DJBH, RQ and uFlag) has an index on DJBH with RQ (the
//     save's number check; the lists, walked in number order) and on RQ.
// New sets get them from the template; a set made by an earlier build is upgraded once on opening.
#pragma once

#include <string>
#include <vector>

namespace qz::db {
class Database;
struct TableInfo;
}  // namespace qz::db

namespace qz::schema {

inline constexpr int kNumberWidth = 20;
// A header's index on (DJBH, RQ) is named after its table with this suffix.
inline constexpr const char* kListIndexSuffix = "_List";

// True for a document header table.
bool isDocumentHeader(const db::TableInfo& table);
// True for a column that holds a document's ID in that table.
bool holdsDocumentId(const db::TableInfo& table, const std::string& column);

// The indexes of the document headers (CREATE INDEX IF NOT EXISTS, SQLite text; PostgreSQL takes
// the same text).
std::vector<std::string> documentIndexes(db::Database& db);

// Upgrades a set whose numbers are narrower than kNumberWidth, in one write transaction; does
// nothing on an upgraded set (a cheap look-up of one column).
void ensureDocumentNumbering(db::Database& db);

}  // namespace qz::schema

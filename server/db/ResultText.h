// Plain-text rendering of results for command-line harnesses and test output: a header line of
// column names, then one line per row, fields separated by TAB, each line ending "\n".
#pragma once

#include <cstdint>
#include <string>

#include "server/db/Database.h"

namespace qz::db {

// NULL as "NULL", Boolean columns as True/False, dates as canonical text (Time as "HH:MM:SS"),
// floats in the platform's float text, blobs as 0x followed by upper-case hex.
std::string formatResultSet(const ResultSet& result);
// The same in two parts, for rows that arrive in pieces: the header line, and the lines of rows.
std::string formatResultHeader(const std::vector<ResultColumn>& columns);
std::string formatResultRows(const std::vector<ResultColumn>& columns, const std::vector<Row>& rows);

// "OK n\n" for a statement that changed n rows.
std::string formatChangeCount(std::int64_t n);

}  // namespace qz::db

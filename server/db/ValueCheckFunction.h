// The SQL function the value-check triggers call (see ValueChecks.h): qz_checks(table, columns,
// values...). `columns` lists the checked columns, separated by commas, as "NAME:n" (a text of at
// most n characters), "NAME:t" (a text of any length), "NAME:f" (a finite floating number within
// kLargestFloat), "NAME:i" (an integer column: a number) or "NAME:d" (a date: no blob). A text
// column holds no blob, and a text or a blob is no number, whatever they hold. An insert passes
// one NEW value per column; an update passes NEW, OLD pairs, and a value the update leaves as it
// was is not checked. A value beyond its column fails the statement with a message naming the
// table and the column. Registered on every connection with the jet_ functions.
#pragma once

#include <string>

struct sqlite3;

namespace qz::db {

inline constexpr const char* kValueCheckFunction = "qz_checks";
// The most columns one call checks: an update passes two values a column, and SQLite takes at
// most 127 arguments.
inline constexpr int kColumnsPerValueCheck = 60;
// Largest magnitude of a floating column (quantities, prices, amounts).
inline constexpr double kLargestFloat = 1e15;

std::string textTooLongMessage(const std::string& table, const std::string& column, int size);
std::string numberOutOfRangeMessage(const std::string& table, const std::string& column);
std::string invalidDateMessage(const std::string& table, const std::string& column);
// A blob where a text belongs; the table and column empty where the caller does not know them.
std::string blobInTextMessage(const std::string& table, const std::string& column);

void registerValueCheckFunction(sqlite3* db);

}  // namespace qz::db

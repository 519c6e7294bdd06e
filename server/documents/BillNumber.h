// Document numbers: prefix, year and month of the document date, and the month's counter of the
// prefix in MaxBillNo, read and advanced inside the caller's write transaction, so that two
// connections never draw one number and a rolled-back save gives its number back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/db/NumberMove.h"

namespace qz::server::documents {

class DocumentStore;

// Head = prefix + YYYYMM of dateText; the counter row is counter + YYYYMM. Throws on a date that
// does not read as one.
std::string drawBillNumber(DocumentStore& store, const std::string& prefix, const std::string& dateText,
                           const std::string& counter);

// On PostgreSQL: the month's number of prefix drawn and the new document of `move` moved to it in
// one statement (its counter fields filled here). None when the month's counter row does not
// exist yet or the number's digits would not form an ID: drawBillNumber then draws it.
std::optional<db::NumberMoved> takeBillNumber(DocumentStore& store, const std::string& prefix, const std::string& dateText,
                                              db::NumberMove move);

// The integer formed by the number from its first digit on; none when it has no digits or does
// not fit.
std::optional<std::int64_t> billNoToId(const std::string& number);

}  // namespace qz::server::documents

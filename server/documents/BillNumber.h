// Document numbers: prefix, year and month of the document date, and the month's counter of the
// prefix in MaxBillNo, read and advanced inside the caller's write transaction, so that two
// connections never draw one number and a rolled-back save gives its number back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qz::server::documents {

class DocumentStore;

// Head = prefix + YYYYMM of dateText; the counter row is counter + YYYYMM. Throws on a date that
// does not read as one.
std::string drawBillNumber(DocumentStore& store, const std::string& prefix, const std::string& dateText,
                           const std::string& counter);

// The integer formed by the number from its first digit on; none when it has no digits or does
// not fit.
std::optional<std::int64_t> billNoToId(const std::string& number);

}  // namespace qz::server::documents

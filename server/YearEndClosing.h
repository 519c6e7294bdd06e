// Year-end closing: the closing stock of every goods, warehouse and attribute combination becomes
// one audited opening stock-count document per warehouse with its ledger rows, after the business
// tables are emptied. The server runs all of it in one write transaction (TDatas::yearEndClose).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Value.h"
#include "server/SqlRunner.h"

namespace qz::server {

struct ClosingStock {
    std::int64_t hpid = 0;
    std::string ckid;  // as text: empty or "0" for stock recorded without a warehouse
    Value sx[6];
    double sl = 0;
    double je = 0;
};

// The closing stock from the whole ledger, in the order of the grouped select. Quantities are
// rounded to six decimals, so that sums like 0.1 + 0.2 - 0.3 count as zero.
std::vector<ClosingStock> ReadClosingStock(const SqlRunner& sql);

struct OpeningStockPosted {
    int documents = 0;
    int lines = 0;
};

// Writes one header per warehouse (in the order of first appearance; no warehouse books to 1) and
// a line and a ledger row per combination with a quantity, dated openingSerial. The line counter
// runs on across the documents.
OpeningStockPosted PostOpeningStock(const std::vector<ClosingStock>& stock, double openingSerial, const SqlRunner& sql);

// Documents of the business tables that have not passed every audit level (they are emptied by
// the closing without having been posted).
std::int64_t CountUnauditedDocuments(const SqlRunner& sql, const std::function<bool(const std::string&)>& hasAuditFlag);

}  // namespace qz::server

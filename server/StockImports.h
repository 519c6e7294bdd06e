// Server routines that write documents and the stock ledger in bulk for a client, inside the
// caller's write transaction: the opening stock of the goods (hp.insl) as one fully audited stock
// count per warehouse, and the requisitions' amounts rewritten from their lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/SqlRunner.h"

namespace qz::server {

inline constexpr const char* kOpeningStockMemo = "期初导入";

struct OpeningStockImported {
    std::int64_t documents = 0;
    std::int64_t lines = 0;
};

// Goods without a warehouse (empty, 0 or negative) are booked on warehouse 1. Refused (DbError)
// while the documents of an earlier import exist: importing twice would double every quantity.
// `check` is called with each document's ID once its rows are written; it throws to refuse.
OpeningStockImported ImportOpeningStock(const SqlRunner& sql, double serial, const std::function<void(std::int64_t id)>& check);

// Every requisition with lines gets JE = Σ SL × DJ of its lines; lines and prices stay as they are.
// Answers the number of requisitions whose amount changed.
std::int64_t UpdateRequisitionTotals(const SqlRunner& sql);

}  // namespace qz::server

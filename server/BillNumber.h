// Bill numbers: the prefix, YYYYMM of the document date and the month's counter of MaxBillNo
// ("CS2024010001"). The counter is read and advanced inside the caller's write transaction, so
// two connections never draw one number and a rolled-back transaction burns none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Value.h"
#include "server/db/Database.h"

namespace qz::server {

// Runs one statement of the drawing (the caller's logged runner); selects answer their rows.
struct BillNumberStatements {
    std::function<db::ResultSet(const std::string&)> select;
    std::function<void(const std::string&)> execute;
};

// The next number of prefix for the month of serial, counted under counter + YYYYMM.
std::string DrawBillNumber(const BillNumberStatements& sql, const std::string& prefix, double serial,
                           const std::string& counter);

}  // namespace qz::server

// Bill numbers: the prefix, YYYYMM of the document date and the month's counter of MaxBillNo
// ("CS2024010001"). The counter is read and advanced inside the caller's write transaction, so
// two connections never draw one number and a rolled-back transaction burns none.
#pragma once

#include <string>

#include "server/SqlRunner.h"

namespace qz::server {

// YYYYMM of serial: the month part of a number and of its counter row.
std::string BillNumberMonth(double serial);

// What the writers of this process take turns on before advancing the counter row `counterRow`.
std::string CounterTurnName(const std::string& counterRow);

// The next number of prefix for the month of serial, counted under counter + YYYYMM.
std::string DrawBillNumber(const SqlRunner& sql, const std::string& prefix, double serial,
                           const std::string& counter);

}  // namespace qz::server

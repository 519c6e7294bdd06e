#include "server/BillNumber.h"

#include <algorithm>

#include "common/DateTime.h"
#include "server/Dms.h"
#include "server/db/SqliteEmitter.h"

namespace qz::server {

std::string BillNumberMonth(double serial) {
    const std::string day = dateOnlyText(serial);
    return day.substr(0, 4) + day.substr(5, 2);
}

std::string CounterTurnName(const std::string& counterRow) { return "MaxBillNo:" + counterRow; }

std::string DrawBillNumber(const SqlRunner& sql, const std::string& prefix, double serial,
                           const std::string& counter) {
    const std::string yyyymm = BillNumberMonth(serial);
    const std::string key = db::quoteText(counter + yyyymm);
    // The counter row is advanced first: the update holds the row until the transaction ends, so
    // that a writer of another process (on PostgreSQL) waits there and then reads the next value.
    const std::string advance = "update MaxBillNo set MaxNo = iif(MaxNo is null or MaxNo=0, 2, MaxNo+1) where TableName = " + key;
    const std::string read = "Select MaxNo from MaxBillNo where TableName=" + key;
    // One writer at a time per counter (also for the month's first number, whose row is new).
    if (sql.lockKey) sql.lockKey(CounterTurnName(counter + yyyymm));
    sql.execute(advance, {});
    const db::ResultSet rs = sql.select(read);
    if (rs.rows.empty()) {
        sql.execute("INSERT into MaxBillNo(TableName,MaxNo) VALUES (" + key + ",2)", {});
        return prefix + yyyymm + "0001";
    }
    // The value before the advance; a stored 0 (or none) was handed out as 1.
    const std::int64_t n = std::max<std::int64_t>(1, rs.rows[0][0].asInteger() - 1);
    // Past 9,999 the number keeps all its digits: cut to four it would repeat an earlier one.
    const std::string number = n < 10000 ? PadDigitRuns(std::to_string(n), 4) : std::to_string(n);
    return prefix + yyyymm + number;
}

}  // namespace qz::server

#include "server/BillNumber.h"

#include "common/DateTime.h"
#include "server/Dms.h"
#include "server/db/SqliteEmitter.h"

namespace qz::server {

std::string DrawBillNumber(const SqlRunner& sql, const std::string& prefix, double serial,
                           const std::string& counter) {
    const std::string day = dateOnlyText(serial);
    const std::string yyyymm = day.substr(0, 4) + day.substr(5, 2);
    const std::string key = db::quoteText(counter + yyyymm);
    const db::ResultSet rs = sql.select("Select MaxNo from MaxBillNo where TableName=" + key);
    std::string number;
    if (rs.rows.empty()) {
        number = "0001";
        sql.execute("INSERT into MaxBillNo(TableName,MaxNo) VALUES (" + key + ",2)", {});
    } else {
        std::int64_t n = rs.rows[0][0].asInteger();
        if (n == 0) n = 1;
        // Past 9,999 the number keeps all its digits: cut to four it would repeat an earlier one.
        number = n < 10000 ? PadDigitRuns(std::to_string(n), 4) : std::to_string(n);
        sql.execute("update MaxBillNo set MaxNo = " + std::to_string(n + 1) + " where TableName = " + key, {});
    }
    return prefix + yyyymm + number;
}

}  // namespace qz::server

#include "server/documents/BillNumber.h"

#include "common/DateTime.h"
#include "server/Dms.h"
#include "server/db/SqliteEmitter.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

using db::quoteText;

std::string drawBillNumber(DocumentStore& store, const std::string& prefix, const std::string& dateText,
                           const std::string& counter) {
    const auto serial = parseDateText(dateText);
    if (!serial) throw db::DbError("单号日期无效: " + dateText);
    const std::string date = dateOnlyText(*serial);
    const std::string yyyymm = date.substr(0, 4) + date.substr(5, 2);
    const std::string key = counter + yyyymm;
    auto rs = store.select("Select MaxNo from MaxBillNo where TableName=" + quoteText(key));
    std::string number;
    if (rs.rows.empty()) {
        number = "0001";
        store.run("INSERT into MaxBillNo(TableName,MaxNo) VALUES (" + quoteText(key) + ",2)");
    } else {
        std::int64_t n = rs.rows[0][0].asInteger();
        if (n == 0) n = 1;
        // Past 9,999 the number keeps all its digits: cut to four it would repeat an earlier one.
        number = n < 10000 ? PadDigitRuns(std::to_string(n), 4) : std::to_string(n);
        store.run("update MaxBillNo set MaxNo = " + std::to_string(n + 1) + " where TableName = " + quoteText(key));
    }
    return prefix + yyyymm + number;
}

std::optional<std::int64_t> billNoToId(const std::string& number) {
    const auto first = number.find_first_of("0123456789");
    if (first == std::string::npos) return std::nullopt;
    const std::string digits = number.substr(first);
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(digits);
}

}  // namespace qz::server::documents

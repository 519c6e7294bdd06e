/*
 * Decides which tables client SQL may define or write. The report work tables are the only ones a
 * statement may create or drop. The ledger, the counters and every document type's header and line
 * tables count as engine-owned. checkBusinessTables walks the statement's parsed defines and then
 * its writes, and throws at the first offending table; every name comparison goes through
 * db::identEquals.
 */
#include "server/BusinessTableGuard.h"

#include <array>
#include <string>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/documents/DocumentTypes.h"
#include "server/schema/FifoDraws.h"
#include "server/schema/GoodsDaySums.h"
#include "server/schema/LedgerMonthSums.h"

namespace qz::server {

namespace {

constexpr std::array<std::string_view, 2> kWorkTables{"rpt_Static_Month", "rpt_Static_StockQty"};
// The goods day sums follow the documents and the month sums the ledger through their triggers,
// the FIFO draws their posting.
constexpr std::array<std::string_view, 5> kLedgerAndCounters{"Inv_ItemList", "MaxBillNo", schema::kGoodsDaySumsTable,
                                                             schema::kLedgerMonthSumsTable, schema::kFifoDrawsTable};

}  // namespace

std::span<const std::string_view> clientWorkTables() { return kWorkTables; }

bool isEngineOwnedTable(std::string_view table) {
    // The fixed list is checked first, then both tables of each entry of documentTypes(), so a new
    // document type is covered by that list alone.
    for (std::string_view t : kLedgerAndCounters)
        if (db::identEquals(t, table)) return true;
    for (const auto& type : documents::documentTypes())
        if (db::identEquals(type.headerTable, table) || db::identEquals(type.lineTable, table)) return true;
    return false;
}

void checkBusinessTables(const db::TableAccess& access) {
    // Definitions are checked before writes, so a statement that both creates a table and writes
    // the ledger is refused with the definition message.
    for (const auto& table : access.defines) {
        bool work = false;
        for (std::string_view t : kWorkTables) work = work || db::identEquals(t, table);
        if (!work) throw db::DbError("不允许建立或删除数据表 " + table + "：只有系统管理员(SYS)可以修改表结构");
    }
    for (const auto& table : access.writes)
        if (isEngineOwnedTable(table))
            throw db::DbError("不允许直接修改 " + table + "：单据、库存帐和单号只能通过单据的保存、审核、反审和删除修改");
}

}  // namespace qz::server

/*
 * Empties the goods group (A) and the business group (B) of the tables named by
 * DataTableList(false). Each entry is read as a group letter at position 0 and the table name from
 * position 2. Clearing the goods alone is first checked against the business tables that still
 * name existing goods. Group A is then deleted before group B, each delete going through the
 * caller's execute.
 */
#include "server/DataClearing.h"

#include "common/DataTableList.h"
#include "server/db/Database.h"
#include "server/schema/FifoDraws.h"

namespace qz::server {

namespace {

struct Entry {
    char group;
    std::string table;
};

std::vector<Entry> entries() {
    std::vector<Entry> out;
    for (const std::string& e : DataTableList(false))
        if (e.size() > 2) out.push_back({e[0], e.substr(2)});
    return out;
}

// The first business table whose rows name a goods row that exists, or "".
std::string tableReferringToGoods(db::Database& db, const std::vector<Entry>& list) {
    for (const Entry& e : list) {
        if (e.group != 'B') continue;
        const db::TableInfo* info = db.table(e.table);
        if (!info || !info->column("HPID")) continue;
        const auto rs = db.query("select count(*) from " + e.table + " where HPID in (select ID from HP)");
        if (!rs.rows.empty() && rs.rows[0][0].asInteger() > 0) return e.table;
    }
    return {};
}

}  // namespace

void ClearDataTables(db::Database& db, const DataClearing& what, const std::function<void(const std::string&)>& execute) {
    const std::vector<Entry> list = entries();
    if (what.goods && !what.business) {
        const std::string user = tableReferringToGoods(db, list);
        if (!user.empty())
            throw db::DbError("单据中还在使用货品 (表 " + user + ")，不能只清除货品库存资料：请同时清除进销存数据");
    }
    for (char group : {'A', 'B'}) {
        if ((group == 'A' && !what.goods) || (group == 'B' && !what.business)) continue;
        for (const Entry& e : list) {
            if (e.group != group || !db.table(e.table)) continue;
            try {
                execute(" delete from " + e.table);
            } catch (const std::exception& ex) {
                throw db::DbError("清除表 " + e.table + " 失败: " + ex.what());
            }
        }
        // The server's record of the FIFO draws goes with the ledger rows it names.
        if (group == 'B' && db.table(schema::kFifoDrawsTable))
            execute(std::string(" delete from ") + schema::kFifoDrawsTable);
    }
}

}  // namespace qz::server

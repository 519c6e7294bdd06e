// The stock reports over a ledger of 1,024,000 rows of 1,000 goods in 3 warehouses over one year,
// on a server in this process: the stock summary (库存总帐: opening, receipts, issues and closing
// per goods, one pass over the ledger), the same per warehouse, the per-warehouse summary
// (分仓库存汇总表), and the ledger of one item with its running balance (库存明细帐). Each is
// opened and fetched whole through the scratch provider, as the report window does; medians of
// three.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportSql.h"
#include "client/business/reports/StockReportSql.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "common/RemoteConnection.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::median;
using qz::bench::msSince;
namespace wire = qz::wire;
namespace client = qz::client;

constexpr int kGoods = 1000;
constexpr int kDoublings = 10;  // 1,000 rows doubled ten times
constexpr int kRepetitions = 3;

void send(wire::RemoteConnection& c, std::vector<std::string>& statements) {
    const auto r = c.executeBatch({"pTmp", statements});
    if (r.failedIndex >= 0) throw std::runtime_error("filling failed: " + r.message);
    statements.clear();
}

void fill(wire::RemoteConnection& c) {
    std::vector<std::string> s{"delete from CK", "delete from HP", "delete from Pub_ItemType", "delete from Inv_ItemList",
                               "insert into CK(ID,MC) values (1,'总仓')", "insert into CK(ID,MC) values (2,'分仓')",
                               "insert into CK(ID,MC) values (3,'三仓')",
                               "insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (1,'原料',0)"};
    char buf[400];
    for (int g = 1; g <= kGoods; ++g) {
        std::snprintf(buf, sizeof buf, "insert into HP(ID,BH,PM,HPLBID,JJ) values (%d,'G%05d','货品%d',1,%d)", g, g, g, 1 + g % 50);
        s.emplace_back(buf);
        std::snprintf(buf, sizeof buf,
                      "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,NZK,SL,DJ,CBDJ,JE,CKID) values "
                      "(#2024-%02d-%02d#,'%s',%d,'CS%d',%d,1,1,%d,%d,%d,0,%d)",
                      1 + g % 12, 1 + g % 28, g % 3 ? "CS" : "XS", g % 3 ? 1 : -1, g, g, 1 + g % 9, 2 + g % 13, 2 + g % 13,
                      1 + g % 3);
        s.emplace_back(buf);
    }
    send(c, s);
    // Each doubling spreads the copies over other goods, months and warehouses.
    for (int i = 1; i <= kDoublings; ++i) {
        std::snprintf(buf, sizeof buf,
                      "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,NZK,SL,DJ,CBDJ,JE,CKID) select "
                      "RQ,BillType,Flag,DJBH,((HPID+%d) Mod %d) + 1,HH,NZK,SL,DJ,CBDJ,JE,((CKID+%d) Mod 3) + 1 from Inv_ItemList",
                      i * 7, kGoods, i);
        s.emplace_back(buf);
        send(c, s);
    }
}

// Opens the text and fetches every row; answers the rows.
int run(client::ClientDataSet& ds, const QString& sql) {
    if (!client::OpenSQL(ds, sql)) throw std::runtime_error("report failed: " + client::lastSqlError().toStdString());
    ds.fetchAll();
    const int rows = ds.recordCount();
    ds.close();
    return rows;
}

void measure(client::ClientDataSet& ds, const char* what, const QString& sql) {
    std::vector<double> ms;
    int rows = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        const auto begin = Clock::now();
        rows = run(ds, sql);
        ms.push_back(msSince(begin));
    }
    std::printf("%s: %d rows, median %.0f ms (min %.0f, max %.0f)\n", what, rows, median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main() {
    try {
        qz::bench::BenchServer server("qzbench-stockreport");
        auto c = server.login();
        const auto fillBegin = Clock::now();
        fill(*c);
        client::ClientDataSet ds("Tmp");
        ds.setConnection(c.get());
        ds.providerName = "pTmp";
        std::printf("filled %d ledger rows of %d goods in %.0f ms\n", kGoods << kDoublings, kGoods, msSince(fillBegin));

        const client::ReportSqlEnv env;
        const QDate start(2024, 4, 1), end(2024, 9, 30);
        const QString untilEnd = client::ReportDateRange(0, false, start, end);
        measure(ds, "库存总帐 (stock summary)", client::BuildStockBalanceSQL(env, untilEnd, start, false));
        measure(ds, "库存总帐 per warehouse", client::BuildStockBalanceSQL(env, untilEnd, start, true));
        measure(ds, "分仓库存汇总表 (per-warehouse columns)",
                client::BuildPerWarehouseStockSQL(env, untilEnd, {{1, "总仓"}, {2, "分仓"}, {3, "三仓"}}));
        const QString item = client::ReportFilterFragment({"RzButtonEdit_ItemNO", "G00500", {}}, {});
        measure(ds, "库存明细帐 of one item (running balance)", client::BuildStockLedgerReportSQL(env, item, start, end, false));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stock_report: %s\n", e.what());
        return 1;
    }
}

// The stock reports over ledgers of 128,000 to 1,024,000 rows (2,000 goods, 5 warehouses, two
// years), beside PostgreSQL on the same rows and the same report texts: one server in this
// process serves an SQLite account set and one in a throw-away PostgreSQL cluster. Each report is
// asked through the transport and read whole, as a report window asks it; medians of five after
// one run on each to warm up, the engines taking turns run by run; each figure's rows and sums
// are checked equal on both engines. The item ledger of every goods is read as its window reads
// it: the rows into a client dataset, then the running balance put in by the report code.
//
//   bench_stock_report            the server's settings as shipped
//   bench_stock_report --no-map   [Limits] PageCacheMB=2, MemoryMapMB=0 (SQLite's own defaults)
//   bench_stock_report --quick    128,000 rows only
//   bench_stock_report --largest  1,024,000 rows only
//   bench_stock_report --print-sql  each report's text; runs nothing
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/LedgerFill.h"
#include "bench/PgCopy.h"
#include "bench/SideBySide.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportSql.h"
#include "client/business/reports/StockLedgerBalances.h"
#include "client/business/reports/StockReportSql.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::median;
using qz::bench::msSince;
namespace client = qz::client;

constexpr int kSizes[] = {128'000, 256'000, 512'000, 1'024'000};

struct Report {
    const char* name;
    QString sql;
};

std::vector<Report> reports() {
    const client::ReportSqlEnv env;
    const QDate start(2024, 4, 1), end(2024, 9, 30);
    const QString item = client::ReportFilterFragment({"RzButtonEdit_ItemNO", "G00500", {}}, {});
    std::vector<client::WarehouseColumn> warehouses;
    for (int w = 1; w <= qz::bench::kLedgerWarehouses; ++w) warehouses.push_back({w, QStringLiteral("仓库%1").arg(w)});
    return {
        {"库存总帐 (stock balance)", client::BuildStockBalanceSQL(env, {}, start, end, false)},
        {"库存总帐 per warehouse", client::BuildStockBalanceSQL(env, {}, start, end, true)},
        {"库存总帐 4-15 to 9-20 (cut months)", client::BuildStockBalanceSQL(env, {}, QDate(2024, 4, 15), QDate(2024, 9, 20), false)},
        {"分仓库存汇总表 (warehouse columns)", client::BuildPerWarehouseStockSQL(env, {}, end, warehouses)},
        {"库存明细帐 of one goods", client::BuildStockLedgerReportSQL(env, item, start, end, false)},
        {"库存报警明细表 (alarm)", client::BuildStockAlarmSQL(env, {}, 0)},
        {"ledger by goods and warehouse",
         QStringLiteral("select HPID, CKID, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList group by HPID, CKID")},
    };
}

// 库存明细帐 of every goods as its window reads it: the text read whole, then the running balance
// put in by the report code. rows and the sum of the balances, to see that both engines agree.
struct LedgerRun {
    int rows = 0;
    double balances = 0;
    double openMs = 0, fillMs = 0;  // the text read whole; the balances put in
};

LedgerRun readLedger(qz::wire::RemoteConnection& c, const QString& sql, const QDate& start, const QDate& end) {
    client::ClientDataSet report, scratch;
    for (client::ClientDataSet* ds : {&report, &scratch}) {
        ds->setConnection(&c);
        ds->providerName = "pTmp";
    }
    LedgerRun out;
    auto begin = Clock::now();
    const bool opened = client::OpenSQL(report, sql);
    if (opened) report.fetchAll();
    out.openMs = msSince(begin);
    begin = Clock::now();
    if (!opened || !client::FillStockLedgerBalances(report, scratch, 0, {}, start, end))
        throw std::runtime_error(client::lastSqlError().toStdString());
    out.fillMs = msSince(begin);
    client::Field& sld = report.fieldByName(QStringLiteral("SLD"));
    for (report.first(); !report.eof(); report.next(), ++out.rows) out.balances += std::fabs(sld.asFloat());
    return out;
}

const QDate kLedgerStart(2024, 4, 1), kLedgerEnd(2024, 9, 30);

QString ledgerOfAllGoodsSQL() { return client::BuildStockLedgerReportSQL(client::ReportSqlEnv{}, {}, kLedgerStart, kLedgerEnd, false); }

// As compareOnBoth: a warm-up on each engine, then the engines take turns, five runs each.
void ledgerOfAllGoods(qz::wire::RemoteConnection& sqlite, qz::wire::RemoteConnection* pg) {
    const QString sql = ledgerOfAllGoodsSQL();
    const char* name = "库存明细帐 of all goods (+ balances)";
    LedgerRun a = readLedger(sqlite, sql, kLedgerStart, kLedgerEnd), b;
    if (pg) b = readLedger(*pg, sql, kLedgerStart, kLedgerEnd);
    std::vector<double> onSqlite, onPg;
    for (int i = 0; i < 5; ++i) {
        auto begin = Clock::now();
        a = readLedger(sqlite, sql, kLedgerStart, kLedgerEnd);
        onSqlite.push_back(msSince(begin));
        if (!pg) continue;
        begin = Clock::now();
        b = readLedger(*pg, sql, kLedgerStart, kLedgerEnd);
        onPg.push_back(msSince(begin));
    }
    const double sqliteMs = median(onSqlite);
    if (!pg) {
        std::printf("%-36s %9d %12.0f\n", name, a.rows, sqliteMs);
        return;
    }
    const double pgMs = median(onPg);
    const bool same = a.rows == b.rows && std::fabs(a.balances - b.balances) <= 1e-9 * std::max(1.0, a.balances);
    std::printf("%-36s %9d %12.0f %12.0f %9.2f%s\n", name, a.rows, sqliteMs, pgMs, sqliteMs / pgMs,
                same ? "" : "  WARNING: the engines disagree");
    std::printf("   (last run: read %.0f / %.0f ms, balances %.0f / %.0f ms)\n", a.openMs, b.openMs, a.fillMs, b.fillMs);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        bool noMap = false, quick = false, largest = false;
        for (int i = 1; i < argc; ++i) {
            noMap = noMap || std::strcmp(argv[i], "--no-map") == 0;
            quick = quick || std::strcmp(argv[i], "--quick") == 0;
            largest = largest || std::strcmp(argv[i], "--largest") == 0;
            if (std::strcmp(argv[i], "--print-sql") == 0) {
                for (const Report& r : reports()) std::printf("-- %s\n%s\n", r.name, r.sql.toUtf8().constData());
                std::printf("-- 库存明细帐 of all goods\n%s\n", ledgerOfAllGoodsSQL().toUtf8().constData());
                return 0;
            }
        }
        qz::bench::PgSide pgSide;
        const bool pg = pgSide.up();
        if (!pg) std::printf("PostgreSQL figures skipped: %s\n", pgSide.why().c_str());
        const qz::db::ConnectionParts& parts = pgSide.parts();
        const std::string ini = (noMap ? "[Limits]\r\nPageCacheMB=2\r\nMemoryMapMB=0\r\n" : "") + pgSide.serverIni();
        qz::bench::BenchServer server("qzbench-stockreport", 0, ini);
        qz::db::Database local(server.file().string());
        qz::bench::fillLedgerMasterData(local);
        if (pg)
            for (const char* t : {"hp", "ck", "pub_itemtype"}) qz::bench::copyTable(local, parts, t);
        auto onSqlite = server.login();
        auto onPostgres = pg ? qz::bench::loginPostgres(server.port()) : nullptr;
        const auto list = reports();

        std::printf("%s\n%-36s %9s %12s %12s %9s\n", noMap ? "[Limits] PageCacheMB=2, MemoryMapMB=0" : "[Limits] as shipped",
                    "report (median of 5, transport)", "rows", "SQLite ms", "PG ms", "SQLite/PG");
        for (int size : kSizes) {
            if (quick && size != kSizes[0]) break;
            if (largest && size != std::end(kSizes)[-1]) continue;
            qz::bench::emptyTables(local, std::array{"Inv_ItemList"});
            auto begin = Clock::now();
            qz::bench::fillLedger(local, size);
            qz::bench::settleLog(local);
            std::printf("-- %d ledger rows (SQLite filled in %.0f ms", size, msSince(begin));
            if (pg) {
                begin = Clock::now();
                qz::bench::copyTable(local, parts, "inv_itemlist", "id");
                qz::bench::refreshLedgerMonthSums(parts);
                std::printf(", copied to PostgreSQL in %.0f ms", msSince(begin));
            }
            std::printf(")\n");
            for (const Report& r : list) qz::bench::compareOnBoth(r.name, r.sql.toStdString(), *onSqlite, onPostgres.get());
            ledgerOfAllGoods(*onSqlite, onPostgres.get());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stock_report: %s\n", e.what());
        return 1;
    }
}

// The purchase, requisition and cash reports over the documents behind a ledger of 128,000 to
// 1,024,000 rows: half of them purchase receipt lines (five a receipt), half requisition lines,
// and one money document for every eight lines (sales receipts, expenses with one line each,
// other income), over two years, beside PostgreSQL on the same rows and the same texts. Each
// report is asked through the transport and read whole; medians of five after one warm-up run,
// the engines taking turns.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/LedgerFill.h"
#include "bench/PgCopy.h"
#include "bench/SideBySide.h"
#include "client/business/reports/CashReportSql.h"
#include "client/business/reports/DocumentReportSql.h"
#include "client/business/reports/ReportSql.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::msSince;
namespace client = qz::client;

constexpr int kSizes[] = {128'000, 256'000, 512'000, 1'024'000};
const char* const kTables[] = {"CGSHZB", "CGSH", "LLZB", "LL", "XSSKZB", "FYKZZB", "FYKZ", "QTSRZB"};

bool gEntryOrder = false;

// The documents for `lines` ledger rows, all audited at one level, replacing those of the set.
void fillDocuments(qz::db::Database& db, int lines) {
    const std::string n = std::to_string(lines / 2), money = std::to_string(lines / 8);
    auto numbers = [](const std::string& upTo) {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + upTo + ") ";
    };
    // A date of the two years by the row's number i out of `of`: in the order of the numbers
    // (--entry-order, as documents entered day by day are), or the months and days in turn.
    auto date = [](const std::string& of) {
        if (gEntryOrder) return "date('2023-01-01', '+' || ((i - 1) * 730 / " + of + ") || ' days')";
        return "printf('%04d-%02d-%02d', 2023 + (i * 2 - 1) / " + of + ", 1 + i % 12, 1 + i % 28)";
    };
    const std::string receipts = std::to_string(lines / 10);
    qz::bench::emptyTables(db, kTables);
    std::string sql = "BEGIN;";
    sql += numbers(receipts) + "INSERT INTO CGSHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag,ZHID,SFKFSID,XFJE,JE) SELECT i, 'CS' || i, " +
           date(receipts) + ", 1 + i % 50, '采购员' || (i % 7), 1 + i % 40, 1, 1 + i % 3, 1, CASE WHEN i % 4 = 0 THEN 0 ELSE 100 END, 120 FROM n;";
    sql += numbers(n) + "INSERT INTO CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) SELECT i, 1 + (i - 1) / 5, 1 + i % 5, 1 + i % " +
           std::to_string(qz::bench::kLedgerGoods) + ", 1 + i % 20, 1 + (i % 97) / 10.0, 1, CASE WHEN i % 3 = 0 THEN 13 ELSE 0 END FROM n;";
    sql += numbers(receipts) + "INSERT INTO LLZB(ID,DJBH,RQ,YGID,JSR,uFlag) SELECT i, 'LL' || i, " + date(receipts) +
           ", 1 + i % 40, '员工' || (1 + i % 40), 1 FROM n;";
    sql += numbers(n) + "INSERT INTO LL(RECID,ZBID,HH,HPID,SL,DJ) SELECT i, 1 + (i - 1) / 5, 1 + i % 5, 1 + (i * 7) % " +
           std::to_string(qz::bench::kLedgerGoods) + ", 1 + i % 9, 1 + (i % 53) / 10.0 FROM n;";
    sql += numbers(money) + "INSERT INTO XSSKZB(ID,DJBH,RQ,KHID,ZHID,SFKFSID,FKJE,JE,uFlag) SELECT i, 'XK' || i, " + date(money) +
           ", 1, 1 + i % 3, 1, 10 + i % 90, 10 + i % 90, 1 FROM n;";
    sql += numbers(money) + "INSERT INTO FYKZZB(ID,DJBH,RQ,ZHID,SFKFSID,JSR,JE,uFlag,GYSID) SELECT i, 'KZ' || i, " + date(money) +
           ", 1 + i % 3, 1, '张三', 5 + i % 20, 1, 1 + i % 50 FROM n;";
    sql += numbers(money) + "INSERT INTO FYKZ(RECID,ZBID,HH,SRZCLBID,JE,ZY) SELECT i, i, 1, 1 + i % 2, 5 + i % 20, '摘要' FROM n;";
    sql += numbers(money) + "INSERT INTO QTSRZB(ID,DJBH,RQ,ZHID,SFKFSID,JSR,JE,uFlag,KHID) SELECT i, 'SR' || i, " + date(money) +
           ", 1 + i % 3, 1, '李四', 3 + i % 10, 1, 1 FROM n;";
    db.executeNative(sql + "COMMIT;");
}

// Suppliers, departments, employees, accounts and expense classes the documents refer to.
void fillParties(qz::db::Database& db) {
    std::string sql = "BEGIN;DELETE FROM GYS;DELETE FROM BM;DELETE FROM YG;DELETE FROM ZH;DELETE FROM SRZCLB;DELETE FROM KH;";
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
           "INSERT INTO GYS(ID,BH,MC) SELECT i, printf('G%03d', i), '供应商' || i FROM n;";
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
           "INSERT INTO BM(ID,MC,ParentCode) SELECT i, '部门' || i, 0 FROM n;";
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
           "INSERT INTO YG(ID,BH,XM,BMID) SELECT i, printf('Y%03d', i), '员工' || i, 1 + i % 5 FROM n;";
    sql += "INSERT INTO ZH(ID,MC,YHZH,QCJE) VALUES (1,'现金','',100),(2,'银行','6222',5000),(3,'备用金','',0);";
    sql += "INSERT INTO SRZCLB(ID,BH,MC,SRL) VALUES (1,'01','电费',0),(2,'02','杂项收入',1);";
    sql += "INSERT INTO KH(ID,BH,MC) VALUES (1,'K01','客户');";
    db.executeNative(sql + "COMMIT;");
}

struct Report {
    const char* name;
    QString sql;
};

std::vector<Report> reports() {
    const client::ReportSqlEnv env;
    const QDate start(2024, 4, 1), end(2024, 9, 30);
    const QString P = client::ReportDateRange(0, true, start, end);
    return {
        {"货品采购汇总表 (purchases by goods)", client::BuildPurchaseByGoodsSQL(env, {}, start, end)},
        {"供应商供货汇总表 (by supplier)", client::BuildPurchaseBySupplierSQL(env, P)},
        {"采购员采购汇总表 (by buyer)", client::BuildPurchaseByBuyerSQL(env, P)},
        {"供应商供货明细表 of one supplier",
         " select LX, ZBID,RQ,DJBH as DH,GYSMC,BH,PM,GG,SL,DJ,NSL," + client::PurchaseAmounts({}, false) + " from (" +
             client::BuildPurchaseSQL(env, " and K.Id = 7" + P, 0) + ") M order by GYSMC,RQ,BH"},
        {"物品类别领用汇总表 (by department)", client::BuildRequisitionByDepartmentSQL(env, P, true)},
        {"人员领用汇总表 (by employee)", client::BuildRequisitionByEmployeeSQL(env, P)},
        {"现金银行总帐 (cash totals)", client::BuildCashTotalsSQL(env, start, end, {})},
        {"现金银行明细帐 (cash ledger)", client::BuildCashLedgerSQL(env, start, end, {})},
        {"费用开支及其它收入汇总表", client::BuildExpenseTotalsSQL(env, 0, start, end, {})},
    };
}

}  // namespace

// usage: bench_reports [--entry-order] [--print-sql] [ledger sizes instead of the four above];
// --print-sql prints each report's text and runs nothing.
int main(int argc, char** argv) {
    try {
        std::vector<int> sizes;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--entry-order") {
                gEntryOrder = true;
            } else if (arg == "--print-sql") {
                for (const Report& r : reports()) std::printf("-- %s\n%s\n", r.name, r.sql.toUtf8().constData());
                return 0;
            } else {
                sizes.push_back(std::stoi(arg));
            }
        }
        if (sizes.empty()) sizes.assign(std::begin(kSizes), std::end(kSizes));
        qz::bench::PgSide pgSide;
        const bool pg = pgSide.up();
        if (!pg) std::printf("PostgreSQL figures skipped: %s\n", pgSide.why().c_str());
        qz::bench::BenchServer server("qzbench-reports", 0, pgSide.serverIni());
        qz::db::Database local(server.file().string());
        qz::bench::fillLedgerMasterData(local);
        fillParties(local);
        if (pg)
            for (const char* t : {"hp", "ck", "pub_itemtype", "gys", "bm", "yg", "zh", "srzclb", "kh"})
                qz::bench::copyTable(local, pgSide.parts(), t);
        auto onSqlite = server.login();
        auto onPostgres = pg ? qz::bench::loginPostgres(server.port()) : nullptr;
        const auto list = reports();
        std::printf("%-36s %9s %12s %12s %9s\n", "report (median of 5, transport)", "rows", "SQLite ms", "PG ms", "SQLite/PG");
        for (int size : sizes) {
            auto begin = Clock::now();
            fillDocuments(local, size);
            qz::bench::settleLog(local);
            std::printf("-- documents for %d ledger rows (SQLite filled in %.0f ms", size, msSince(begin));
            if (pg) {
                begin = Clock::now();
                for (const char* t : kTables) qz::bench::copyTable(local, pgSide.parts(), t);
                qz::bench::refreshGoodsDaySums(pgSide.parts());
                std::printf(", copied to PostgreSQL in %.0f ms", msSince(begin));
            }
            std::printf(")\n");
            for (const Report& r : list) qz::bench::compareOnBoth(r.name, r.sql.toStdString(), *onSqlite, onPostgres.get());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_reports: %s\n", e.what());
        return 1;
    }
}

// The stock reports over ledgers of 128,000 to 1,024,000 rows (2,000 goods, 5 warehouses, two
// years), beside PostgreSQL on the same rows and the same report texts: one server in this
// process serves an SQLite account set and one in a throw-away PostgreSQL cluster. Each report is
// asked through the transport and read whole, as a report window asks it; medians of three after
// one run to warm up; each figure's rows and sums are checked equal on both engines.
//
//   bench_stock_report            the server's settings as shipped
//   bench_stock_report --no-map   [Limits] PageCacheMB=2, MemoryMapMB=0 (SQLite's own defaults)
//   bench_stock_report --quick    128,000 rows only
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/LedgerFill.h"
#include "bench/PgCopy.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportSql.h"
#include "client/business/reports/StockReportSql.h"
#include "server/schema/PgTemplate.h"
#include "support/PostgresCluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::median;
using qz::bench::msSince;
namespace client = qz::client;

constexpr int kSizes[] = {128'000, 256'000, 512'000, 1'024'000};
constexpr int kRepetitions = 3;

struct Report {
    const char* name;
    QString sql;
};

std::vector<Report> reports() {
    const client::ReportSqlEnv env;
    const QDate start(2024, 4, 1), end(2024, 9, 30);
    const QString untilEnd = client::ReportDateRange(0, false, start, end);
    const QString item = client::ReportFilterFragment({"RzButtonEdit_ItemNO", "G00500", {}}, {});
    std::vector<client::WarehouseColumn> warehouses;
    for (int w = 1; w <= qz::bench::kLedgerWarehouses; ++w) warehouses.push_back({w, QStringLiteral("仓库%1").arg(w)});
    return {
        {"库存总帐 (stock balance)", client::BuildStockBalanceSQL(env, untilEnd, start, false)},
        {"库存总帐 per warehouse", client::BuildStockBalanceSQL(env, untilEnd, start, true)},
        {"分仓库存汇总表 (warehouse columns)", client::BuildPerWarehouseStockSQL(env, untilEnd, warehouses)},
        {"库存明细帐 of one goods", client::BuildStockLedgerReportSQL(env, item, start, end, false)},
        {"库存报警明细表 (alarm)", client::BuildStockAlarmSQL(env, {}, 0)},
        {"ledger by goods and warehouse",
         QStringLiteral("select HPID, CKID, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList group by HPID, CKID")},
    };
}

// Rows and the sum of every number, to see that both engines answered alike.
struct Totals {
    std::size_t rows = 0;
    double sum = 0;
    std::vector<std::string> texts;  // each row as text, numbers to 9 digits
    // The same rows; a number may come back as text where a union mixes it with texts.
    bool operator==(const Totals& o) const {
        return rows == o.rows && (std::fabs(sum - o.sum) <= 1e-9 * std::max(1.0, std::fabs(sum)) || texts == o.texts);
    }
};

Totals readAll(qz::wire::RemoteConnection& c, const std::string& sql) {
    Totals t;
    const qz::wire::DataPacket p = c.getRecords(qz::bench::tmpRequest(sql, -1));
    t.rows = p.rows.size();
    char buf[40];
    for (const auto& row : p.rows) {
        std::string text;
        for (const qz::Value& v : row) {
            if (v.type() == qz::Value::Type::Float) {
                t.sum += std::fabs(v.asFloat());
                std::snprintf(buf, sizeof buf, "%.9g", v.asFloat());
                text += buf;
            } else if (v.type() == qz::Value::Type::Integer) {
                t.sum += std::fabs(double(v.asInteger()));
                text += std::to_string(v.asInteger());
            } else {
                text += v.isNull() ? "<null>" : v.asText();
            }
            text += '|';
        }
        t.texts.push_back(std::move(text));
    }
    return t;
}

double medianMs(qz::wire::RemoteConnection& c, const std::string& sql, Totals& last) {
    last = readAll(c, sql);  // warm-up
    std::vector<double> ms;
    for (int i = 0; i < kRepetitions; ++i) {
        const auto begin = Clock::now();
        last = readAll(c, sql);
        ms.push_back(msSince(begin));
    }
    return median(ms);
}

std::unique_ptr<qz::wire::RemoteConnection> loginPostgres(std::uint16_t port) {
    auto c = std::make_unique<qz::wire::RemoteConnection>();
    c->setHost("127.0.0.1");
    c->setPort(port);
    c->open();
    if (c->call("ConnectAct", {qz::Value(1), qz::Value(""), qz::Value("001"), qz::Value(""), qz::Value("")}).result.asInteger() != 0 ||
        c->call("Login", {qz::Value("sys"), qz::Value("")}).result.asInteger() <= 0)
        throw std::runtime_error("the PostgreSQL account set did not open");
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        bool noMap = false, quick = false;
        for (int i = 1; i < argc; ++i) {
            noMap = noMap || std::strcmp(argv[i], "--no-map") == 0;
            quick = quick || std::strcmp(argv[i], "--quick") == 0;
        }
        qz::testing::PostgresCluster cluster;
        const bool pg = cluster.up();
        if (!pg) std::printf("PostgreSQL figures skipped: %s\n", cluster.why().c_str());
        qz::db::ConnectionParts parts;
        std::string ini = noMap ? "[Limits]\r\nPageCacheMB=2\r\nMemoryMapMB=0\r\n" : "";
        if (pg) {
            if (!cluster.createDatabase("qzbench")) throw std::runtime_error("cannot create the database");
            parts.server = cluster.dataSource();
            parts.catalog = "qzbench";
            parts.user = qz::testing::PostgresCluster::user();
            qz::db::Database made(parts, 10);
            qz::schema::createPgAccountSet(made);
            ini += "[Connection]\r\nServerName=" + parts.server + "\r\nDatabaseName=" + parts.catalog +
                   "\r\nTrustConnect=0\r\nUserId=" + parts.user + "\r\n";
        }
        qz::bench::BenchServer server("qzbench-stockreport", 0, ini);
        qz::db::Database local(server.file().string());
        qz::bench::fillLedgerMasterData(local);
        if (pg)
            for (const char* t : {"hp", "ck", "pub_itemtype"}) qz::bench::copyTable(local, parts, t);
        auto onSqlite = server.login();
        auto onPostgres = pg ? loginPostgres(server.port()) : nullptr;
        const auto list = reports();

        std::printf("%s\n%-36s %9s %12s %12s %9s\n", noMap ? "[Limits] PageCacheMB=2, MemoryMapMB=0" : "[Limits] as shipped",
                    "report (median of 3, transport)", "rows", "SQLite ms", "PG ms", "SQLite/PG");
        for (int size : kSizes) {
            if (quick && size != kSizes[0]) break;
            local.executeNative("DELETE FROM Inv_ItemList");
            auto begin = Clock::now();
            qz::bench::fillLedger(local, size);
            std::printf("-- %d ledger rows (SQLite filled in %.0f ms", size, msSince(begin));
            if (pg) {
                begin = Clock::now();
                qz::bench::copyTable(local, parts, "inv_itemlist", "id");
                std::printf(", copied to PostgreSQL in %.0f ms", msSince(begin));
            }
            std::printf(")\n");
            for (const Report& r : list) {
                const std::string sql = r.sql.toStdString();
                Totals a, b;
                const double sqliteMs = medianMs(*onSqlite, sql, a);
                if (!pg) {
                    std::printf("%-36s %9zu %12.0f\n", r.name, a.rows, sqliteMs);
                    continue;
                }
                const double pgMs = medianMs(*onPostgres, sql, b);
                std::printf("%-36s %9zu %12.0f %12.0f %9.2f%s\n", r.name, a.rows, sqliteMs, pgMs, sqliteMs / pgMs,
                            a == b ? "" : "  WARNING: the engines disagree");
                if (a.rows != b.rows) std::printf("   PostgreSQL: %zu rows\n", b.rows);
                for (std::size_t i = 0; !(a == b) && i < std::max(a.texts.size(), b.texts.size()); ++i)
                    if (i >= a.texts.size() || i >= b.texts.size() || a.texts[i] != b.texts[i]) {
                        if (i >= a.texts.size() || i >= b.texts.size()) {
                            std::printf("   row %zu on one engine only: %s\n", i, (i < a.texts.size() ? a.texts : b.texts)[i].c_str());
                            break;
                        }
                        std::printf("   first difference, row %zu:\n   SQLite     %s\n   PostgreSQL %s\n", i, a.texts[i].c_str(),
                                    b.texts[i].c_str());
                        break;
                    }
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stock_report: %s\n", e.what());
        return 1;
    }
}

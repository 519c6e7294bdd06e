// The analysis reports over 1,024,000 rows: stock-ledger rows of purchase receipts and sales
// deliveries (1,000 goods, 50 counterparties, 20 employees, one year) for the price and structure
// analyses, and 1,024,000 audited purchase-receipt lines under as many headers for the yearly
// analysis and the purchase chart, on a server in this process. Each text is opened and fetched
// whole through the scratch provider, as the windows do; medians of three. The same rows and texts
// run again on a PostgreSQL account set when a throw-away cluster can be started.
// The doubling gives each copied receipt its source's date, so the receipts' dates do not follow
// their IDs; --entry-order dates them in ID order instead, as receipts entered day by day are.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PgCopy.h"
#include "server/db/PgLink.h"
#include "server/schema/PgTemplate.h"
#include "support/PostgresCluster.h"
#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/ReportSql.h"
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
constexpr int kParties = 50;
constexpr int kEmployees = 20;
constexpr int kBase = 1000;
constexpr int kDoublings = 10;  // 1,000 rows doubled ten times
constexpr int kRepetitions = 3;

bool gEntryOrder = false;  // receipts dated in the order of their IDs
bool gPrintSql = false;    // print each analysis's text instead of running it

void send(wire::RemoteConnection& c, std::vector<std::string>& statements) {
    const auto r = c.executeBatch({"pTmp", statements});
    if (r.failedIndex >= 0) throw std::runtime_error("filling failed: " + r.message);
    statements.clear();
}

void fill(wire::RemoteConnection& c) {
    std::vector<std::string> s;
    for (const char* t : {"CK", "HP", "Pub_ItemType", "Inv_ItemList", "GYS", "KH", "YG", "BM", "CGSHZB", "CGSH"})
        s.push_back(std::string("delete from ") + t);
    s.emplace_back("insert into CK(ID,MC) values (1,'总仓')");
    s.emplace_back("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (1,'原料',0)");
    char buf[400], date[64];
    for (int d = 1; d <= 5; ++d) {
        std::snprintf(buf, sizeof buf, "insert into BM(ID,MC,ParentCode) values (%d,'部门%d',0)", d, d);
        s.emplace_back(buf);
    }
    for (int y = 1; y <= kEmployees; ++y) {
        std::snprintf(buf, sizeof buf, "insert into YG(ID,BH,XM,BMID) values (%d,'Y%02d','员工%d',%d)", y, y, y, 1 + y % 5);
        s.emplace_back(buf);
    }
    for (int p = 1; p <= kParties; ++p) {
        std::snprintf(buf, sizeof buf, "insert into GYS(ID,BH,MC) values (%d,'G%02d','供应商%d')", p, p, p);
        s.emplace_back(buf);
        std::snprintf(buf, sizeof buf, "insert into KH(ID,BH,MC) values (%d,'K%02d','客户%d')", p, p, p);
        s.emplace_back(buf);
    }
    for (int g = 1; g <= kGoods; ++g) {
        std::snprintf(buf, sizeof buf, "insert into HP(ID,BH,PM,HPLBID,JJ) values (%d,'G%05d','货品%d',1,%d)", g, g, g, 1 + g % 50);
        s.emplace_back(buf);
    }
    for (int i = 1; i <= kBase; ++i) {
        const bool in = i % 3 != 0;
        std::snprintf(buf, sizeof buf,
                      "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,NZK,NSL,SL,DJ,CBDJ,JE,CKID,YGID,CustVendID) values "
                      "(#2024-%02d-%02d#,'%s',%d,'D%d',%d,1,1,0,%d,%d.%02d,1,0,1,%d,%d)",
                      1 + i % 12, 1 + i % 28, in ? "CS" : "XS", in ? 1 : -1, i, 1 + i % kGoods, 1 + i % 9, 2 + i % 13, i % 100,
                      1 + i % kEmployees, 1 + i % kParties);
        s.emplace_back(buf);
        std::snprintf(buf, sizeof buf,
                      "insert into CGSHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag) values (%d,'CS%d',#2024-%02d-%02d#,%d,'业务员%d',%d,1)", i,
                      i, gEntryOrder ? 1 : 1 + i % 12, gEntryOrder ? 1 : 1 + i % 28, 1 + i % kParties, i % 7, 1 + i % kEmployees);
        s.emplace_back(buf);
        std::snprintf(buf, sizeof buf,
                      "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values ('R%d',%d,1,%d,%d,%d.%02d,1,%d)", i, i,
                      1 + i % kGoods, 1 + i % 9, 2 + i % 13, i % 100, i % 2 ? 0 : 13);
        s.emplace_back(buf);
    }
    send(c, s);
    // Each doubling spreads the copies over other goods, counterparties and employees.
    for (int i = 1; i <= kDoublings; ++i) {
        const int offset = kBase << (i - 1);
        std::snprintf(buf, sizeof buf,
                      "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,NZK,NSL,SL,DJ,CBDJ,JE,CKID,YGID,CustVendID) select "
                      "RQ,BillType,Flag,DJBH,((HPID+%d) Mod %d) + 1,HH,NZK,NSL,SL,DJ+%d,CBDJ,JE,CKID,((YGID+%d) Mod %d) + 1,"
                      "((CustVendID+%d) Mod %d) + 1 from Inv_ItemList",
                      i * 7, kGoods, i % 3, i, kEmployees, i * 3, kParties);
        s.emplace_back(buf);
        // In entry order the copies get the dates of their IDs: 1,024,000 IDs over the 366 days of
        // the year. (Dated after, each header's move would move its lines' sums too.)
        std::snprintf(date, sizeof date, gEntryOrder ? "#2024-01-01# + (ID+%d-1) \\ 2798" : "RQ", offset);
        std::snprintf(buf, sizeof buf,
                      "insert into CGSHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag) select ID+%d,DJBH,%s,((GYSID+%d) Mod %d) + 1,YWY,"
                      "((YGID+%d) Mod %d) + 1,uFlag from CGSHZB",
                      offset, date, i * 3, kParties, i, kEmployees);
        s.emplace_back(buf);
        std::snprintf(buf, sizeof buf,
                      "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) select RECID+'%c',ZBID+%d,HH,((HPID+%d) Mod %d) + 1,SL,"
                      "DJ,NZK,NSL from CGSH",
                      'a' + i, offset, i * 7, kGoods);
        s.emplace_back(buf);
        send(c, s);
    }
}

int run(client::ClientDataSet& ds, const QString& sql) {
    if (!client::OpenSQL(ds, sql)) throw std::runtime_error("analysis failed: " + client::lastSqlError().toStdString());
    ds.fetchAll();
    const int rows = ds.recordCount();
    ds.close();
    return rows;
}

std::string gOnly;  // a part of the names of the analyses to run; empty: every one
const std::string kPostgres = "PostgreSQL ";
std::map<std::string, int> gRows;  // rows per analysis on the engine run first

void measure(client::ClientDataSet& ds, const std::string& what, const QString& sql) {
    if (!gOnly.empty() && what.find(gOnly) == std::string::npos) return;
    if (gPrintSql) {
        std::printf("%s\n%s\n", what.c_str(), sql.toStdString().c_str());
        return;
    }
    std::vector<double> ms;
    int rows = 0;
    try {
        for (int i = 0; i < kRepetitions; ++i) {
            const auto begin = Clock::now();
            rows = run(ds, sql);
            ms.push_back(msSince(begin));
        }
    } catch (const std::exception& e) {
        std::printf("%s: failed: %s\n", what.c_str(), e.what());
        std::fflush(stdout);
        return;
    }
    std::printf("%s: %d rows, median %.0f ms (min %.0f, max %.0f)\n", what.c_str(), rows, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    // Both engines hold the same rows: an analysis answering differently on one of them is wrong.
    const std::string report = what.rfind(kPostgres, 0) == 0 ? what.substr(kPostgres.size()) : what;
    const auto [earlier, first] = gRows.emplace(report, rows);
    if (!first && earlier->second != rows)
        std::printf("  ROWS DIFFER: %d on SQLite, %d here\n", earlier->second, rows);
    std::fflush(stdout);
}

void runAll(client::ClientDataSet& ds, const std::string& engine) {
    const client::ReportSqlEnv env;
    const client::YearlyVariant& purchases = *client::FindYearlyVariant(QStringLiteral("年采购量分析"));
    measure(ds, engine + "年采购量分析 per goods", client::BuildYearlyAnalysisSQL(env, purchases, QStringLiteral("PM"), 2024));
    measure(ds, engine + "年采购量分析 per supplier", client::BuildYearlyAnalysisSQL(env, purchases, QStringLiteral("GYSMC"), 2024));

    const QString quarter = client::ReportDateRange(0, true, QDate(2024, 4, 1), QDate(2024, 6, 30));
    const char* contents[] = {"goods", "goods and counterparty", "counterparty"};
    for (int content = 0; content < 3; ++content)
        measure(ds, engine + std::string("采购价格分析 per ") + contents[content] + " (one quarter)",
                client::BuildPriceAnalysisSQL(quarter, 1, content));
    measure(ds, engine + "采购结构分析 total (one quarter)", client::BuildStructureTotalSQL(quarter, 1));
    measure(ds, engine + "采购结构分析 per goods (one quarter)", client::BuildStructureSQL(env, quarter, 1, 1000));

    const client::ChartVariant& chart = *client::FindChartVariant(QStringLiteral("采购图形分析"));
    for (const QString& dim : chart.dimensions)
        measure(ds, engine + "采购图形分析 by " + dim.toStdString() + " (whole year)",
                client::BuildChartSQL(env, chart, dim, 12, QDate(2024, 1, 1), QDate(2024, 12, 31), chart.caption));
}

// The same rows and texts on a PostgreSQL account set served by the same kind of server.
void postgresFigures() {
    qz::testing::PostgresCluster cluster;
    if (!cluster.up()) {
        std::printf("PostgreSQL figures skipped: %s\n", cluster.why().c_str());
        return;
    }
    qz::bench::printPromises();
    if (!cluster.createDatabase("qzanalysis")) throw std::runtime_error("cannot create the PostgreSQL database");
    const qz::db::ConnectionParts parts = qz::bench::clusterParts(cluster, "qzanalysis");
    {
        qz::db::Database pg(parts, 10);
        qz::schema::createPgAccountSet(pg);
    }
    qz::bench::BenchServer server("qzbench-analysis-pg", 0,
                                  "[Connection]\r\nServerName=" + parts.server + "\r\nDatabaseName=" + parts.catalog +
                                      "\r\nTrustConnect=0\r\nUserId=" + parts.user + "\r\n");
    auto c = std::make_unique<wire::RemoteConnection>();
    c->setHost("127.0.0.1");
    c->setPort(server.port());
    c->open();
    if (c->call("ConnectAct", {qz::Value(1), qz::Value(""), qz::Value("001"), qz::Value(""), qz::Value("")}).result.asInteger() != 0 ||
        c->call("Login", {qz::Value("sys"), qz::Value("")}).result.asInteger() <= 0)
        throw std::runtime_error("the PostgreSQL account set did not open");
    const auto fillBegin = Clock::now();
    fill(*c);
    {
        // A set in use has its statistics from autovacuum; right after a bulk fill the planner
        // would guess, and its plans (and times) would change with autovacuum's timing.
        qz::db::PgConnection pg(parts, 10);
        qz::bench::pgExec(pg, "ANALYZE");
    }
    std::printf("PostgreSQL: filled and analyzed in %.0f ms\n", msSince(fillBegin));
    client::ClientDataSet ds("Tmp");
    ds.setConnection(c.get());
    ds.providerName = "pTmp";
    runAll(ds, kPostgres);
}

}  // namespace

// usage: bench_analysis [--entry-order] [--print-sql] [part of a name, e.g. 价格]
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--entry-order")
            gEntryOrder = true;
        else if (std::string(argv[i]) == "--print-sql")
            gPrintSql = true;
        else
            gOnly = argv[i];
    }
    try {
        if (gPrintSql) {
            client::ClientDataSet ds("Tmp");
            runAll(ds, "");
            return 0;
        }
        qz::bench::BenchServer server("qzbench-analysis");
        auto c = server.login();
        const auto fillBegin = Clock::now();
        fill(*c);
        client::ClientDataSet ds("Tmp");
        ds.setConnection(c.get());
        ds.providerName = "pTmp";
        std::printf("filled %d ledger rows and %d purchase lines (receipts dated %s) in %.0f ms\n", kBase << kDoublings,
                    kBase << kDoublings, gEntryOrder ? "in ID order" : "as copied", msSince(fillBegin));

        runAll(ds, "");
        postgresFigures();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_analysis: %s\n", e.what());
        return 1;
    }
}

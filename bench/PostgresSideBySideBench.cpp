// The two engines side by side in one run, on the same rows: an account set in SQLite and one in
// PostgreSQL (a throw-away cluster on loopback, the server's link of type 1), both served by one
// server in this process.
//
//   1. The report aggregates over a stock ledger of 1,000,000 rows, asked through the transport
//      (packet size -1) as a report window asks them.
//   2. 100,000 ledger rows fetched through the transport in packets of 2,000.
//   3. The translator per statement: a report text translated again (cached) and new texts of one
//      shape (fresh), on each engine's connection.
//   4. The GBK order on PostgreSQL: ORDER BY of 100,000 texts by the sort key jet_sortkey (GBK
//      bytes, what the translator writes), by the ICU collation of the text columns, and by bytes.
//
// Medians of several runs; each figure's rows and totals are checked equal on both engines.
#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/LedgerFill.h"
#include "bench/PgCopy.h"
#include "server/db/PgLink.h"
#include "server/schema/PgTemplate.h"
#include "support/PostgresCluster.h"

namespace {

using qz::bench::median;
using qz::bench::msSince;
using Clock = std::chrono::steady_clock;

constexpr int kLedgerRows = 1'000'000;
constexpr int kFetchRows = 100'000;
constexpr int kPacket = 2000;
constexpr int kRepetitions = 5;
constexpr int kTranslations = 20'000;

struct Report {
    const char* name;
    const char* jetSql;
};

const Report kReports[] = {
    {"stock by goods and warehouse (integers)",
     "select HPID, CKID, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList "
     "where RQ <= #2024-06-30# group by HPID, CKID"},
    {"stock by colour and size (text)",
     "select SX1, SX2, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList "
     "where RQ <= #2024-06-30# group by SX1, SX2 order by SX1, SX2"},
    {"by bill type and number (text)",
     "select BillType, DJBH, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList "
     "where RQ <= #2024-06-30# group by BillType, DJBH"},
};

struct Totals {
    std::size_t rows = 0;
    double sum = 0;
    bool operator==(const Totals& o) const {
        return rows == o.rows && std::fabs(sum - o.sum) <= 1e-9 * std::max(1.0, std::fabs(sum));
    }
};

double number(const qz::Value& v) {
    return v.type() == qz::Value::Type::Integer ? double(v.asInteger())
           : v.type() == qz::Value::Type::Float ? v.asFloat()
                                                : 0;
}

Totals readAll(qz::wire::RemoteConnection& c, const std::string& sql) {
    Totals t;
    qz::wire::DataPacket p = c.getRecords(qz::bench::tmpRequest(sql, -1));
    t.rows = p.rows.size();
    for (const auto& row : p.rows) t.sum += number(row[2]) + number(row[3]);
    return t;
}

Totals readInPackets(qz::wire::RemoteConnection& c, const std::string& sql) {
    Totals t;
    qz::wire::DataPacket p = c.getRecords(qz::bench::tmpRequest(sql, kPacket));
    for (;;) {
        t.rows += p.rows.size();
        for (const auto& row : p.rows) t.sum += number(row[0]);
        if (p.eof) break;
        p = c.fetchNext(p.cursorId, kPacket);
    }
    return t;
}

template <class F>
double medianMs(F run, Totals& last) {
    std::vector<double> ms;
    last = run();  // warm-up
    for (int i = 0; i < kRepetitions; ++i) {
        const auto begin = Clock::now();
        last = run();
        ms.push_back(msSince(begin));
    }
    return median(ms);
}

// Microseconds per translation: the same text again (the cache answers), and new texts of one shape.
void translationFigures(qz::db::Database& db, const char* engine) {
    auto variant = [](int n) {
        return "select SX1, SX2, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList where RQ <= #2024-06-30# "
               "and HPID > -" + std::to_string(n) + " group by SX1, SX2 order by SX1, SX2";
    };
    const std::string text = variant(0);
    db.translate(text);
    auto begin = Clock::now();
    for (int i = 0; i < kTranslations; ++i) db.translate(text);
    const double cachedUs = msSince(begin) * 1000 / kTranslations;
    const int fresh = kTranslations / 20;
    begin = Clock::now();
    for (int i = 1; i <= fresh; ++i) db.translate(variant(i));
    const double freshUs = msSince(begin) * 1000 / fresh;
    std::printf("%-46s %10.2f us %10.1f us\n", engine, cachedUs, freshUs);
}

// Server-side time of one ORDER BY over 100,000 texts, by each way of ordering.
void sortKeyFigures(const qz::db::ConnectionParts& parts) {
    qz::db::PgConnection pg(parts, 10);
    struct Way {
        const char* name;
        const char* orderBy;
    } ways[] = {{"jet_sortkey (GBK bytes, exact)", "jet_sortkey(sx1), jet_sortkey(sx2)"},
                {"ICU collation of the column (pinyin)", "sx1, sx2"},
                {"bytes (COLLATE \"C\", no case folding)", "sx1 COLLATE \"C\", sx2 COLLATE \"C\""}};
    std::printf("\n4. ORDER BY of %d texts on PostgreSQL (median of %d)\n", kFetchRows, kRepetitions);
    for (const Way& w : ways) {
        const std::string sql = std::string("SELECT count(*) FROM (SELECT sx1, sx2 FROM inv_itemlist WHERE id <= ") +
                                std::to_string(kFetchRows) + " ORDER BY " + w.orderBy + " OFFSET 0) q";
        std::vector<double> ms;
        for (int i = 0; i <= kRepetitions; ++i) {
            const auto begin = Clock::now();
            PQclear(PQexec(pg.handle(), sql.c_str()));
            if (i) ms.push_back(msSince(begin));
        }
        std::printf("   %-44s %9.1f ms\n", w.name, median(ms));
    }
}

}  // namespace

int main() {
    try {
        qz::testing::PostgresCluster cluster;
        if (!cluster.up()) {
            std::printf("PostgreSQL figures skipped: %s\n", cluster.why().c_str());
            return 0;
        }
        qz::bench::printPromises();
        if (!cluster.createDatabase("qzbench")) throw std::runtime_error("cannot create the database");
        const qz::db::ConnectionParts parts = qz::bench::clusterParts(cluster, "qzbench");
        auto begin = Clock::now();
        {
            qz::db::Database pg(parts, 10);
            qz::schema::createPgAccountSet(pg);
        }
        std::printf("PostgreSQL account set made in %.0f ms\n", msSince(begin));

        qz::bench::BenchServer server("qzbench-pg", 0,
                                      "[Connection]\r\nServerName=" + parts.server + "\r\nDatabaseName=" + parts.catalog +
                                          "\r\nTrustConnect=0\r\nUserId=" + parts.user + "\r\n");
        qz::db::Database local(server.file().string());
        local.executeNative("PRAGMA cache_size=-262144");
        begin = Clock::now();
        qz::bench::fillLedger(local, kLedgerRows);
        std::printf("ledger of %d rows: SQLite filled in %.0f ms", kLedgerRows, msSince(begin));
        begin = Clock::now();
        qz::bench::copyTable(local, parts, "inv_itemlist", "id");
        std::printf(", copied to PostgreSQL in %.0f ms\n", msSince(begin));

        auto onSqlite = server.login();
        auto onPostgres = std::make_unique<qz::wire::RemoteConnection>();
        onPostgres->setHost("127.0.0.1");
        onPostgres->setPort(server.port());
        onPostgres->open();
        if (onPostgres->call("ConnectAct", {qz::Value(1), qz::Value(""), qz::Value("001"), qz::Value(""), qz::Value("")})
                .result.asInteger() != 0 ||
            onPostgres->call("Login", {qz::Value("sys"), qz::Value("")}).result.asInteger() <= 0)
            throw std::runtime_error("the PostgreSQL account set did not open");

        std::printf("\n%-46s %12s %12s %8s\n", "figure (median of 5, through the transport)", "SQLite", "PostgreSQL", "PG/SQLite");
        std::printf("1. report aggregates over %d ledger rows\n", kLedgerRows);
        for (const Report& r : kReports) {
            Totals a, b;
            const double sqliteMs = medianMs([&] { return readAll(*onSqlite, r.jetSql); }, a);
            const double pgMs = medianMs([&] { return readAll(*onPostgres, r.jetSql); }, b);
            std::printf("   %-43s %9.1f ms %9.1f ms %8.2f%s\n", r.name, sqliteMs, pgMs, pgMs / sqliteMs,
                        a == b ? "" : "  WARNING: the engines disagree");
        }
        const std::string fetch = "select ID, DJBH, RQ, HPID, SL, DJ, JE, CKID, SX1, SX2 from Inv_ItemList where ID <= " +
                                  std::to_string(kFetchRows);
        Totals a, b;
        const double sqliteFetch = medianMs([&] { return readInPackets(*onSqlite, fetch); }, a);
        const double pgFetch = medianMs([&] { return readInPackets(*onPostgres, fetch); }, b);
        std::printf("2. %d rows, packets of %d                  %9.1f ms %9.1f ms %8.2f%s\n", kFetchRows, kPacket,
                    sqliteFetch, pgFetch, pgFetch / sqliteFetch, a == b && a.rows == std::size_t(kFetchRows) ? "" : "  WARNING: rows differ");

        std::printf("\n3. translation per statement                  %13s %13s\n", "cached", "fresh");
        translationFigures(local, "   SQLite (Database::translate)");
        qz::db::Database pg(parts, 10);
        translationFigures(pg, "   PostgreSQL (Database::translate)");

        sortKeyFigures(parts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_postgres: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Cost of the database layer on report aggregates: a stock ledger of 1,000,000 rows, summed up to
// a date per goods and warehouse (integers) and per colour and size (text columns, grouped through
// the collation JET), once through Database::query (Jet text, translated and cached, typed result)
// and once hand-written for SQLite on the raw C API (text grouped with the binary collation).
// Prints the median of several runs of each and their ratio; for text, also the raw query grouped
// through JET, which parts the collation's cost from the rest of the engine's.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/LedgerFill.h"
#include "server/db/Database.h"

namespace {

constexpr int kRows = 1'000'000;
constexpr int kRepetitions = 7;

void check(sqlite3* h, int rc, int expected = SQLITE_OK) {
    if (rc != expected) throw std::runtime_error(sqlite3_errmsg(h));
}

struct Totals {
    std::size_t rows = 0;
    double quantity = 0, amount = 0;
};

// One report, as the engine is asked for it and as written for SQLite by hand.
struct Aggregate {
    const char* name;
    const char* jetSql;
    const char* sqliteSql;
    const char* sqliteJetSql;  // text grouped through JET on the raw C API; null for integers
};

const Aggregate kAggregates[] = {
    {"grouped by two integer columns",
     "select HPID, CKID, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList "
     "where RQ <= #2024-06-30# group by HPID, CKID",
     "select HPID, CKID, sum(SL*Flag), sum(SL*DJ*Flag) from Inv_ItemList "
     "where RQ <= '2024-06-30' group by HPID, CKID",
     nullptr},
    {"grouped by two text columns",
     "select SX1, SX2, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList "
     "where RQ <= #2024-06-30# group by SX1, SX2",
     "select SX1, SX2, sum(SL*Flag), sum(SL*DJ*Flag) from Inv_ItemList "
     "where RQ <= '2024-06-30' group by SX1 collate binary, SX2 collate binary",
     "select SX1, SX2, sum(SL*Flag), sum(SL*DJ*Flag) from Inv_ItemList "
     "where RQ <= '2024-06-30' group by SX1, SX2"},
    {"grouped by bill type and number (text)",
     "select BillType, DJBH, sum(SL*Flag) as SL, sum(SL*DJ*Flag) as JE from Inv_ItemList "
     "where RQ <= #2024-06-30# group by BillType, DJBH",
     "select BillType, DJBH, sum(SL*Flag), sum(SL*DJ*Flag) from Inv_ItemList "
     "where RQ <= '2024-06-30' group by BillType collate binary, DJBH collate binary",
     "select BillType, DJBH, sum(SL*Flag), sum(SL*DJ*Flag) from Inv_ItemList "
     "where RQ <= '2024-06-30' group by BillType, DJBH"},
};

Totals throughDatabase(qz::db::Database& db, const char* sql) {
    qz::db::ResultSet r = db.query(sql);
    Totals t;
    t.rows = r.rows.size();
    for (const auto& row : r.rows) {
        t.quantity += row[2].asFloat();
        t.amount += row[3].asFloat();
    }
    return t;
}

Totals throughSqlite(sqlite3* h, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    check(h, sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr));
    Totals t;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++t.rows;
        t.quantity += sqlite3_column_double(stmt, 2);
        t.amount += sqlite3_column_double(stmt, 3);
    }
    sqlite3_finalize(stmt);
    check(h, rc, SQLITE_DONE);
    return t;
}

template <class F>
double timeMs(F run, Totals& last) {
    auto begin = std::chrono::steady_clock::now();
    last = run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}


}  // namespace

int main() {
    try {
        qz::bench::TempAccountSet set;
        qz::db::Database db(set.file());
        // A page cache that holds the ledger and in-memory sorting, so that both paths measure
        // the engine rather than the disk.
        db.executeNative("PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY");
        auto begin = std::chrono::steady_clock::now();
        qz::bench::fillLedger(db, kRows);
        std::printf("ledger of %d rows filled in %.0f ms\n", kRows,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());

        for (const Aggregate& a : kAggregates) {
            // Both paths in turn, after one warm-up run, so that neither profits from the other's cache.
            Totals viaDb, viaSqlite;
            throughSqlite(db.handle(), a.sqliteSql);
            Totals viaSqliteJet;
            std::vector<double> dbRuns, rawRuns, rawJetRuns;
            for (int i = 0; i < kRepetitions; ++i) {
                dbRuns.push_back(timeMs([&] { return throughDatabase(db, a.jetSql); }, viaDb));
                rawRuns.push_back(timeMs([&] { return throughSqlite(db.handle(), a.sqliteSql); }, viaSqlite));
                if (a.sqliteJetSql)
                    rawJetRuns.push_back(timeMs([&] { return throughSqlite(db.handle(), a.sqliteJetSql); }, viaSqliteJet));
            }
            auto median = [](std::vector<double>& runs) {
                std::sort(runs.begin(), runs.end());
                return runs[runs.size() / 2];
            };
            const double dbMs = median(dbRuns);
            const double rawMs = median(rawRuns);

            std::printf("\n%s\n", a.name);
            std::printf("groups: %zu (Database::query), %zu (sqlite3)\n", viaDb.rows, viaSqlite.rows);
            const bool same = viaDb.rows == viaSqlite.rows && std::fabs(viaDb.quantity - viaSqlite.quantity) < 1e-6 &&
                              std::fabs(viaDb.amount - viaSqlite.amount) <= 1e-9 * std::fabs(viaSqlite.amount);
            if (!same) std::printf("WARNING: the two queries disagree\n");
            std::printf("Database::query  median %8.1f ms\n", dbMs);
            std::printf("sqlite3 C API    median %8.1f ms\n", rawMs);
            std::printf("ratio            %8.2f\n", dbMs / rawMs);
            if (a.sqliteJetSql) {
                const double rawJetMs = median(rawJetRuns);
                std::printf("sqlite3 C API, grouped through JET  median %8.1f ms (collation %.2fx, rest of the engine %.2fx)\n",
                            rawJetMs, rawJetMs / rawMs, dbMs / rawJetMs);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_engine: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Bulk writes through the server: 100,000 inserts of a ten-column row sent as Jet SQL text in
// one ExecuteBatch request (one transaction) to a server in process, against SQLite's C API
// running the same statements (as SQLite text) in one transaction on a file of the same schema.
// Each insert carries its own literals, as an import or a year-end closing writes them. Beside
// the ratio: SQLite with one prepared statement and bound values (the floor of any path), and the
// batch's time in the database layer alone (Database::execute on each text, no transport).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/RemoteConnection.h"
#include "server/db/Database.h"
#include "server/db/SqlFunctions.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::msSince;
using qz::bench::median;
namespace wire = qz::wire;

int kRows = 100'000;  // a first argument sets another count (for profiles)
constexpr int kRepetitions = 5;

constexpr const char* kTable =
    "create table BatchRows (ID integer primary key, Code varchar(20), Name varchar(50), Qty double, "
    "Price currency, Amount currency, RQ datetime, WarehouseID integer, Flag smallint, Note varchar(100))";

struct RowValues {
    int id, qty, warehouse, flag;
    double price;
    char code[16], name[32], date[16], note[32];
};

RowValues rowValues(int i) {
    RowValues r{};
    r.id = i + 1;
    r.qty = 1 + i % 50;
    r.warehouse = 1 + i % 5;
    r.flag = i % 3 ? 1 : -1;
    r.price = double(100 + i % 9900) / 100.0;
    std::snprintf(r.code, sizeof r.code, "C%06d", i);
    std::snprintf(r.name, sizeof r.name, "货品%d", i % 2000);
    std::snprintf(r.date, sizeof r.date, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
    std::snprintf(r.note, sizeof r.note, "第%d行", i);
    return r;
}

// The insert as the client writes it (Jet), and as SQLite reads it.
std::string insertText(int i) {
    RowValues r = rowValues(i);
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "insert into BatchRows (ID, Code, Name, Qty, Price, Amount, RQ, WarehouseID, Flag, Note) "
                  "values (%d, '%s', '%s', %d, %.2f, %.2f, '%s', %d, %d, '%s')",
                  r.id, r.code, r.name, r.qty, r.price, r.price * r.qty, r.date, r.warehouse, r.flag, r.note);
    return buf;
}

void check(sqlite3* h, int rc, int expected = SQLITE_OK) {
    if (rc != expected) throw std::runtime_error(sqlite3_errmsg(h));
}

// A SQLite file with the table as the server creates it (its SQLite text from the translator).
struct NativeFile {
    std::filesystem::path dir = qz::bench::makeTempDir("qzbatch");
    std::string file = (dir / "native.db").string();
    std::string createSql, dropSql = "DROP TABLE BatchRows";
    sqlite3* h = nullptr;

    NativeFile() {
        {
            qz::db::Database db(file, true);
            createSql = db.translate(kTable);
        }
        check(h, sqlite3_open(file.c_str(), &h));
        qz::db::registerJetFunctions(h);
        check(h, sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr));
    }
    ~NativeFile() {
        sqlite3_close(h);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void exec(const std::string& sql) { check(h, sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr)); }
};

// Each statement prepared, run and finalized, as a script of inserts runs in SQLite.
double nativeStatements(NativeFile& f, const std::vector<std::string>& texts) {
    f.exec(f.createSql);
    auto begin = Clock::now();
    f.exec("BEGIN");
    for (const auto& t : texts) {
        sqlite3_stmt* st = nullptr;
        check(f.h, sqlite3_prepare_v2(f.h, t.c_str(), int(t.size()), &st, nullptr));
        check(f.h, sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    f.exec("COMMIT");
    double ms = msSince(begin);
    f.exec(f.dropSql);
    return ms;
}

// One prepared statement, values bound.
double nativeBound(NativeFile& f) {
    f.exec(f.createSql);
    auto begin = Clock::now();
    f.exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    check(f.h, sqlite3_prepare_v2(f.h,
                                  "INSERT INTO BatchRows (ID, Code, Name, Qty, Price, Amount, RQ, WarehouseID, Flag, "
                                  "Note) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)",
                                  -1, &st, nullptr));
    for (int i = 0; i < kRows; ++i) {
        RowValues r = rowValues(i);
        sqlite3_bind_int(st, 1, r.id);
        sqlite3_bind_text(st, 2, r.code, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, r.name, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, r.qty);
        sqlite3_bind_double(st, 5, r.price);
        sqlite3_bind_double(st, 6, r.price * r.qty);
        sqlite3_bind_text(st, 7, r.date, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 8, r.warehouse);
        sqlite3_bind_int(st, 9, r.flag);
        sqlite3_bind_text(st, 10, r.note, -1, SQLITE_STATIC);
        check(f.h, sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    f.exec("COMMIT");
    double ms = msSince(begin);
    f.exec(f.dropSql);
    return ms;
}

std::int64_t exec(wire::RemoteConnection& c, const std::string& sql) {
    wire::ExecuteRequest r;
    r.provider = "pTmp";
    r.commandText = sql;
    return c.execute(r);
}

double throughServer(wire::RemoteConnection& c, const wire::BatchRequest& batch) {
    exec(c, kTable);
    auto begin = Clock::now();
    wire::BatchResult result = c.executeBatch(batch);
    double ms = msSince(begin);
    if (result.failedIndex >= 0 || result.rowsAffected.size() != std::size_t(kRows))
        throw std::runtime_error("the batch failed: " + result.message);
    exec(c, "drop table BatchRows");
    return ms;
}

double throughDatabase(const std::vector<std::string>& texts) {
    auto dir = qz::bench::makeTempDir("qzbatchdb");
    double ms = 0;
    {
        qz::db::Database db((dir / "db.db").string(), true);
        db.execute(kTable);
        auto begin = Clock::now();
        qz::db::Transaction tx(db);
        for (const auto& t : texts) db.execute(t);
        tx.commit();
        ms = msSince(begin);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kRows = std::max(1, std::atoi(argv[1]));
    try {
        std::vector<std::string> jet;
        jet.reserve(kRows);
        for (int i = 0; i < kRows; ++i) jet.push_back(insertText(i));
        NativeFile native;
        std::vector<std::string> sqlite;
        {
            // The same statements as SQLite text: literals as the translator writes them.
            qz::db::Database db((native.dir / "translate.db").string(), true);
            db.execute(kTable);
            sqlite.reserve(kRows);
            for (const auto& t : jet) sqlite.push_back(db.translate(t));
        }
        wire::BatchRequest batch{"pTmp", jet};

        qz::bench::BenchServer server("qzbatchsrv");
        auto c = server.login();
        std::vector<double> srv, db, nat, bound;
        for (int r = 0; r < kRepetitions; ++r) {
            srv.push_back(throughServer(*c, batch));
            db.push_back(throughDatabase(jet));
            nat.push_back(nativeStatements(native, sqlite));
            bound.push_back(nativeBound(native));
        }
        const double s = median(srv), d = median(db), n = median(nat), b = median(bound);
        std::printf("%d inserts in one transaction, median of %d runs:\n", kRows, kRepetitions);
        std::printf("  ExecuteBatch through the server       %8.1f ms\n", s);
        std::printf("  Database::execute on each text        %8.1f ms\n", d);
        std::printf("  SQLite, each statement prepared       %8.1f ms\n", n);
        std::printf("  SQLite, one statement, values bound   %8.1f ms\n", b);
        std::printf("batch insert ratio (server / SQLite in one transaction): %.2fx (goal <= 1.5x)\n", s / n);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_batch: %s\n", e.what());
        return 1;
    }
}

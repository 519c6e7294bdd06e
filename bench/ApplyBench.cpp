// Applying a change log of 100,000 inserted rows of a ten-column table through a server in process
// (one apply request, one transaction), against SQLite inserting the same rows into the same
// kind of table in one transaction: through its C API with one prepared statement and bound
// values, and, where the sqlite3 program is installed, the program running them as a script.
// Each run starts from an empty table; medians of the runs are printed with the ratios.
// usage: bench_apply [rows] [runs]   (fewer rows for a profile under callgrind)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "bench/BenchSupport.h"
#include "common/DateTime.h"
#include "common/RemoteConnection.h"
#include "common/Wire.h"
#include "server/db/Database.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::tmpRequest;
using qz::bench::msSince;
using qz::bench::median;
using qz::Value;
using qz::bench::BenchServer;
namespace wire = qz::wire;

// Column names in the table's order; insertRequest finds each in the server's column metadata by
// name, and rowValues, bindRow and cliScript use the same positions, so index 6 is always RQ and
// index 9 is Note.
constexpr const char* kColumnNames[] = {"ID", "Code", "Name", "Qty", "Price", "Amount", "RQ", "WarehouseID", "Flag", "Note"};
constexpr std::size_t kWidth = std::size(kColumnNames);
// Both BenchApply and BenchBase are created from this one definition, so the digests at the end
// compare tables of identical columns.
constexpr const char* kColumns =
    "(ID integer primary key, Code varchar(20), Name varchar(50), Qty double, Price currency, Amount currency, "
    "RQ datetime, WarehouseID integer, Flag smallint, Note varchar(100))";
// The same columns as the sqlite3 program writes them (it has no collation JET).
constexpr const char* kPlainColumns =
    "(ID INTEGER PRIMARY KEY, Code VARCHAR(20), Name VARCHAR(50), Qty REAL, Price REAL, Amount REAL, "
    "RQ VARCHAR(19), WarehouseID INTEGER, Flag INTEGER, Note VARCHAR(100))";

// Row i: codes, names and notes of varying length, a year of dates, some nulls.
std::vector<Value> rowValues(int i) {
    // For example, i = 3 gives qty 3 % 17 + 1 = 4 and price (111 % 9900 + 100) / 100 = 2.11, so
    // the amount is 8.44. Dates cycle through 365 serial days from 45292. Every third row has flag
    // -1. Every fourth row has a null note; the others get 8 + i % 20 characters of the note text.
    const double qty = double(i % 17 + 1), price = double((i * 37) % 9900 + 100) / 100.0;
    return {Value(i),
            Value("AP" + std::to_string(i)),
            Value("Applied goods item " + std::to_string(i)),
            Value(qty),
            Value(price),
            Value(qty * price),
            Value(qz::DateTime{45292.0 + i % 365}),
            Value(i % 5 + 1),
            Value(i % 3 == 0 ? -1 : 1),
            i % 4 == 0 ? Value() : Value(std::string("delivered by the morning truck").substr(0, std::size_t(8 + i % 20)))};
}

// The affected-row count that execute returns is ignored; only the table setup statements go
// through here.
void exec(wire::RemoteConnection& c, const std::string& sql) {
    wire::ExecuteRequest r;
    r.provider = "pTmp";
    r.commandText = sql;
    c.execute(r);
}

// Reads BenchApply's shape from the server with an empty select, then builds one change log that
// holds one Insert row per input row. The table must exist before this is called.
wire::ApplyRequest insertRequest(wire::RemoteConnection& c, const std::vector<std::vector<Value>>& rows) {
    const std::string sql = "select * from BenchApply";
    wire::DataPacket shape = c.getRecords(tmpRequest(sql, 0));
    // A packet that has not reached the end leaves the cursor open on the server, so it is closed
    // here rather than left behind.
    if (!shape.eof) c.closeCursor(shape.cursorId);
    std::vector<std::size_t> at;
    for (const char* n : kColumnNames) {
        auto it = std::find_if(shape.columns.begin(), shape.columns.end(),
                               [&](const wire::ColumnMeta& m) { return m.name == n; });
        // This throws if kColumns and kColumnNames ever disagree, instead of writing values into
        // the wrong columns.
        if (it == shape.columns.end()) throw std::runtime_error(std::string("no column ") + n);
        at.push_back(std::size_t(it - shape.columns.begin()));
    }
    wire::ChangeLog log{"pTmp", sql, shape.columns, {}};
    log.rows.reserve(rows.size());
    for (const auto& values : rows) {
        wire::ChangeRow r{wire::UpdateKind::Insert, {}, std::vector<wire::FieldValue>(shape.columns.size())};
        for (std::size_t i = 0; i < kWidth; ++i)
            if (!values[i].isNull()) r.newValues[at[i]].emplace(values[i]);
        log.rows.push_back(std::move(r));
    }
    // The request carries this single log and 0 as its second field.
    return {{std::move(log)}, 0};
}

// The rows as SQLite stores them: dates as canonical text.
void bindRow(sqlite3_stmt* st, const std::vector<Value>& v, const std::string& date) {
    sqlite3_bind_int64(st, 1, v[0].asInteger());
    sqlite3_bind_text(st, 2, v[1].text().data(), int(v[1].text().size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 3, v[2].text().data(), int(v[2].text().size()), SQLITE_STATIC);
    sqlite3_bind_double(st, 4, v[3].asFloat());
    sqlite3_bind_double(st, 5, v[4].asFloat());
    sqlite3_bind_double(st, 6, v[5].asFloat());
    sqlite3_bind_text(st, 7, date.data(), int(date.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 8, v[7].asInteger());
    sqlite3_bind_int64(st, 9, v[8].asInteger());
    if (v[9].isNull()) sqlite3_bind_null(st, 10);
    else sqlite3_bind_text(st, 10, v[9].text().data(), int(v[9].text().size()), SQLITE_STATIC);
}

// SQLITE_DONE is accepted alongside SQLITE_OK so that the same check serves prepare, exec and
// step.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

// Preparing and finalizing fall outside the timed span. Only BEGIN IMMEDIATE through COMMIT is
// measured. The rows go into BenchBase in the server's own file through the local handle.
double insertThroughSqlite(sqlite3* db, const std::vector<std::vector<Value>>& rows,
                           const std::vector<std::string>& dates) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO BenchBase(ID, Code, Name, Qty, Price, Amount, RQ, WarehouseID, Flag, Note) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                             -1, &st, nullptr),
          db);
    auto begin = Clock::now();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bindRow(st, rows[i], dates[i]);
        check(sqlite3_step(st), db);
        // The reset lets the statement run again. Each row then rebinds all ten parameters, so no
        // value carries over from the previous row.
        sqlite3_reset(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double ms = msSince(begin);
    sqlite3_finalize(st);
    return ms;
}

// Doubles embedded quotes, so O'Neil becomes 'O''Neil', and writes a null as the bare word NULL.
std::string sqlText(const Value& v) {
    if (v.isNull()) return "NULL";
    std::string out = "'";
    for (char ch : v.text()) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
}

// A script of the same inserts for the sqlite3 program, in one transaction.
std::string cliScript(const std::vector<std::vector<Value>>& rows, const std::vector<std::string>& dates) {
    std::string s = "BEGIN;\n";
    char num[64];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& v = rows[i];
        s += "INSERT INTO BenchCli VALUES(" + std::to_string(v[0].asInteger()) + "," + sqlText(v[1]) + "," + sqlText(v[2]);
        for (int k = 3; k <= 5; ++k) {
            // %.17g prints enough digits for a double to read back exactly, so the program stores
            // the same Qty, Price and Amount values that the C API binds.
            std::snprintf(num, sizeof num, ",%.17g", v[std::size_t(k)].asFloat());
            s += num;
        }
        s += ",'" + dates[i] + "'," + std::to_string(v[7].asInteger()) + "," + std::to_string(v[8].asInteger()) + "," +
             sqlText(v[9]) + ");\n";
    }
    return s + "COMMIT;\n";
}

// Each run gets a fresh file named after its index, in WAL mode, with the table created by an
// untimed setup call. Only the program reading the script is timed. Any nonzero exit yields -1.
double runCli(const std::filesystem::path& dir, int run, const std::filesystem::path& script) {
    const auto file = dir / ("cli" + std::to_string(run) + ".db");
    const std::string setup = "sqlite3 '" + file.string() + "' 'PRAGMA journal_mode=WAL; CREATE TABLE BenchCli" +
                              kPlainColumns + ";' > /dev/null";
    if (std::system(setup.c_str()) != 0) return -1;
    auto begin = Clock::now();
    const std::string cmd = "sqlite3 '" + file.string() + "' < '" + script.string() + "'";
    const int rc = std::system(cmd.c_str());
    const double ms = msSince(begin);
    std::filesystem::remove(file);
    return rc == 0 ? ms : -1;
}

// This relies on a POSIX shell's command -v finding sqlite3 on the PATH.
bool haveSqliteProgram() { return std::system("command -v sqlite3 > /dev/null 2>&1") == 0; }

// Row count and a checksum of a table, to see that both paths wrote the same rows.
std::string digest(qz::db::Database& db, const std::string& table) {
    // A null note adds nothing to the sum of lengths. Since both tables are rebuilt on every run,
    // the digest reflects the last run alone.
    auto rs = db.query("select count(*) as n, sum(ID) as s, sum(Amount) as a, sum(len(Note)) as t from " +
                       table);
    const auto& r = rs.rows.at(0);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%lld rows, ids %lld, amount %.2f, notes %lld", (long long)r[0].asInteger(),
                  (long long)r[1].asInteger(), r[2].asFloat(), (long long)r[3].asInteger());
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The defaults are 100,000 rows and 5 runs. A non-numeric argument parses as 0 through
        // atoi.
        const int rowCount = argc > 1 ? std::atoi(argv[1]) : 100'000;
        const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
        auto begin = Clock::now();
        BenchServer b("qzbench-apply");
        auto c = b.login();

        std::vector<std::vector<Value>> rows;
        std::vector<std::string> dates;
        // Date texts are computed once, outside any timing, so that the C API path and the script
        // use identical strings.
        for (int i = 1; i <= rowCount; ++i) {
            rows.push_back(rowValues(i));
            dates.push_back(qz::canonicalDateText(rows.back()[6].dateTime().serial));
        }
        // Both tables must exist before insertRequest, which reads BenchApply's columns from the
        // server.
        exec(*c, std::string("create table BenchApply ") + kColumns);
        exec(*c, std::string("create table BenchBase ") + kColumns);
        const wire::ApplyRequest request = insertRequest(*c, rows);

        // The codec alone: what the transport adds before the server writes a row.
        auto codecBegin = Clock::now();
        const std::string encoded = wire::encode(request);
        const auto decoded = wire::decode<wire::ApplyRequest>(encoded);
        const double codecMs = msSince(codecBegin);
        // The round trip must keep every row, or the codec timing would measure a truncated
        // request.
        if (decoded.logs.at(0).rows.size() != rows.size()) throw std::runtime_error("the codec lost rows");

        // This opens the file the server itself serves, so both paths write into the same database
        // and digest can read both tables.
        qz::db::Database local(b.file().string());
        const bool cli = haveSqliteProgram();
        const auto scratch = qz::bench::makeTempDir("qzbench-apply-cli");
        const auto script = scratch / "inserts.sql";
        // The script is written once and reused on every run.
        if (cli) std::ofstream(script, std::ios::binary) << cliScript(rows, dates);

        std::vector<double> serverMs, sqliteMs, cliMs;
        std::string serverDigest, sqliteDigest;
        // Dropping and recreating the tables starts every run empty. Without this, the second
        // run's IDs would collide with the integer primary keys already stored.
        for (int run = 0; run < runs; ++run) {
            exec(*c, "drop table BenchApply");
            exec(*c, std::string("create table BenchApply ") + kColumns);
            exec(*c, "drop table BenchBase");
            exec(*c, std::string("create table BenchBase ") + kColumns);

            auto t = Clock::now();
            wire::ApplyResult r = c->applyUpdates(request);
            serverMs.push_back(msSince(t));
            // The apply counts only when it committed with no row errors. The first error's
            // message, if any, is reported.
            if (!r.committed || r.errorCount != 0)
                throw std::runtime_error("the apply failed: " + (r.errors.empty() ? std::string("not committed")
                                                                                   : r.errors.front().message));
            // The SQLite insert runs after the server's apply on the same file, so the two never
            // write at the same time.
            sqliteMs.push_back(insertThroughSqlite(local.handle(), rows, dates));
            if (cli) cliMs.push_back(runCli(scratch, run, script));
        }
        serverDigest = digest(local, "BenchApply");
        sqliteDigest = digest(local, "BenchBase");
        std::filesystem::remove_all(scratch);

        // The medians smooth out single slow runs. The program's median is printed only when the
        // program was found.
        const double server = median(serverMs), sqlite = median(sqliteMs), program = median(cliMs);
        std::printf("%-60s %12s\n", "figure", "value");
        std::printf("%-60s %9.1f ms\n", "apply a change log of inserted rows, one request", server);
        std::printf("%-60s %9.1f ms\n", "   SQLite C API, one prepared insert, one transaction", sqlite);
        if (cli) std::printf("%-60s %9.1f ms\n", "   sqlite3 program, script of inserts, one transaction", program);
        std::printf("%-60s %9.1f ms\n", "   wire encode + decode of the request alone", codecMs);
        if (cli) std::printf("%-60s %9.2f x  (goal <= 1.3)\n", "   ratio apply / sqlite3 program", server / program);
        // This ratio uses the bound-value floor, which parses no SQL per row, so it is expected to
        // exceed the ratio against the program.
        std::printf("%-60s %9.2f x\n", "   ratio apply / SQLite C API (its floor: no parsing at all)", server / sqlite);
        std::printf("%-60s %12d\n", "   rows per run", rowCount);
        std::printf("%-60s %12d\n", "   runs (medians)", runs);
        std::printf("   server rows: %s\n   sqlite rows: %s\n", serverDigest.c_str(), sqliteDigest.c_str());
        // The digests must match, since both paths inserted the same rows.
        if (serverDigest != sqliteDigest) std::printf("WARNING: the two paths wrote different rows\n");
        std::printf("\ntotal run %.1f s\n", msSince(begin) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_apply: %s\n", e.what());
        return 1;
    }
    return 0;
}

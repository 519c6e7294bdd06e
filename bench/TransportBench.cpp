// Cost of the transport against in-process reads, on a server running in this process on a free
// port with a temporary data folder holding account set "001":
//   1. 100,000 rows of a ten-column table in packets of 2,000, against Database::openCursor;
//   2. latency of one 10,000-row packet;
//   3. 50 connections applying 200 inserted rows each, all at once;
//   4. resident memory of an idle connection (logged in, one small read done);
//   5. 1,000,000 ten-column rows asked with packet size -1 (all rows, as Tmp and qzcall ask): the
//      stream taken piece by piece and gathered into one packet, time and peak memory, beside
//      psql reading the same rows from PostgreSQL where pg_ctl is on the machine;
//   6. qzcall --open of 100,000 rows: time and peak memory of the qzcall process, beside psql.
// Beside them, figures that tell where the time goes: the wire codec alone, an empty round trip,
// one connection applying alone, SQLite's share of a connection's memory, the cost of a login.
// Prints medians and a table of the figures at the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "bench/BenchSupport.h"
#include "support/PostgresCluster.h"
#include "common/RemoteConnection.h"
#include "common/Wire.h"
#include "server/db/Database.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::tmpRequest;
using qz::bench::msSince;
using qz::Value;
using qz::bench::BenchServer;
namespace wire = qz::wire;

// Row count of BenchRows, used by figures 1 and 6; at kPacket rows per packet, a transport read of
// the whole table takes 100,000 / 2,000 = 50 packets.
constexpr int kRows = 100'000;
constexpr int kPacket = 2'000;
// Figure 2 asks for this many rows at once. BenchRows holds kRows rows, so the packet is expected
// to be full, and packetLatency throws if it is not.
constexpr int kBigPacket = 10'000;
// timeRuns adds one untimed warm-up, so each of these reads runs ten times and the median is taken
// over the nine timed runs.
constexpr int kReadRepetitions = 9;
constexpr int kPacketRepetitions = 30;
// Writer w inserts IDs w*200+1 through w*200+200, so the 50 writers cover 1..10,000 with no
// overlap, which concurrentApply checks afterwards.
constexpr int kWriters = 50;
constexpr int kRowsPerWriter = 200;
// Each idle connection reads the row whose ID equals its index plus one, so BenchRows must hold at
// least 200 rows.
constexpr int kIdleConnections = 200;
constexpr int kMillion = 1'000'000;
// allRows, qzcallOpen and the psql runs all use this count of timed runs; their loops run one
// extra time first and drop that run.
constexpr int kAllRowsRepetitions = 3;

// The same column list is used for all four tables, so insertRequest finds the same ten names in
// BenchApply and BenchSolo.
constexpr const char* kColumns =
    "(ID integer primary key, Code varchar(20), Name varchar(50), Qty double, Price currency, Amount currency, "
    "RQ datetime, WarehouseID integer, Flag smallint, Note varchar(100))";

// Nearest-rank percentile over a sorted copy, so the caller's sample order is left alone; for 9
// samples at 0.5, ceil(4.5) = 5 gives index 4, and for 50 samples ceil(25) = 25 gives index 24,
// the lower of the two middle values.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    std::size_t i = std::size_t(std::ceil(p * double(v.size())));
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

double median(const std::vector<double>& v) { return percentile(v, 0.5); }

// Reads the VmRSS line of /proc/self/status; strtol skips the spaces after the six-character
// prefix and stops at " kB". Returns -1 when no such line is found.
long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A checksum over the values, so that both read paths look at every field.
double fold(const std::vector<Value>& row) {
    double s = 0;
    for (const auto& v : row) {
        // Text adds only its length and DateTime adds its serial; other types, including the NULL
        // notes of every fourth row, add nothing on either path.
        switch (v.type()) {
        case Value::Type::Integer: s += double(v.asInteger()); break;
        case Value::Type::Float: s += v.asFloat(); break;
        case Value::Type::Text: s += double(v.text().size()); break;
        case Value::Type::DateTime: s += v.dateTime().serial; break;
        default: break;
        }
    }
    return s;
}

// Row count and fold sum of one read; two of these are compared to show that both paths saw the
// same data.
struct Read {
    std::size_t rows = 0;
    double sum = 0;
};

// Sends SQL through the server on provider "pTmp" and returns execute's result; main uses it so
// that the benchmark tables are created by the server itself.
std::int64_t exec(wire::RemoteConnection& c, const std::string& sql) {
    wire::ExecuteRequest r;
    r.provider = "pTmp";
    r.commandText = sql;
    return c.execute(r);
}

// The rows of the benchmark tables: codes, names and notes of varying length, two years of dates.
std::string rowsSelect(int rows) {
    // The recursive CTE yields i = 1..rows, and the columns follow fillRows' insert list. For i =
    // 12: Code HP0000012, Qty 13, Price (444 + 100) / 100.0 = 5.44, Amount 13 * 5.44 = 70.72, RQ
    // 2023-01-13, WarehouseID 3, Flag -1 (12 % 3 == 0), Note NULL (12 % 4 == 0).
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") "
           "SELECT i, printf('HP%07d', i), 'Goods item number ' || i, (i % 50) + 1, ((i * 37) % 9900 + 100) / 100.0, "
           "((i % 50) + 1) * (((i * 37) % 9900 + 100) / 100.0), date('2023-01-01', '+' || (i % 730) || ' days'), "
           "i % 5 + 1, CASE WHEN i % 3 = 0 THEN -1 ELSE 1 END, "
           "CASE WHEN i % 4 = 0 THEN NULL ELSE substr('delivered to the north warehouse by the morning truck', 1, 10 + i % 40) END "
           "FROM n";
}

// Fills through the local Database in one INSERT ... SELECT, so loading a million rows never
// crosses the transport.
void fillRows(qz::db::Database& db, const std::string& table, int rows) {
    db.executeNative("INSERT INTO " + table + "(ID, Code, Name, Qty, Price, Amount, RQ, WarehouseID, Flag, Note) " +
                     rowsSelect(rows));
}

// The in-process baseline opens a cursor on the same database file the server serves. Because it
// folds every row exactly as the transport path does, the two sums can be compared.
Read readInProcess(qz::db::Database& db, const std::string& table = "BenchRows") {
    Read r;
    auto cursor = db.openCursor("select * from " + table);
    qz::db::Row row;
    while (cursor->next(row)) {
        ++r.rows;
        r.sum += fold(row);
    }
    return r;
}

// Takes the first packet from getRecords, then calls fetchNext on its cursorId until a packet
// reports eof. The rows of the eof packet are counted before the loop breaks, so the last batch is
// not lost.
Read readThroughTransport(wire::RemoteConnection& c) {
    Read r;
    wire::DataPacket p = c.getRecords(tmpRequest("select * from BenchRows", kPacket));
    for (;;) {
        r.rows += p.rows.size();
        for (const auto& row : p.rows) r.sum += fold(row);
        if (p.eof) break;
        p = c.fetchNext(p.cursorId, kPacket);
    }
    return r;
}

// Each run overwrites whatever its lambda captures, so after the call the callers hold the results
// of the last timed run.
template <class F>
std::vector<double> timeRuns(int n, F run) {
    // The untimed first run is excluded from the returned samples.
    run();  // warm-up: translation, page cache
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        auto begin = Clock::now();
        run();
        ms.push_back(msSince(begin));
    }
    return ms;
}

// Collects every result for the table printed at the end. The psql times start at -1, meaning not
// measured, which printAgainstPsql and main test with > 0.
struct Figures {
    double transportMs = 0, inProcessMs = 0, encodeMs = 0, decodeMs = 0, roundTripMs = 0;
    double packetMedianMs = 0, packetP90Ms = 0;
    std::size_t packetBytes = 0;
    double applyTotalMs = 0, applySlowestMs = 0, applyMedianMs = 0, applySoloMs = 0;
    std::string applyCheck;
    long rssBeforeKb = 0, rssAfterKb = 0;
    double loginMs = 0;
    long long sqliteBefore = 0, sqliteAfter = 0;
    int schemaBytes = 0;
    double allStreamMs = 0, allGatherMs = 0, allInProcessMs = 0, allPsqlMs = -1;
    long allStreamPeakKb = 0, allGatherPeakKb = 0;
    double qzcallMs = 0, qzcallPsqlMs = -1;
    long qzcallPeakKb = 0;
    std::string pgNote;
};

// VmHWM is the resident high-water mark, counted since the last resetPeak; it is parsed like
// residentKb and gives -1 when absent.
long peakKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// On Linux, writing 5 to clear_refs resets this process's VmHWM to its current resident size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The same rows in PostgreSQL: the columns and values of rowsSelect().
std::string pgRowsSelect(int rows) {
    // The PostgreSQL counterpart of rowsSelect: lpad replaces printf, date + integer replaces
    // date(), and generate_series replaces the recursive CTE. The aliases give the lowercase
    // column names that CREATE TABLE AS will use.
    return "select i as id, 'HP' || lpad(i::text, 7, '0') as code, 'Goods item number ' || i as name, "
           "(i % 50) + 1 as qty, ((i * 37) % 9900 + 100) / 100.0 as price, "
           "((i % 50) + 1) * (((i * 37) % 9900 + 100) / 100.0) as amount, date '2023-01-01' + (i % 730) as rq, "
           "i % 5 + 1 as warehouseid, case when i % 3 = 0 then -1 else 1 end as flag, "
           "case when i % 4 = 0 then null else substr('delivered to the north warehouse by the morning truck', 1, "
           "10 + i % 40) end as note from generate_series(1, " + std::to_string(rows) + ") i";
}

// Peak growth of this process's resident memory while `run` runs (server and client both).
template <class F>
long peakGrowthKb(F run) {
    // The baseline is taken just before the peak is reset, so the result is how far the peak rose
    // above the resident size at the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long base = residentKb();
    resetPeak();
    run();
    return peakKb() - base;
}

// Figure 5. It times the in-process read first, then the streamed read, then the gathered read. It
// compares their counts and sums, and finally times psql when a cluster is ready.
void allRows(BenchServer& b, qz::db::Database& local, const qz::testing::PostgresCluster* pg, Figures& f) {
    auto c = b.login();
    // A packet size of -1 asks for all rows. The same request serves both the streamed and the
    // gathered read.
    const auto request = tmpRequest("select * from BenchMillion", -1);
    Read streamed, gathered, inProcess;
    // The in-process sum is the reference for the agreement check below.
    f.allInProcessMs = median(timeRuns(kAllRowsRepetitions, [&] { inProcess = readInProcess(local, "BenchMillion"); }));
    std::vector<double> ms;
    // The measured peak covers the warm-up and all three timed streamed runs, and includes both
    // server and client, since both live in this process.
    f.allStreamPeakKb = peakGrowthKb([&] {
        ms = timeRuns(kAllRowsRepetitions, [&] {
            // Reset on each run, so only the last run's count and sum reach the check.
            streamed = {};
            // This callback overload hands each piece over as it arrives. The lambda folds the
            // piece and keeps none of its rows.
            c->getRecords(request, [&](wire::DataPacket& piece) {
                streamed.rows += piece.rows.size();
                for (const auto& row : piece.rows) streamed.sum += fold(row);
            });
        });
    });
    f.allStreamMs = median(ms);
    // The gathered read runs once with no warm-up. Its time covers only getRecords, and the fold
    // runs after the clock stops.
    f.allGatherPeakKb = peakGrowthKb([&] {
        const auto begin = Clock::now();
        wire::DataPacket all = c->getRecords(request);
        f.allGatherMs = msSince(begin);
        gathered.rows = all.rows.size();
        for (const auto& row : all.rows) gathered.sum += fold(row);
    });
    // The sums are compared within one part in a million of the reference. A disagreement only
    // prints a warning and does not stop the run.
    if (streamed.rows != std::size_t(kMillion) || gathered.rows != streamed.rows ||
        std::fabs(streamed.sum - inProcess.sum) > 1e-6 * std::fabs(inProcess.sum))
        std::printf("WARNING: the all-rows reads disagree (%zu and %zu rows)\n", streamed.rows, gathered.rows);
    if (pg) {
        std::vector<double> psql;
        // Runs i = 0..3, and the first run is dropped. A failing psql throws, which ends the whole
        // run through main's catch.
        for (int i = 0; i <= kAllRowsRepetitions; ++i) {
            const auto run = qz::bench::runProgram(pg->psql("select * from benchmillion"));
            if (run.exitCode != 0) throw std::runtime_error("psql failed");
            if (i > 0) psql.push_back(run.ms);
        }
        f.allPsqlMs = median(psql);
    }
    std::printf("all %d rows: streamed %.0f ms, gathered %.0f ms, psql %.0f ms\n", kMillion, f.allStreamMs,
                f.allGatherMs, f.allPsqlMs);
}

// Figure 6. It is compiled only when QZ_QZCALL_EXE is defined; otherwise qzcallMs stays 0 and
// qzcallPsqlMs stays -1.
void qzcallOpen(BenchServer& b, const qz::testing::PostgresCluster* pg, Figures& f) {
#ifdef QZ_QZCALL_EXE
    const std::vector<std::string> args = {QZ_QZCALL_EXE, "--host", "127.0.0.1", "--port", std::to_string(b.port()),
                                           "--account", "001", "--user", "SYS", "--password", "",
                                           "--open", "pTmp", "--sql", "select * from BenchRows"};
    std::vector<double> ms, psql;
    // As in allRows, four runs are made and the first is skipped. The peak kept is the largest
    // over the three kept runs, and each kept run is followed by one psql run when a cluster is
    // ready.
    for (int i = 0; i <= kAllRowsRepetitions; ++i) {
        const auto run = qz::bench::runProgram(args);
        if (run.exitCode != 0) throw std::runtime_error("qzcall failed");
        if (i == 0) continue;
        ms.push_back(run.ms);
        f.qzcallPeakKb = std::max(f.qzcallPeakKb, run.peakKb);
        if (pg) psql.push_back(qz::bench::runProgram(pg->psql("select * from benchrows")).ms);
    }
    f.qzcallMs = median(ms);
    // Without psql samples the value stays -1, and the final table then prints "skipped".
    if (!psql.empty()) f.qzcallPsqlMs = median(psql);
    std::printf("qzcall --open %d rows: %.0f ms, peak %ld KB; psql %.0f ms\n", kRows, f.qzcallMs, f.qzcallPeakKb,
                f.qzcallPsqlMs);
#else
    (void)b;
    (void)pg;
    (void)f;
#endif
}

// With ms 800 and psqlMs 1000, this prints 0.80 x. When no psql time exists, it prints "skipped: "
// followed by the note.
void printAgainstPsql(const char* what, double ms, double psqlMs, const std::string& note) {
    if (psqlMs > 0)
        std::printf("%-52s %9.2f x  (goal <= 0.8)\n", what, ms / psqlMs);
    else
        std::printf("%-52s %12s\n", what, ("skipped: " + note).c_str());
}

// Figure 4. Resident size and SQLite heap are measured before and after 200 connections, each
// logged in and left open after one small read.
void idleMemory(BenchServer& b, Figures& f) {
    {
        auto warm = b.login();  // one-time costs of the first connection
        warm->getRecords(tmpRequest("select * from BenchRows where ID = 1", -1));
    }
    // The same 200 ms pause comes before both measurements. The warm connection's scope has
    // already ended before the first one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    f.rssBeforeKb = residentKb();
    // This counts SQLite's heap only because main turned on SQLITE_CONFIG_MEMSTATUS before
    // sqlite3_initialize.
    f.sqliteBefore = sqlite3_memory_used();
    std::vector<std::unique_ptr<wire::RemoteConnection>> idle;
    std::vector<double> logins;
    for (int i = 0; i < kIdleConnections; ++i) {
        auto t = Clock::now();
        auto c = b.login();
        logins.push_back(msSince(t));
        // Each connection reads a different row, IDs 1 through 200.
        auto p = c->getRecords(tmpRequest("select * from BenchRows where ID = " + std::to_string(i + 1), -1));
        if (p.rows.size() != 1) throw std::runtime_error("the small read found no row");
        // The connections are kept open so that they are counted in rssAfterKb; they are released
        // only after every figure has been taken.
        idle.push_back(std::move(c));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    f.rssAfterKb = residentKb();
    // The median of 200 login times is the 100th smallest, index 99.
    f.loginMs = median(logins);
    f.sqliteAfter = sqlite3_memory_used();
    idle.clear();
}

// Figure 1, plus the codec cost alone and an empty round trip, all measured on one connection.
void bulkRead(BenchServer& b, qz::db::Database& local, Figures& f) {
    auto c = b.login();
    Read viaLocal, viaWire;
    auto localMs = timeRuns(kReadRepetitions, [&] { viaLocal = readInProcess(local); });
    auto wireMs = timeRuns(kReadRepetitions, [&] { viaWire = readThroughTransport(*c); });
    if (viaLocal.rows != std::size_t(kRows) || viaWire.rows != viaLocal.rows ||
        std::fabs(viaLocal.sum - viaWire.sum) > 1e-6 * std::fabs(viaLocal.sum))
        std::printf("WARNING: the two reads disagree (%zu rows, %zu rows)\n", viaLocal.rows, viaWire.rows);
    f.inProcessMs = median(localMs);
    f.transportMs = median(wireMs);

    // The codec alone: the same rows as packets of 2,000, encoded and decoded without a socket.
    std::vector<wire::DataPacket> packets;
    {
        // A packet size of 0 is asked only for the column metadata, and the cursor is closed
        // unless the server already reported eof.
        wire::DataPacket shape = c->getRecords(tmpRequest("select * from BenchRows", 0));
        if (!shape.eof) c->closeCursor(shape.cursorId);
        auto cursor = local.openCursor("select * from BenchRows");
        qz::db::Row row;
        while (cursor->next(row)) {
            // A new packet starts every 2,000 rows, so 100,000 rows make 50 packets, the same
            // split as the transport read. All of them are marked not eof.
            if (packets.empty() || packets.back().rows.size() == std::size_t(kPacket)) {
                packets.emplace_back();
                packets.back().columns = shape.columns;
                packets.back().eof = false;
            }
            packets.back().rows.push_back(row);
        }
    }
    std::vector<std::string> encoded;
    // The last timed run leaves `encoded` filled, and the decode timing below reads from it.
    f.encodeMs = median(timeRuns(kReadRepetitions, [&] {
        encoded.clear();
        for (const auto& p : packets) encoded.push_back(wire::encode(p));
    }));
    f.decodeMs = median(timeRuns(kReadRepetitions, [&] {
        std::size_t n = 0;
        for (const auto& e : encoded) n += wire::decode<wire::DataPacket>(e).rows.size();
        // If the decoded packets do not add up to kRows rows, the run stops.
        if (n != std::size_t(kRows)) throw std::runtime_error("codec lost rows");
    }));

    // One round trip without data.
    std::vector<double> trips;
    // 200 calls with no arguments; the median is the 100th smallest time.
    for (int i = 0; i < 200; ++i) {
        auto t = Clock::now();
        c->call("GetServerDate", {});
        trips.push_back(msSince(t));
    }
    f.roundTripMs = median(trips);
    std::printf("read %d rows: in process %.1f ms, transport %.1f ms (medians of %d)\n", kRows, f.inProcessMs,
                f.transportMs, kReadRepetitions);
}

// Figure 2. Each call opens a fresh cursor for 10,000 rows and closes it unless the packet
// reported eof. The first call is an untimed warm-up.
void packetLatency(BenchServer& b, Figures& f) {
    auto c = b.login();
    std::vector<double> ms;
    auto once = [&](bool timed) {
        auto begin = Clock::now();
        wire::DataPacket p = c->getRecords(tmpRequest("select * from BenchRows", kBigPacket));
        if (timed) ms.push_back(msSince(begin));
        if (p.rows.size() != std::size_t(kBigPacket)) throw std::runtime_error("short packet");
        // packetBytes is 0 only on the first call, so the size is taken once, from the warm-up
        // packet.
        if (!f.packetBytes) f.packetBytes = wire::encode(p).size();
        if (!p.eof) c->closeCursor(p.cursorId);
    };
    once(false);
    for (int i = 0; i < kPacketRepetitions; ++i) once(true);
    f.packetMedianMs = median(ms);
    f.packetP90Ms = percentile(ms, 0.9);
    std::printf("packet of %d rows: median %.2f ms, p90 %.2f ms\n", kBigPacket, f.packetMedianMs, f.packetP90Ms);
}

// Builds one insert row with `width` empty slots and puts the ten values at the column positions
// given in `at`, which follow the order of the names in insertRequest. For id 3: Qty 4, Amount
// 50.0, WarehouseID 4, Note "note 3".
wire::ChangeRow insertRow(std::size_t width, const std::vector<int>& at, int id) {
    const std::vector<Value> values = {
        Value(id), Value("AP" + std::to_string(id)), Value("Applied item " + std::to_string(id)),
        Value(double(id % 17 + 1)), Value(12.5), Value(12.5 * double(id % 17 + 1)),
        Value(qz::DateTime{45292.0 + id % 365}), Value(id % 5 + 1), Value(1), Value("note " + std::to_string(id))};
    wire::ChangeRow r{wire::UpdateKind::Insert, {}, std::vector<wire::FieldValue>(width)};
    for (std::size_t i = 0; i < values.size(); ++i) r.newValues[std::size_t(at[i])].emplace(values[i]);
    return r;
}

// Fetches the table's columns with a 0-row request and maps each of the ten names to its position,
// throwing if one is missing. It then builds one pTmp change log of kRowsPerWriter inserts with
// IDs firstId through firstId + 199.
wire::ApplyRequest insertRequest(wire::RemoteConnection& c, const std::string& table, int firstId) {
    const std::string sql = "select * from " + table;
    static const char* names[] = {"ID", "Code", "Name", "Qty", "Price", "Amount", "RQ", "WarehouseID", "Flag", "Note"};
    wire::DataPacket shape = c.getRecords(tmpRequest(sql, 0));
    if (!shape.eof) c.closeCursor(shape.cursorId);
    std::vector<int> at;
    for (const char* n : names) {
        // Names are matched exactly as written, so a difference in case counts as a missing
        // column.
        auto it = std::find_if(shape.columns.begin(), shape.columns.end(),
                               [&](const wire::ColumnMeta& m) { return m.name == n; });
        if (it == shape.columns.end()) throw std::runtime_error(std::string("no column ") + n);
        at.push_back(int(it - shape.columns.begin()));
    }
    wire::ChangeLog log{"pTmp", sql, shape.columns, {}};
    for (int i = 0; i < kRowsPerWriter; ++i) log.rows.push_back(insertRow(shape.columns.size(), at, firstId + i));
    return {{std::move(log)}, 0};
}

// One connection alone, for comparison with the concurrent figure.
void soloApply(BenchServer& b, Figures& f) {
    auto c = b.login();
    std::vector<wire::ApplyRequest> requests;
    // Six requests cover IDs 1..200 up to 1001..1200. timeRuns makes six calls, one warm-up and
    // five timed, and each call takes the next request, so no ID repeats.
    for (int i = 0; i <= 5; ++i) requests.push_back(insertRequest(*c, "BenchSolo", i * kRowsPerWriter + 1));
    std::size_t next = 0;
    f.applySoloMs = median(timeRuns(5, [&] {
        if (!c->applyUpdates(requests[next++]).committed) throw std::runtime_error("solo apply failed");
    }));
}

// Figure 3. All logins and requests are prepared before any thread starts, so only applyUpdates
// falls inside the timing.
void concurrentApply(BenchServer& b, Figures& f) {
    std::vector<std::unique_ptr<wire::RemoteConnection>> conns;
    std::vector<wire::ApplyRequest> requests;
    for (int w = 0; w < kWriters; ++w) {
        auto c = b.login();
        requests.push_back(insertRequest(*c, "BenchApply", w * kRowsPerWriter + 1));
        conns.push_back(std::move(c));
    }

    // The latch counts the 50 writers plus the main thread. Every writer is released at once when
    // main arrives, and main's clock starts just before it does.
    std::latch start(kWriters + 1);
    std::vector<double> took(kWriters);
    std::vector<std::string> failures(kWriters);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value, and each thread writes only its own slot of took and failures.
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            auto begin = Clock::now();
            try {
                wire::ApplyResult r = conns[std::size_t(w)]->applyUpdates(requests[std::size_t(w)]);
                // A request counts as failed if it is not committed or reports any error. The
                // first error message is kept, or "not committed" when the error list is empty.
                if (!r.committed || r.errorCount != 0)
                    failures[std::size_t(w)] = r.errors.empty() ? "not committed" : r.errors.front().message;
            } catch (const std::exception& e) {
                failures[std::size_t(w)] = e.what();
            }
            // took is recorded even when the apply threw, so failed attempts still count toward
            // the slowest and median figures.
            took[std::size_t(w)] = msSince(begin);
        });
    }
    auto begin = Clock::now();
    start.arrive_and_wait();
    for (auto& t : threads) t.join();
    f.applyTotalMs = msSince(begin);
    // With 50 samples, the median is index 24.
    f.applySlowestMs = *std::max_element(took.begin(), took.end());
    f.applyMedianMs = median(took);

    int failed = 0;
    // Every failure is counted, but only the first message is printed.
    for (const auto& m : failures)
        if (!m.empty() && failed++ == 0) std::printf("apply failed: %s\n", m.c_str());

    // Every row present, once.
    auto p = conns.front()->getRecords(tmpRequest("select ID from BenchApply order by ID", -1));
    std::set<std::int64_t> ids;
    for (const auto& row : p.rows) ids.insert(row[0].asInteger());
    const std::size_t expected = std::size_t(kWriters) * kRowsPerWriter;
    // The check needs exactly 10,000 rows, 10,000 distinct IDs and every ID from 1 to 10,000. A
    // duplicated row would give 10,000 rows but only 9,999 distinct IDs.
    bool complete = p.rows.size() == expected && ids.size() == expected;
    for (std::int64_t id = 1; complete && id <= std::int64_t(expected); ++id) complete = ids.count(id) == 1;
    f.applyCheck = complete && failed == 0
                       ? "OK"
                       : "MISMATCH: " + std::to_string(p.rows.size()) + " rows of " + std::to_string(expected) + ", " +
                             std::to_string(failed) + " requests failed";
    std::printf("apply %d x %d rows: %.1f ms, check %s\n", kWriters, kRowsPerWriter, f.applyTotalMs, f.applyCheck.c_str());
}

}  // namespace

// --all-rows runs only figures 5 and 6.
int main(int argc, char** argv) {
    // The flag is recognised only as the first argument.
    const bool allRowsOnly = argc > 1 && std::string(argv[1]) == "--all-rows";
    // Figure 4 counts SQLite's heap: keep the memory statistics the server otherwise turns off.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1);
    // sqlite3_config must come before sqlite3_initialize, or the setting is not applied.
    sqlite3_initialize();
    try {
        // This start time serves both the fill time printed below and the total run time at the
        // end.
        auto begin = Clock::now();
        // 200 idle connections and 50 writers from this one host: no connection limits here.
        BenchServer b("qzbench-transport", 0, "[Transport]\r\nMaxConnections=0\r\nMaxConnectionsPerHost=0\r\n");
        Figures f;
        {
            // The tables are created by the server. The connection goes out of scope before the
            // local Database opens the same file.
            auto c = b.login();
            exec(*c, std::string("create table BenchRows ") + kColumns);
            exec(*c, std::string("create table BenchApply ") + kColumns);
            exec(*c, std::string("create table BenchSolo ") + kColumns);
            exec(*c, std::string("create table BenchMillion ") + kColumns);
        }
        // The local Database opens the server's own file, so the in-process reads and the
        // transport reads see the same rows.
        qz::db::Database local(b.file().string());
        fillRows(local, "BenchRows", kRows);
        fillRows(local, "BenchMillion", kMillion);
        {
            int cur = 0, high = 0;
            // The query makes SQLite load the schema before SQLITE_DBSTATUS_SCHEMA_USED is read.
            // Only the current value is kept, and `high` is unused.
            local.query("select count(*) as n from BenchRows");
            sqlite3_db_status(local.handle(), SQLITE_DBSTATUS_SCHEMA_USED, &cur, &high, 0);
            f.schemaBytes = cur;
        }
        std::printf("server up, %d rows filled in %.0f ms\n", kRows, msSince(begin));

        if (!allRowsOnly) {
            idleMemory(b, f);  // first, while the heap is still small
            bulkRead(b, local, f);
            packetLatency(b, f);
            soloApply(b, f);
            concurrentApply(b, f);
        }
        {
            // A non-empty note from why(), or from a failed fill, marks PostgreSQL as not ready.
            // allRows and qzcallOpen then receive nullptr and skip psql.
            qz::testing::PostgresCluster pg;
            f.pgNote = pg.why();
            // Because of &&, the benchrows table is created only if the benchmillion table was
            // created.
            if (pg.up() && !(pg.sql("create table benchmillion as " + pgRowsSelect(kMillion)) &&
                             pg.sql("create table benchrows as " + pgRowsSelect(kRows)))) {
                f.pgNote = "the PostgreSQL tables could not be filled";
            }
            const qz::testing::PostgresCluster* ready = pg.up() && f.pgNote.empty() ? &pg : nullptr;
            if (!ready) std::printf("PostgreSQL column skipped: %s\n", f.pgNote.c_str());
            else qz::bench::printPromises();
            // Figures 5 and 6 run both with and without --all-rows.
            allRows(b, local, ready, f);
            qzcallOpen(b, ready, f);
        }

        // 50 writers times 200 rows gives 10,000 rows; if the apply total is 500 ms, the
        // throughput shows 20,000 rows/s.
        const double applied = double(kWriters) * kRowsPerWriter;
        std::printf("\n%-52s %12s\n", "figure", "value");
        std::printf("%-52s %9.1f ms\n", "1. 100,000 rows via transport, packets of 2,000", f.transportMs);
        std::printf("%-52s %9.1f ms\n", "   100,000 rows via Database::openCursor", f.inProcessMs);
        std::printf("%-52s %9.2f x  (target <= 2)\n", "   ratio transport / in process", f.transportMs / f.inProcessMs);
        std::printf("%-52s %9.1f ms\n", "   wire encode of the same packets alone", f.encodeMs);
        std::printf("%-52s %9.1f ms\n", "   wire decode of the same packets alone", f.decodeMs);
        std::printf("%-52s %9.3f ms\n", "   one round trip without data (GetServerDate)", f.roundTripMs);
        std::printf("%-52s %9.2f ms\n", "2. one 10,000-row packet, median", f.packetMedianMs);
        std::printf("%-52s %9.2f ms\n", "   one 10,000-row packet, p90", f.packetP90Ms);
        std::printf("%-52s %9.1f KB\n", "   encoded packet size", double(f.packetBytes) / 1024.0);
        std::printf("%-52s %9.1f ms\n", "3. one connection alone, 200 inserts, median", f.applySoloMs);
        std::printf("%-52s %9.1f ms\n", "   50 connections x 200 inserts, total", f.applyTotalMs);
        std::printf("%-52s %9.0f rows/s\n", "   throughput", applied / (f.applyTotalMs / 1000.0));
        std::printf("%-52s %9.1f ms\n", "   one apply request, median", f.applyMedianMs);
        std::printf("%-52s %9.1f ms\n", "   one apply request, slowest", f.applySlowestMs);
        std::printf("%-52s %12s\n", "   every row present", f.applyCheck.c_str());
        std::printf("%-52s %9ld KB\n", "4. resident set before 200 idle connections", f.rssBeforeKb);
        std::printf("%-52s %9ld KB\n", "   resident set with them", f.rssAfterKb);
        // Both sides live in this process, so the growth covers client and server together. For
        // example, 40,000 KB of growth over 200 connections shows 200 KB each.
        std::printf("%-52s %9.1f KB\n", "   growth per connection (client and server side)",
                    double(f.rssAfterKb - f.rssBeforeKb) / kIdleConnections);
        std::printf("%-52s %9.1f KB\n", "   of which SQLite heap per connection",
                    double(f.sqliteAfter - f.sqliteBefore) / 1024.0 / kIdleConnections);
        std::printf("%-52s %9.1f KB\n", "   SQLite schema of one account-set connection", f.schemaBytes / 1024.0);
        std::printf("%-52s %9.2f ms\n", "   connect + ConnectAct + Login, median", f.loginMs);
        std::printf("%-52s %9.0f ms\n", "5. 1,000,000 rows, packet size -1, streamed", f.allStreamMs);
        // The peaks are kept in KB and shown in MB.
        std::printf("%-52s %9.1f MB\n", "   peak memory growth, streamed (both sides)", f.allStreamPeakKb / 1024.0);
        std::printf("%-52s %9.0f ms\n", "   the same gathered into one packet", f.allGatherMs);
        std::printf("%-52s %9.1f MB\n", "   peak memory growth, gathered (both sides)", f.allGatherPeakKb / 1024.0);
        std::printf("%-52s %9.0f ms\n", "   the same via Database::openCursor", f.allInProcessMs);
        if (f.allPsqlMs > 0) std::printf("%-52s %9.0f ms\n", "   psql, same rows from PostgreSQL", f.allPsqlMs);
        printAgainstPsql("   ratio streamed / psql", f.allStreamMs, f.allPsqlMs, f.pgNote);
        std::printf("%-52s %9.0f ms\n", "6. qzcall --open of 100,000 rows", f.qzcallMs);
        std::printf("%-52s %9.1f MB  (goal < 30)\n", "   qzcall peak memory", f.qzcallPeakKb / 1024.0);
        if (f.qzcallPsqlMs > 0) std::printf("%-52s %9.0f ms\n", "   psql, same rows from PostgreSQL", f.qzcallPsqlMs);
        printAgainstPsql("   ratio qzcall / psql", f.qzcallMs, f.qzcallPsqlMs, f.pgNote);
        std::printf("\ntotal run %.1f s\n", msSince(begin) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_transport: %s\n", e.what());
        return 1;
    }
    return 0;
}

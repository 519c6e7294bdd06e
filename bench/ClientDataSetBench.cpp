// The client dataset on a server running in this process (free port, temporary data folder):
//   1. open a 100,000-row, ten-column result through the transport in packets of 2,000 and fetch
//      it all: time, and the growth of resident memory against the raw size of the values;
//   2. sort it by a text column (and back to the natural order);
//   3. locate a value near the end;
//   4. a filter expression;
//   5. change 1,000 rows and apply the change log.
// Prints medians and a table of the figures at the end.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetValue.h"
#include "common/RemoteConnection.h"
#include "server/db/Database.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::msSince;
using qz::bench::median;
using qz::Value;
using qz::bench::BenchServer;
using qz::client::ClientDataSet;
namespace wire = qz::wire;

// Row count of the generated table. The recursive insert, the row-count check after open and the
// locate key all come from it: kRows - 10 gives the code HP0099990.
constexpr int kRows = 100'000;
// Rows per packet when the dataset fetches from the server. A full fetch of 100,000 rows is
// 100,000 / 2,000 = 50 packets.
constexpr int kPacket = 2'000;
constexpr int kRepetitions = 5;
// The writer opens the rows with ID <= 2 * kChangedRows and edits every second one. Its 2,000 rows
// therefore give exactly 1,000 edits.
constexpr int kChangedRows = 1'000;

// Appended to "create table BenchRows". The native insert in prepare names these same ten columns
// in this order.
constexpr const char* kColumns =
    "(ID integer primary key, Code varchar(20), Name varchar(50), Qty double, Price currency, Amount currency, "
    "RQ datetime, WarehouseID integer, Flag smallint, Note varchar(100))";

// Finds the "VmRSS:" line and parses the number after its six-character prefix. strtol skips the
// padding and stops at " kB". Returns -1 if the line is never found.
long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// malloc_trim(0) hands freed heap back to the system before the short pause and the reading.
// Readings taken this way before and after the fetch then compare live memory, not freed memory
// the allocator still holds.
long settledResidentKb() {
    malloc_trim(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return residentKb();
}

// Calls run n times and returns one wall time in milliseconds per call, unsorted. Callers take the
// median.
template <class F>
std::vector<double> timeRuns(int n, F run) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        const auto begin = Clock::now();
        run();
        ms.push_back(msSince(begin));
    }
    return ms;
}

// The table is created through the remote connection under provider pTmp. The rows then go in
// through a second Database opened on the server's file, with native SQL, so the fill does not
// pass through the transport.
void prepare(BenchServer& s) {
    auto c = s.login();
    wire::ExecuteRequest r{"pTmp", std::string("create table BenchRows ") + kColumns, {}};
    c->execute(r);
    qz::db::Database local(s.file().string());
    // For i = 3 the row is Code HP0000003, Qty 4, Price (111 + 100) / 100 = 2.11, Amount 4 * 2.11
    // = 8.44, WarehouseID 4 and Flag -1. Note is NULL when i is a multiple of 4; otherwise it is
    // the first 10 + i % 40 characters of the sentence.
    local.executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) + ") "
        "INSERT INTO BenchRows(ID, Code, Name, Qty, Price, Amount, RQ, WarehouseID, Flag, Note) "
        "SELECT i, printf('HP%07d', i), 'Goods item number ' || ((i * 7919) % 100000), (i % 50) + 1, "
        "((i * 37) % 9900 + 100) / 100.0, ((i % 50) + 1) * (((i * 37) % 9900 + 100) / 100.0), "
        "date('2023-01-01', '+' || (i % 730) || ' days'), i % 5 + 1, CASE WHEN i % 3 = 0 THEN -1 ELSE 1 END, "
        "CASE WHEN i % 4 = 0 THEN NULL ELSE substr('delivered to the north warehouse by the morning truck', 1, 10 + i % 40) END "
        "FROM n");
}

// Returns the dataset unopened, with the connection passed by address. Callers open it themselves
// and may change commandText first, as the writer does.
std::unique_ptr<ClientDataSet> dataSet(wire::RemoteConnection& c) {
    auto ds = std::make_unique<ClientDataSet>("cdsBench");
    ds->setConnection(&c);
    ds->providerName = "pTmp";
    ds->commandText = "select * from BenchRows";
    ds->packetRecords = kPacket;
    return ds;
}

// Every measured figure, plus checksOk, which check clears on any failed check. main's exit code
// follows that flag.
struct Figures {
    double openMs = 0, sortMs = 0, sortBackMs = 0, locateMs = 0, locatePartialMs = 0, filterMs = 0;
    double editMs = 0, applyMs = 0;
    long rssBeforeKb = 0, rssAfterKb = 0;
    std::size_t rawBytes = 0;
    int filteredRows = 0;
    bool checksOk = true;
};

// A failed check prints a warning and lets the bench go on, so one wrong result does not hide the
// remaining timings.
void check(Figures& f, bool ok, const char* what) {
    if (ok) return;
    f.checksOk = false;
    std::printf("WARNING: %s\n", what);
}

}  // namespace

int main() {
    try {
        BenchServer server("qzbench-dataset");
        prepare(server);
        auto c = server.login();
        Figures f;

        // 1. Open and fetch everything. A first open warms the server's caches.
        {
            // The warm-up dataset is destroyed at the end of this block, before any timing starts.
            auto warm = dataSet(*c);
            warm->open();
            warm->fetchAll();
        }
        std::vector<double> openMs;
        // Each run builds a new dataset. The timed span covers open and the recordCount check,
        // with no fetchAll, and the check expects all kRows rows counted after open alone.
        for (int i = 0; i < kRepetitions; ++i) {
            auto ds = dataSet(*c);
            const auto begin = Clock::now();
            ds->open();
            check(f, ds->recordCount() == kRows, "the dataset lost rows");
            openMs.push_back(msSince(begin));
        }
        f.openMs = median(openMs);

        // The datasets of the timed runs are destroyed by now, so this reading has no open dataset
        // in it. The growth is rssAfterKb - rssBeforeKb.
        f.rssBeforeKb = settledResidentKb();
        auto ds = dataSet(*c);
        ds->open();
        ds->fetchAll();
        f.rssAfterKb = settledResidentKb();
        // Sums rawValueSize over every visible row and field. The table divides the resident
        // growth by this sum.
        for (int row = 0; row < ds->visibleRowCount(); ++row)
            for (int col = 0; col < ds->fieldCount(); ++col) f.rawBytes += qz::client::rawValueSize(ds->valueAt(row, col));
        std::printf("open %d rows in packets of %d: median %.1f ms; resident +%.1f MB for %.1f MB of values\n", kRows,
                    kPacket, f.openMs, double(f.rssAfterKb - f.rssBeforeKb) / 1024, double(f.rawBytes) / (1024 * 1024));

        // 2. Sort by a text column, and back.
        std::vector<double> sortMs, backMs;
        // Sorts five times but restores the natural order only between runs, so sortMs gets five
        // entries and backMs four. The break leaves the set sorted by Name for the order check.
        for (int i = 0; i < kRepetitions; ++i) {
            auto begin = Clock::now();
            ds->setIndexFieldNames("Name");
            sortMs.push_back(msSince(begin));
            if (i + 1 == kRepetitions) break;
            begin = Clock::now();
            ds->setIndexFieldNames("");
            backMs.push_back(msSince(begin));
        }
        f.sortMs = median(sortMs);
        f.sortBackMs = median(backMs);
        // Only the first and last names are compared, not each adjacent pair.
        ds->first();
        const std::string firstName = ds->fieldByName("Name").asString().toStdString();
        ds->last();
        check(f, qz::client::compareText(firstName, ds->fieldByName("Name").asString().toStdString(), false) <= 0,
              "the sort is out of order");
        // Locate and filter then run on the natural order.
        ds->setIndexFieldNames("");
        std::printf("sort by Name: median %.1f ms\n", f.sortMs);

        // 3. Locate near the end.
        char code[16];
        // The tenth code from the end, HP0099990. Locating from the first row therefore walks
        // nearly the whole set.
        std::snprintf(code, sizeof code, "HP%07d", kRows - 10);
        f.locateMs = median(timeRuns(kRepetitions, [&] {
            ds->first();
            check(f, ds->locate("Code", {Value(code)}), "locate missed");
        }));
        f.locatePartialMs = median(timeRuns(kRepetitions, [&] {
            ds->first();
            // The 8-character prefix HP009999 is shared by ten codes, HP0099990 to HP0099999.
            check(f, ds->locate("Code", {Value(std::string(code).substr(0, 8))}, {true, true}), "partial locate missed");
        }));
        std::printf("locate near the end: median %.2f ms (partial, ignoring case: %.2f ms)\n", f.locateMs, f.locatePartialMs);

        // 4. A filter.
        f.filterMs = median(timeRuns(kRepetitions, [&] {
            // Turning filtering off first makes each run apply the expression again rather than
            // finding the set already filtered.
            ds->setFiltered(false);
            ds->setFilter("Qty > 25 and WarehouseID = 3 and Note like 'deliver%'");
            ds->setFiltered(true);
        }));
        // Read while the filter is still on, so it counts the passing rows. For example, i = 27
        // passes: Qty 28, WarehouseID 3, and a non-null Note starting "delivered".
        f.filteredRows = ds->recordCount();
        ds->setFiltered(false);
        std::printf("filter: median %.1f ms, %d rows pass\n", f.filterMs, f.filteredRows);

        // 5. Change 1,000 rows and apply them.
        {
            auto writer = dataSet(*c);
            // Limits the writer to IDs up to 2,000, so the loop ends after 1,000 edits one row
            // apart.
            writer->commandText = "select * from BenchRows where ID <= " + QString::number(kChangedRows * 2);
            writer->open();
            auto begin = Clock::now();
            writer->first();
            for (int i = 0; i < kChangedRows; ++i) {
                writer->edit();
                // The price 99.5 + i differs on every edited row, running from 99.5 to 1098.5.
                writer->fieldByName("Price").setAsFloat(99.5 + i);
                writer->moveBy(2);
            }
            // Ends any edit still open on the last row before the editing time is taken. The
            // change log must then hold all 1,000 edits.
            writer->checkBrowseMode();
            f.editMs = msSince(begin);
            check(f, writer->changeCount() == kChangedRows, "the change log is short");
            begin = Clock::now();
            // The check expects zero errors and an empty change log after the apply.
            const int errors = writer->applyUpdates(0);
            f.applyMs = msSince(begin);
            check(f, errors == 0 && writer->changeCount() == 0, "the apply failed");
        }
        std::printf("apply %d changed rows: %.1f ms (editing them: %.1f ms)\n", kChangedRows, f.applyMs, f.editMs);

        const double growthMb = double(f.rssAfterKb - f.rssBeforeKb) / 1024;
        const double rawMb = double(f.rawBytes) / (1024 * 1024);
        std::printf("\n%-46s %12s\n", "figure", "value");
        std::printf("%-46s %9.1f ms\n", "open 100,000 x 10 through the transport", f.openMs);
        std::printf("%-46s %9.1f MB\n", "raw size of the values", rawMb);
        std::printf("%-46s %9.1f MB\n", "resident growth of the open dataset", growthMb);
        std::printf("%-46s %9.2f x  (target <= 3)\n", "resident growth / raw size", growthMb / rawMb);
        std::printf("%-46s %9.1f ms\n", "sort by a text column", f.sortMs);
        std::printf("%-46s %9.1f ms\n", "back to the natural order", f.sortBackMs);
        std::printf("%-46s %9.2f ms\n", "locate a value near the end", f.locateMs);
        std::printf("%-46s %9.2f ms\n", "locate, partial key ignoring case", f.locatePartialMs);
        std::printf("%-46s %9.1f ms\n", "filter expression over all rows", f.filterMs);
        std::printf("%-46s %9.1f ms\n", "apply a change log of 1,000 rows", f.applyMs);
        std::printf("%-46s %12s\n", "checks", f.checksOk ? "ok" : "FAILED");
        // Exits with 1 when any check failed; an exception also exits with 1 through the catch
        // below.
        return f.checksOk ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_dataset: %s\n", e.what());
        return 1;
    }
}

// The WAL under a held cursor: one connection opens a large result and reads only its first
// packet, another commits small updates for a while. With the snapshot held for good (the hold
// time and the log bound set beyond the run) no checkpoint gets past the reader and the WAL grows
// with every commit; with the default log bound, or the hold time, the reader's rest goes into
// memory and the WAL stays within the bound.
// Then one long statement (a three-way cross join) under 8 writers: without a bound on the log a
// read holds (ReadLogHoldMB beyond the run) the WAL grows for as long as it runs; with the
// default bound the read is stopped and the WAL stays small.
// Then a report-sized read (an aggregate of about a second) tried 8 times under 32 writers, with
// the old bound of 32 MB and the default one: how many finished.
// Last, reports back to back under 32 writers: two clients each run the aggregate again as soon
// as it ends, the second half a report behind the first, so that a reader is in the log at every
// moment: the log's peak, the writers' commits per second (and alone, without the reports), how
// many reports finished.
// usage: bench_wal_hold [seconds of writing, default 6] [seconds of the long read, default 20]
//                       [seconds of back-to-back reports, default 20] (0 skips a part)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
    std::uintmax_t walHalf = 0, walEnd = 0;
    int commits = 0;
    std::size_t rowsRead = 0;
};

std::uintmax_t walSize(const std::filesystem::path& db) {
    std::error_code ec;
    auto n = std::filesystem::file_size(db.string() + "-wal", ec);
    return ec ? 0 : n;
}

// 20,000 customers.
void fillCustomers(qz::wire::RemoteConnection& c) {
    qz::wire::BatchRequest fill{"pTmp", {}};
    for (int i = 2; i <= 20000; ++i)
        fill.statements.push_back("insert into KH(ID,BH,MC,BZ) values (" + std::to_string(i) + ",'K" + std::to_string(i) +
                                  "','客户" + std::to_string(i) + "','')");
    c.executeBatch(fill);
}

Outcome run(const std::string& ini, double seconds) {
    qz::bench::BenchServer server("qzbench-wal", 0, ini);
    auto writer = server.login();
    auto reader = server.login();
    fillCustomers(*writer);

    qz::wire::GetRecordsRequest open{"pTmp", "select * from KH order by ID", {}, 100};
    qz::wire::DataPacket grid = reader->getRecords(open);
    Outcome out;
    out.rowsRead = grid.rows.size();
    const auto length = std::chrono::milliseconds(std::int64_t(seconds * 1000));
    const auto half = Clock::now() + length / 2, end = Clock::now() + length;
    for (int i = 0; Clock::now() < end; ++i) {
        qz::wire::ExecuteRequest r{"pTmp", "update KH set BZ = '" + std::to_string(i) + "' where ID Mod 200 = " +
                                               std::to_string(i % 200), {}};
        writer->execute(r);
        ++out.commits;
        if (out.walHalf == 0 && Clock::now() >= half) out.walHalf = walSize(server.file());
    }
    out.walEnd = walSize(server.file());
    while (!grid.eof) {
        grid = reader->fetchNext(grid.cursorId, 2000);
        out.rowsRead += grid.rows.size();
    }
    return out;
}

struct LongRead {
    std::uintmax_t walMax = 0, walEnd = 0;
    int commits = 0;
    double readSeconds = 0;
    std::string readOutcome;
};

LongRead runLongRead(const std::string& limits, double seconds, int writers) {
    // The statement limit ends an unbounded read soon after the writers stop.
    const std::string ini = "[Limits]\nStatementSeconds=" + std::to_string(int(seconds) + 5) + "\n" + limits;
    qz::bench::BenchServer server("qzbench-walread", 0, ini);
    fillCustomers(*server.login());
    LongRead out;
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    auto reader = server.login();
    std::thread read([&] {
        const auto start = Clock::now();
        try {
            reader->getRecords({"pTmp", "select count(*) as n from KH A, KH B, KH C", {}, 1});
            out.readOutcome = "finished";
        } catch (const std::exception& e) {
            out.readOutcome = e.what();
        }
        out.readSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    std::vector<std::thread> writing;
    for (int w = 0; w < writers; ++w)
        writing.emplace_back([&, w] {
            auto c = server.login();
            for (int i = 0; !stop; ++i) {
                const int part = (w * 25 + i) % 200;
                c->execute({"pTmp", "update KH set BZ = '" + std::to_string(i) + "' where ID Mod 200 = " + std::to_string(part), {}});
                ++commits;
            }
        });
    const auto end = Clock::now() + std::chrono::milliseconds(std::int64_t(seconds * 1000));
    while (Clock::now() < end) {
        out.walMax = std::max(out.walMax, walSize(server.file()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stop = true;
    for (auto& t : writing) t.join();
    out.walEnd = walSize(server.file());
    read.join();
    out.commits = commits;
    return out;
}

// A report-sized read tried `tries` times under `writers` writers: how many finished, and the
// log's peak.
void reportUnderWriters(const char* what, const std::string& limits, int writers, int tries) {
    qz::bench::BenchServer server("qzbench-walreport", 0, "[Limits]\n" + limits);
    fillCustomers(*server.login());
    std::atomic<bool> stop{false};
    std::vector<std::thread> writing;
    for (int w = 0; w < writers; ++w)
        writing.emplace_back([&, w] {
            auto c = server.login();
            for (int i = 0; !stop; ++i)
                c->execute({"pTmp", "update KH set BZ = '" + std::to_string(i) + "' where ID Mod 200 = " +
                                        std::to_string((w * 7 + i) % 200), {}});
        });
    auto reader = server.login();
    int finished = 0;
    double slowest = 0;
    std::uintmax_t walMax = 0;
    std::string stopped;
    for (int i = 0; i < tries; ++i) {
        const auto start = Clock::now();
        try {
            reader->getRecords({"pTmp", "select count(*) as n, sum(A.ID - B.ID) as d from KH A, KH B where B.ID <= 600", {}, 1});
            ++finished;
        } catch (const std::exception& e) {
            stopped = e.what();
        }
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
        walMax = std::max(walMax, walSize(server.file()));
    }
    stop = true;
    for (auto& t : writing) t.join();
    std::printf("%-32s %d of %d finished, slowest %.1f s, WAL up to %.1f MB%s%s\n", what, finished, tries, slowest,
                double(walMax) / 1e6, stopped.empty() ? "" : "; stopped: ", stopped.c_str());
}

// Writers for `seconds`, with `readers` clients running the report back to back (the k-th
// starting k/readers of a report late).
void backToBack(const char* what, int writers, int readers, double seconds) {
    qz::bench::BenchServer server("qzbench-walback", 0, "[Limits]\n");
    fillCustomers(*server.login());
    std::atomic<bool> stop{false};
    std::atomic<long> commits{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            auto c = server.login();
            for (int i = 0; !stop; ++i) {
                c->execute({"pTmp", "update KH set BZ = '" + std::to_string(i) + "' where ID Mod 200 = " +
                                        std::to_string((w * 7 + i) % 200), {}});
                ++commits;
            }
        });
    std::atomic<int> finished{0}, stopped{0};
    std::mutex slowestMutex;
    double slowest = 0;
    std::string stoppedText;
    const auto begin = Clock::now();
    for (int r = 0; r < readers; ++r)
        threads.emplace_back([&, r] {
            auto c = server.login();
            std::this_thread::sleep_for(std::chrono::milliseconds(400 * r));
            while (!stop) {
                const auto start = Clock::now();
                try {
                    c->getRecords({"pTmp", "select count(*) as n, sum(A.ID - B.ID) as d from KH A, KH B where B.ID <= 600", {}, 1});
                    ++finished;
                } catch (const std::exception& e) {
                    ++stopped;
                    std::lock_guard lock(slowestMutex);
                    stoppedText = e.what();
                }
                std::lock_guard lock(slowestMutex);
                slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
            }
        });
    std::uintmax_t walMax = 0;
    const auto end = begin + std::chrono::milliseconds(std::int64_t(seconds * 1000));
    while (Clock::now() < end) {
        walMax = std::max(walMax, walSize(server.file()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const long written = commits;
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    stop = true;
    for (auto& t : threads) t.join();
    std::printf("%-32s commits %6.0f/s  WAL at most %7.1f MB  reports %d finished, %d stopped, slowest %.1f s%s%s\n", what,
                double(written) / elapsed, double(walMax) / 1e6, finished.load(), stopped.load(), slowest,
                stoppedText.empty() ? "" : "; ", stoppedText.c_str());
}

void reportLongRead(const char* what, const LongRead& o) {
    std::printf("%-32s commits %6d  WAL at most %7.1f MB, at the end %7.1f MB  read %.1f s: %s\n", what, o.commits,
                double(o.walMax) / 1e6, double(o.walEnd) / 1e6, o.readSeconds, o.readOutcome.c_str());
}

void report(const char* what, const Outcome& o) {
    std::printf("%-32s commits %5d  WAL at half-time %7.1f MB, at the end %7.1f MB  grid rows %zu\n", what,
                o.commits, double(o.walHalf) / 1e6, double(o.walEnd) / 1e6, o.rowsRead);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    if (seconds > 0) {
        report("snapshot held, log without bound", run("[Limits]\nCursorHoldSeconds=100000\nReadLogHoldMB=1000000\n", seconds));
        report("snapshot held, default log bound", run("[Limits]\nCursorHoldSeconds=100000\n", seconds));
        report("snapshot given up after 1 s", run("[Limits]\nCursorHoldSeconds=1\n", seconds));
    }
    const double readSeconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    if (readSeconds > 0) {
        reportLongRead("long read, log held without bound", runLongRead("ReadLogHoldMB=1000000\n", readSeconds, 8));
        reportLongRead("long read, default log bound", runLongRead("", readSeconds, 8));
        reportUnderWriters("report, 32 writers, bound 32 MB", "ReadLogHoldMB=32\n", 32, 8);
        reportUnderWriters("report, 32 writers, default", "", 32, 8);
    }
    const double backSeconds = argc > 3 ? std::atof(argv[3]) : 20.0;
    if (backSeconds > 0) {
        backToBack("32 writers alone", 32, 0, backSeconds);
        backToBack("32 writers, reports back to back", 32, 2, backSeconds);
    }
    return 0;
}

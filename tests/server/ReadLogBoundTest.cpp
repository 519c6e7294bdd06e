// How far the writers' log may grow under a read on SQLite. Every commit made while a read holds
// its snapshot stays in the write-ahead log until the read ends. A list held open by a client,
// however slowly it scrolls, gives its snapshot up (its rest read into memory) once the log has
// grown by half the bound: it held the log at 573-669 MB for its first 30 s beside 8 writers. And
// the bound leaves room for a report of some seconds under many writers: at 32 MB an aggregate
// of under a second under 32 writers was stopped with "查询时间过长…". Reads that follow one another
// without a pause, each within the bound, left no moment without a reader in the log, so SQLite
// never started it again: back-to-back reports under 32 writers grew it to ~1 GB.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace qz::server::testing {
namespace {

class ReadLogBoundTest : public ServerFixture {
protected:
    std::filesystem::path file() const { return root_ / "data" / "001" / "QzData.mdb"; }
    std::uintmax_t walSize() const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(file().string() + "-wal", ec);
        return ec ? 0 : n;
    }

    // Customers 2..n with a remark of `remark` characters.
    void fillCustomers(wire::RemoteConnection& c, int n, int remark) {
        exec(c, "delete from KH where ID > 1");
        wire::BatchRequest batch{"pTmp", {}};
        for (int i = 2; i <= n; ++i)
            batch.statements.push_back("insert into KH(ID,BH,MC,BZ) values (" + std::to_string(i) + ",'k','m','" +
                                       std::string(std::size_t(remark), 'r') + "')");
        ASSERT_EQ(c.executeBatch(batch).failedIndex, -1);
    }

    // A checkpoint from beside the server that empties the whole log: false while a reader still
    // holds a snapshot older than the last commit.
    bool logEmptied() const {
        sqlite3* raw = nullptr;
        if (sqlite3_open(file().c_str(), &raw) != SQLITE_OK) return false;
        int busy = -1;
        sqlite3_exec(
            raw, "PRAGMA wal_checkpoint(TRUNCATE)",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &busy, nullptr);
        sqlite3_close(raw);
        return busy == 0;
    }
};

class HeldListTest : public ReadLogBoundTest {
protected:
    std::string serverIni() const override { return "[Limits]\r\nCursorHoldSeconds=3600\r\nReadLogHoldMB=1\r\n"; }
};

// A list held open for an hour's hold time, its client reading nothing more while a clerk
// commits: its snapshot goes once the log has grown by half of ReadLogHoldMB (the log can be
// emptied again while the writes go on), and the list still gives every row as of its opening.
TEST_F(HeldListTest, AListHeldOpenUnderWritersGivesTheLogBackAndKeepsItsRows) {
    auto reader = login();
    auto writer = login();
    fillCustomers(*writer, 2000, 40);
    auto grid = open(*reader, "pTmp", "select ID, BZ from KH order by ID", 10);
    ASSERT_FALSE(grid.eof);
    // Each commit rewrites a tenth of the customers (some 40 pages of the log); 1,000 commits
    // write some 150 MB, 150 times the bound.
    constexpr int kMaxCommits = 1000;
    int commits = 0;
    bool emptied = false;
    for (; commits < kMaxCommits && !emptied; ++commits) {
        exec(*writer, "update KH set BZ='w" + std::to_string(commits) + "' where ID Mod 10 = " + std::to_string(commits % 10));
        if (commits % 20 == 19) emptied = logEmptied();
    }
    EXPECT_TRUE(emptied) << "the held list kept every commit in the log: " << walSize() / 1e6 << " MB after " << commits
                         << " commits";

    std::vector<wire::DataPacket> packets{grid};
    while (!packets.back().eof) packets.push_back(reader->fetchNext(grid.cursorId, 97));
    std::vector<std::int64_t> ids;
    int changed = 0;
    for (const auto& p : packets)
        for (const auto& r : p.rows) {
            ids.push_back(r[0].asInteger());
            if (r[0].asInteger() > 1 && r[1].asText() != std::string(40, 'r')) ++changed;
        }
    ASSERT_EQ(ids.size(), 2000u) << "rows lost or repeated when the rest was read ahead";
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], std::int64_t(i + 1)) << "row " << i;
    EXPECT_EQ(changed, 0) << "the list mixed rows committed after its opening into its snapshot";
}

class BackToBackReadsTest : public ReadLogBoundTest {
protected:
    static constexpr std::uintmax_t kBound = std::uintmax_t(16) << 20;
    std::string serverIni() const override { return "[Limits]\r\nCursorHoldSeconds=3600\r\nReadLogHoldMB=16\r\n"; }
};

// Two clients take turns with their lists: each opens its list while the other's is still open,
// then the other's is read to its end, and a clerk commits in between, some 64 MB in all. A reader
// is in the log at every moment, each for less than half the bound. The log's file stays within
// the bound all the same, and every list gives all its rows (the first as of its opening).
TEST_F(BackToBackReadsTest, ReadsFollowingOneAnotherKeepTheLogWithinItsBound) {
    std::unique_ptr<wire::RemoteConnection> readers[2] = {login(), login()};
    auto writer = login();
    fillCustomers(*writer, 2000, 40);
    const std::string list = "select ID, BZ from KH order by ID";
    wire::DataPacket held = open(*readers[0], "pTmp", list, 10);
    ASSERT_FALSE(held.eof);
    std::string heldRemark = std::string(40, 'r');
    std::uintmax_t peak = 0;
    int commits = 0;
    // Each commit rewrites a tenth of the customers (some 40 pages of the log); 20 of them a turn
    // write some 3 MB, a fifth of the bound.
    auto commit = [&] {
        exec(*writer, "update KH set BZ='w" + std::to_string(commits) + "' where ID Mod 10 = " + std::to_string(commits % 10));
        ++commits;
        peak = std::max(peak, walSize());
    };
    for (int turn = 1; turn <= 20; ++turn) {
        for (int i = 0; i < 20; ++i) commit();
        // The next list opens while the last is still open; the clerk goes on meanwhile.
        wire::RemoteConnection& next = *readers[turn % 2];
        auto opening = std::async(std::launch::async, [&] { return open(next, "pTmp", list, 10); });
        while (opening.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) commit();
        const wire::DataPacket opened = opening.get();
        ASSERT_FALSE(opened.eof);
        // The last list read to its end: its rows are those of its opening.
        wire::RemoteConnection& last = *readers[(turn + 1) % 2];
        std::size_t rows = held.rows.size();
        int mixed = 0;
        for (wire::DataPacket p = held; !p.eof;) {
            p = last.fetchNext(held.cursorId, 500);
            rows += p.rows.size();
            for (const auto& r : p.rows)
                if (!heldRemark.empty() && r[0].asInteger() > 1 && r[1].asText() != heldRemark) ++mixed;
        }
        ASSERT_EQ(rows, 2000u) << "turn " << turn;
        EXPECT_EQ(mixed, 0) << "turn " << turn << ": the list mixed later commits into its snapshot";
        held = opened;
        heldRemark.clear();  // the next lists' rows carry the remarks of many commits
        peak = std::max(peak, walSize());
    }
    EXPECT_LE(peak, kBound) << "the log's file reached " << peak / 1e6 << " MB after " << commits << " commits";
}

// A report of some seconds under writers that write far more than the old bound of 32 MB while it
// runs (48 MB; with a bound of 32 MB it is stopped) finishes with its right answer.
TEST_F(ReadLogBoundTest, AReportUnderWritersFinishesUnderTheDefaultBound) {
    auto reader = login();
    auto setup = login();
    fillCustomers(*setup, 8000, 250);
    std::atomic<bool> done{false};
    std::string failure;
    std::int64_t counted = -1;
    std::thread read([&] {
        try {
            counted = open(*reader, "pTmp", "select count(*) as n from KH A, KH B where B.ID <= 8000").rows.at(0).at(0).asInteger();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        done = true;
    });
    const std::uintmax_t before = walSize();
    std::vector<std::thread> writers;
    std::atomic<int> commits{0};
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            auto c = login();
            // Each commit rewrites every customer's remark (some 2.5 MB of the log).
            for (int i = 0; !done && walSize() < before + (std::uintmax_t(48) << 20); ++i) {
                exec(*c, "update KH set BZ='" + std::string(250, char('a' + (w + i) % 26)) + "'");
                ++commits;
            }
        });
    for (auto& t : writers) t.join();
    read.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(counted, 8000 * 8000) << "after " << commits << " commits, the log at " << walSize() / 1e6 << " MB";
}

}  // namespace
}  // namespace qz::server::testing

// The WAL under a held cursor: one connection opens a large result and reads only its first
// packet, another commits small updates for a while. With the snapshot held for good (the hold
// time set beyond the run) no checkpoint gets past the reader and the WAL grows with every
// commit; with the hold time the reader's rest goes into memory and the WAL stays small.
// usage: bench_wal_hold [seconds of writing, default 6]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

Outcome run(const std::string& ini, double seconds) {
    qz::bench::BenchServer server("qzbench-wal", 0, ini);
    auto writer = server.login();
    auto reader = server.login();
    qz::wire::BatchRequest fill{"pTmp", {}};
    for (int i = 2; i <= 20000; ++i)
        fill.statements.push_back("insert into KH(ID,BH,MC,BZ) values (" + std::to_string(i) + ",'K" + std::to_string(i) +
                                  "','客户" + std::to_string(i) + "','')");
    writer->executeBatch(fill);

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

void report(const char* what, const Outcome& o) {
    std::printf("%-32s commits %5d  WAL at half-time %7.1f MB, at the end %7.1f MB  grid rows %zu\n", what,
                o.commits, double(o.walHalf) / 1e6, double(o.walEnd) / 1e6, o.rowsRead);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    report("snapshot held for the whole run", run("[Limits]\nCursorHoldSeconds=100000\n", seconds));
    report("snapshot given up after 1 s", run("[Limits]\nCursorHoldSeconds=1\n", seconds));
    return 0;
}

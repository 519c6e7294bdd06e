// Cost of the command log on a batch: 100,000 insert statements logged as a batch request logs
// them, from one connection and from four at once, (a) with nobody listening, (b) with the main
// window's listener while a reader composes the text every 10 ms, as the window does when it
// shows it, and (c) headless, through the standard-error writer into a pipe that another thread
// reads, as a terminal or a journal does. Prints the time per batch and per statement.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/CommandLog.h"
#include "server/CommandLogWriter.h"

namespace {

using qz::server::CommandLog;
using qz::server::CommandLogWriter;

constexpr int kStatements = 100'000;
constexpr int kRepetitions = 5;

std::vector<std::string> batch() {
    std::vector<std::string> s;
    s.reserve(kStatements);
    char text[256];
    for (int i = 0; i < kStatements; ++i) {
        std::snprintf(text, sizeof text,
                      "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID,SX1) "
                      "values(#2024-%02d-%02d#,'CS',1,'CS%07d',%d,1,%d,%.2f,%.2f,%d,'红色')",
                      1 + i % 12, 1 + i % 28, i / 4, 1 + i % 2000, 1 + i % 50, 1 + (i % 9900) / 100.0,
                      1 + (i % 9900) / 100.0, 1 + i % 5);
        s.emplace_back(text);
    }
    return s;
}

// Median milliseconds of logging the batch split over `threads` connections.
double logBatch(CommandLog& log, const std::vector<std::string>& statements, int threads) {
    std::vector<double> runs;
    for (int r = 0; r < kRepetitions; ++r) {
        auto begin = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                for (std::size_t i = std::size_t(t); i < statements.size(); i += std::size_t(threads)) log.check(statements[i]);
            });
        for (auto& th : pool) th.join();
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void report(const char* name, CommandLog& log, const std::vector<std::string>& statements) {
    for (int threads : {1, 4}) {
        const double ms = logBatch(log, statements, threads);
        std::printf("%-44s %d connection%s  %8.1f ms  %6.3f us/statement\n", name, threads, threads > 1 ? "s" : " ", ms,
                    ms * 1000.0 / kStatements);
    }
}

}  // namespace

int main() {
    const std::vector<std::string> statements = batch();
    std::printf("command log: %d statements of about %zu bytes, median of %d runs\n", kStatements,
                statements[kStatements / 2].size(), kRepetitions);
    {
        CommandLog log;
        report("no listener", log, statements);
    }
    {
        // The window: the listener asks once for a repaint; the repaint composes the text.
        CommandLog log;
        std::atomic<bool> posted{false}, done{false};
        std::size_t shownChars = 0;
        log.setListener([&](const std::string&) { posted.store(true, std::memory_order_relaxed); });
        std::thread window([&] {
            while (!done) {
                if (posted.exchange(false)) shownChars += log.text().size();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        report("window (text composed every 10 ms)", log, statements);
        done = true;
        window.join();
        if (shownChars == 0) std::printf("WARNING: the window never showed the log\n");
    }
    {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        std::atomic<long long> readBytes{0};
        std::thread terminal([&] {
            char buf[65536];
            ssize_t n;
            while ((n = ::read(fds[0], buf, sizeof buf)) > 0) readBytes += n;
        });
        std::uint64_t dropped = 0;
        {
            CommandLog log;
            CommandLogWriter writer(fds[1]);
            log.setListener([&](const std::string& line) { writer.post(line); });
            report("headless (standard error into a read pipe)", log, statements);
            writer.flush();
            dropped = writer.dropped();
        }
        ::close(fds[1]);
        terminal.join();
        ::close(fds[0]);
        std::printf("headless: %lld bytes reached the reader, %llu lines dropped\n", readBytes.load(),
                    static_cast<unsigned long long>(dropped));
    }
    return 0;
}

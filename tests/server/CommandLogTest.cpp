// The command log keeps only its recent lines and composes the text when read; the text must be
// what prepending each line to the whole text and cutting it to 10,240 characters gives. Its
// writer to standard error must keep the lines whole and in order and never hold up the logger.
#include "server/CommandLog.h"
#include "server/CommandLogWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qz::server {
namespace {

// The text built the plain way: the new line and a blank line before all the old text, cut to
// the limit counted in UTF-8 characters.
struct TextModel {
    std::string text;
    void add(const std::string& line) {
        text = line + "\r\n\r\n" + text;
        std::size_t chars = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            if (chars++ == CommandLog::kMaxChars) {
                text.resize(i);
                break;
            }
        }
    }
};

TEST(CommandLogTest, TextIsTheNewestLinesCutToTheLimit) {
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const std::vector<std::string> pieces = {"select ", "单据", "x", "update HP", "\xE5\xBC", "\x80", " from KH"};
    CommandLog log;
    TextModel model;
    for (int step = 0; step < 3000; ++step) {
        std::string line;
        // Mostly short lines, now and then one near or above the whole limit.
        const std::size_t length = pick(20) == 0 ? CommandLog::kMaxChars - 5 + pick(3000) : pick(60);
        while (line.size() < length) line += pieces[pick(pieces.size())];
        if (pick(500) == 0) {
            log.clear();
            model.text.clear();
        }
        if (pick(2) == 0) {
            const bool runs = log.check(line);
            EXPECT_EQ(runs, !CommandLog::isRefused(line));
            model.add(runs ? line : "Not Execute: " + line);
        } else {
            log.note(line);
            model.add(line);
        }
        if (step % 7 == 0) {
            ASSERT_EQ(log.text(), model.text) << "after step " << step;
        }
    }
    EXPECT_EQ(log.text(), model.text);
}

TEST(CommandLogTest, ListenerGetsEveryWholeLineInOrder) {
    CommandLog log;
    std::vector<std::string> heard;
    log.setListener([&](const std::string& line) { heard.push_back(line); });
    const std::string longLine = "select '" + std::string(CommandLog::kMaxChars + 100, 'x') + "'";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) log.check("select " + std::to_string(t) + "," + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    log.check("update HP");
    log.check(longLine);

    ASSERT_EQ(heard.size(), 2002u);
    std::vector<int> next(4, 0);
    for (std::size_t n = 0; n < 2000; ++n) {
        const int t = heard[n][7] - '0';
        ASSERT_EQ(heard[n], "select " + std::to_string(t) + "," + std::to_string(next[t]++)) << "each thread's lines in order";
    }
    EXPECT_EQ(heard[2000], "Not Execute: update HP");
    EXPECT_EQ(heard[2001], longLine) << "standard error shows a long statement whole";
    EXPECT_EQ(log.text().size(), CommandLog::kMaxChars) << "the text shows its first characters only";
}

// A pipe whose reading end the test holds, with a small buffer so that a writer blocks soon.
struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        read = fds[0], write = fds[1];
        ::fcntl(write, F_SETPIPE_SZ, 4096);
    }
    ~Pipe() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
    // Reads until every writing end is closed.
    std::string readAll() const {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(read, buf, sizeof buf)) > 0) all.append(buf, std::size_t(n));
        return all;
    }
    void closeWrite() {
        ::close(write);
        write = -1;
    }
};

TEST(CommandLogWriterTest, LinesArriveWholeAndInOrder) {
    Pipe pipe;
    std::string out;
    std::thread reader;
    {
        CommandLogWriter writer(pipe.write);
        reader = std::thread([&] { out = pipe.readAll(); });
        for (int i = 0; i < 20000; ++i) writer.post("insert into KH values(" + std::to_string(i) + ")");
        writer.flush();
        EXPECT_EQ(writer.dropped(), 0u) << "a reader that keeps up loses nothing";
    }
    pipe.closeWrite();
    reader.join();
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "insert into KH values(" + std::to_string(i) + ")\n";
    EXPECT_EQ(out, expected);
}

TEST(CommandLogWriterTest, AStalledReaderCostsDroppedLinesNotAWaitingServer) {
    Pipe pipe;
    std::uint64_t dropped = 0;
    const int kLines = 20000;
    auto writer = std::make_unique<CommandLogWriter>(pipe.write, 1000);
    // Nobody reads: the thread blocks on the full pipe and the queue fills. post() must return
    // all the same (if it waited, this loop would never end).
    for (int i = 0; i < kLines; ++i) writer->post("line " + std::to_string(i));
    dropped = writer->dropped();
    EXPECT_GT(dropped, 0u);

    std::string out;
    std::thread reader([&] { out = pipe.readAll(); });
    writer.reset();  // writes what it holds
    pipe.closeWrite();
    reader.join();

    // Lines that arrive are whole and in order; the note accounts for every missing one.
    std::size_t start = 0, lines = 0, noted = 0;
    int last = -1;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every line ends";
        const std::string line = out.substr(start, end - start);
        start = end + 1;
        if (line.rfind("line ", 0) == 0) {
            const int n = std::stoi(line.substr(5));
            EXPECT_GT(n, last);
            last = n;
            ++lines;
        } else {
            ASSERT_EQ(line.rfind("qzserver: ", 0), 0u) << line;
            EXPECT_NE(line.find("dropped"), std::string::npos) << line;
            noted += std::stoull(line.substr(10));
        }
    }
    EXPECT_EQ(lines + dropped, std::size_t(kLines));
    EXPECT_EQ(noted, dropped);
}

}  // namespace
}  // namespace qz::server

// What a stranger can make the server hold, and what a connection costs, on a server in process
// with the default transport limits:
//   1. resident memory per unauthenticated connection (Hello sent, no login) and per idle
//      logged-in connection (account set open, one small read done);
//   2. 16 connections that each announce a 64 MiB frame and send 63 MiB, before a login and
//      after one: resident memory before, at the peak and after they have closed;
//   3. 1,100 silent sockets from one host, and a client on the same computer meanwhile (refused: every
//      loopback address is one computer);
//   4. wrong-password guesses per second from one host, over 100 parallel connections.
// Client and server share the process, so the memory figures hold both sides (the client side of
// a raw socket holds nothing).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/RemoteConnection.h"
#include "common/Wire.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::msSince;
using qz::Value;
using qz::bench::BenchServer;
namespace wire = qz::wire;

constexpr int kUnauthenticated = 500;
constexpr int kIdle = 200;
constexpr int kFloods = 16;
constexpr std::uint32_t kAnnounced = 64u * 1024 * 1024;
constexpr std::size_t kFloodBytes = 63u * 1024 * 1024;
constexpr int kSilent = 1100;
constexpr int kGuessers = 100;
constexpr auto kGuessWindow = std::chrono::seconds(5);

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
    return -1;
}
long residentKb() { return statusKb("VmRSS"); }
long peakKb() { return statusKb("VmHWM"); }
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// A plain socket to the server from `source` (a loopback address).
int rawConnect(std::uint16_t port, const char* source = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

std::string helloFrame() { return wire::encodeFrame(wire::MessageType::Hello, 1, wire::encode(wire::HelloRequest{"XeuS.datas"})); }

std::string callFrame(std::uint32_t id, const std::string& method, std::vector<Value> args) {
    return wire::encodeFrame(wire::MessageType::Call, id, wire::encode(wire::CallRequest{method, std::move(args)}));
}

// Reads replies until `count` frames have come; false when the server closed first.
bool readReplies(int fd, int count) {
    wire::FrameReader reader;
    char buffer[4096];
    while (count > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        reader.feed(buffer, std::size_t(n));
        while (count > 0 && reader.pop()) --count;
    }
    return true;
}

struct Figures {
    double unauthenticatedKb = 0, idleKb = 0;
    long floodBeforeKb = 0, floodPeakKb = 0, floodAfterKb = 0;
    long loggedFloodBeforeKb = 0, loggedFloodPeakKb = 0, loggedFloodAfterKb = 0;
    int silentOpen = 0, silentRefused = 0;
    double realClientMs = 0;
    std::size_t silentLeftAfterTimeout = 0;
    double guessesPerSecond = 0;  // passwords compared
    double answersPerSecond = 0;  // failed answers, most of them unchecked
    int guessersAdmitted = 0;
};

void connectionMemory(BenchServer& b, Figures& f) {
    { auto warm = b.login(); }
    settle();
    long before = residentKb();
    std::vector<int> strangers;
    for (int i = 0; i < kUnauthenticated; ++i) {
        const int fd = rawConnect(b.port());
        if (fd < 0 || !sendAll(fd, helloFrame()) || !readReplies(fd, 1)) throw std::runtime_error("Hello failed");
        strangers.push_back(fd);
    }
    settle();
    f.unauthenticatedKb = double(residentKb() - before) / kUnauthenticated;
    for (int fd : strangers) ::close(fd);
    settle();

    before = residentKb();
    std::vector<std::unique_ptr<wire::RemoteConnection>> idle;
    for (int i = 0; i < kIdle; ++i) {
        auto c = b.login();
        c->getRecords({"pTmp", "select ID, MC from KH where ID = 1", {}, -1});
        idle.push_back(std::move(c));
    }
    settle();
    f.idleKb = double(residentKb() - before) / kIdle;
    std::printf("connections: %.1f KB unauthenticated, %.1f KB idle logged in\n", f.unauthenticatedKb, f.idleKb);
}

// kFloods connections announce kAnnounced bytes and send kFloodBytes, logged in or not.
void flood(BenchServer& b, bool login, long& beforeKb, long& peak, long& afterKb) {
    settle();
    beforeKb = residentKb();
    resetPeak();
    wire::Writer prefix;
    prefix.u32(kAnnounced - 16);
    const std::string announce = prefix.take();
    const std::string chunk(1024 * 1024, 'x');
    std::vector<std::thread> threads;
    for (int i = 0; i < kFloods; ++i) {
        threads.emplace_back([&, i] {
            const std::string source = "127.0.2." + std::to_string(1 + i);
            const int fd = rawConnect(b.port(), source.c_str());
            if (fd < 0) return;
            std::string opening = helloFrame();
            if (login)
                opening += callFrame(2, "ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}) +
                           callFrame(3, "Login", {Value("sys"), Value("")});
            if (sendAll(fd, opening) && readReplies(fd, login ? 3 : 1) && sendAll(fd, announce))
                for (std::size_t sent = 0; sent < kFloodBytes && sendAll(fd, chunk); sent += chunk.size()) {
                }
            ::close(fd);
        });
    }
    for (auto& t : threads) t.join();
    peak = peakKb();
    while (b.app().connectionCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    settle();
    afterKb = residentKb();
    std::printf("%d x %zu MiB %s: %ld KB before, %ld KB peak, %ld KB after\n", kFloods, kFloodBytes >> 20,
                login ? "after login" : "before login", beforeKb, peak, afterKb);
}

void silentSockets(BenchServer& b, Figures& f) {
    std::vector<int> silent;
    for (int i = 0; i < kSilent; ++i) {
        const int fd = rawConnect(b.port(), "127.0.3.1");
        if (fd >= 0) silent.push_back(fd);
    }
    f.silentOpen = int(silent.size());
    settle();
    for (int fd : silent) {
        char c;
        const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        if (n > 0 || n == 0) ++f.silentRefused;  // the server's refusal, or its close
    }
    // Every loopback address counts as this one computer, so the client here is refused as the
    // silent sockets' host; from another computer it would log in.
    const auto begin = Clock::now();
    try {
        auto real = b.login();
        f.realClientMs = msSince(begin);
    } catch (const std::exception& e) {
        f.realClientMs = -1;
        std::printf("a client on this computer meanwhile: %s\n", e.what());
    }
    std::this_thread::sleep_for(std::chrono::seconds(11));  // past the Hello time-out
    f.silentLeftAfterTimeout = b.app().connectionCount();
    for (int fd : silent) ::close(fd);
    std::printf("%d silent sockets: %d refused within 0.3 s, real client in %.1f ms, %zu left after 11 s\n", f.silentOpen,
                f.silentRefused, f.realClientMs, f.silentLeftAfterTimeout);
}

void guesses(Figures& f) {
    BenchServer b("qzbench-guess", 1000);
    // A guess counts when the server compared the password; attempts it answers as failed
    // unchecked (too many attempts queued for that host) cannot succeed.
    std::atomic<long> checked{0};
    b.app().context().log().setListener([&](const std::string& line) {
        if (line.rfind("Login failed", 0) == 0 && line.find("too many attempts") == std::string::npos) ++checked;
    });
    std::atomic<long> done{0};
    std::atomic<int> opened{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kGuessers; ++i) {
        threads.emplace_back([&] {
            try {
                wire::RemoteConnection c;
                c.setHost("127.0.0.1");
                c.setPort(b.port());
                c.open();
                c.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
                ++opened;
                while (!stop) {
                    c.call("Login", {Value("sys"), Value("wrong")});
                    if (!stop) ++done;
                }
            } catch (const std::exception&) {
            }
        });
    }
    const auto begin = Clock::now();
    std::this_thread::sleep_for(kGuessWindow);
    const long counted = done;
    const long compared = checked;
    const double seconds = msSince(begin) / 1000.0;
    f.answersPerSecond = double(counted) / seconds;
    f.guessesPerSecond = double(compared) / seconds;
    stop = true;
    for (auto& t : threads) t.join();
    f.guessersAdmitted = opened;
    b.app().context().log().setListener({});
    std::printf("%d connections guessing from one host (%d admitted): %.2f guesses/s checked, %.1f answers/s\n",
                kGuessers, f.guessersAdmitted, f.guessesPerSecond, f.answersPerSecond);
}

}  // namespace

int main() {
    try {
        const auto begin = Clock::now();
        Figures f;
        {
            // Without connection limits, so that every connection of the measure opens.
            BenchServer b("qzbench-reliability", 0, "[Transport]\r\nMaxConnections=0\r\nMaxConnectionsPerHost=0\r\n");
            connectionMemory(b, f);
        }
        {
            BenchServer b("qzbench-flood");
            flood(b, false, f.floodBeforeKb, f.floodPeakKb, f.floodAfterKb);
            flood(b, true, f.loggedFloodBeforeKb, f.loggedFloodPeakKb, f.loggedFloodAfterKb);
        }
        {
            BenchServer b("qzbench-silent");
            silentSockets(b, f);
        }
        guesses(f);

        std::printf("\n%-60s %12s\n", "figure", "value");
        std::printf("%-60s %9.1f KB\n", "1. memory per unauthenticated connection (Hello only)", f.unauthenticatedKb);
        std::printf("%-60s %9.1f KB\n", "   memory per idle logged-in connection", f.idleKb);
        std::printf("%-60s %9ld MB\n", "2. 16 x 63 MiB before login: resident before", f.floodBeforeKb / 1024);
        std::printf("%-60s %9ld MB\n", "   peak", f.floodPeakKb / 1024);
        std::printf("%-60s %9ld MB\n", "   after they closed", f.floodAfterKb / 1024);
        std::printf("%-60s %9ld MB\n", "   16 x 63 MiB after login: resident before", f.loggedFloodBeforeKb / 1024);
        std::printf("%-60s %9ld MB\n", "   peak (frame budget 256 MiB)", f.loggedFloodPeakKb / 1024);
        std::printf("%-60s %9ld MB\n", "   after they closed", f.loggedFloodAfterKb / 1024);
        std::printf("%-60s %9d\n", "3. silent sockets from one host opened", f.silentOpen);
        std::printf("%-60s %9d\n", "   refused within 0.3 s (per-host limit 50)", f.silentRefused);
        std::printf("%-60s %9.1f ms\n", "   a client on this computer logs in (-1: refused)", f.realClientMs);
        std::printf("%-60s %9zu\n", "   connections left after the Hello time-out", f.silentLeftAfterTimeout);
        std::printf("%-60s %9.2f /s\n", "4. passwords checked for one host, 100 connections", f.guessesPerSecond);
        std::printf("%-60s %9.1f /s\n", "   failed answers (unchecked beyond the queue)", f.answersPerSecond);
        std::printf("%-60s %9d\n", "   of the 100 connections admitted (per-host limit)", f.guessersAdmitted);
        std::printf("\ntotal run %.1f s\n", msSince(begin) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_reliability: %s\n", e.what());
        return 1;
    }
    return 0;
}

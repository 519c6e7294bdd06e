// Password guesses per second that one host gets checked: many parallel connections guessing
// SYS's password, and one connection that interleaves another user's good login with guesses.
// Every guess is checked (a right password is never refused), so every failed login counts.
// Then one right login alone (the median of five, each on a new connection) and 16 simultaneous
// right logins of one user from one host: how many succeed, the slowest.
// Usage: bench_login_guess [seconds per case, default 20] [delay step ms, default 1000]
//        bench_login_guess logins [delay step ms]: only the simultaneous right logins
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "common/RemoteConnection.h"
#include "server/ServerApp.h"

namespace {

using namespace qz;
using Clock = std::chrono::steady_clock;

std::unique_ptr<wire::RemoteConnection> connectTo(int port) {
    auto c = std::make_unique<wire::RemoteConnection>();
    c->setHost("127.0.0.1");
    c->setPort(port);
    c->open();
    c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    return c;
}

bool logIn(wire::RemoteConnection& c, const std::string& code, const std::string& password) {
    return c.call("Login", {Value(code), Value(password)}).result.asInteger() > 0;
}

// A server on a free port over a copy of the template as set 001, with user u1 (password "pw").
std::unique_ptr<server::ServerApp> startServerWithUser(const std::filesystem::path& root, int stepMs) {
    server::ServerOptions o;
    o.serverDir = root;
    o.dataDir = root / "data";
    o.listen = "127.0.0.1";
    o.port = std::uint16_t(qz::testing::listenPort());
    o.loginFailureDelayMs = stepMs;
    auto app = std::make_unique<server::ServerApp>(o);
    app->prepareDataDir();
    std::filesystem::create_directories(o.dataDir / "001");
    std::filesystem::copy_file(o.dataDir / "QzData.mdb", o.dataDir / "001" / "QzData.mdb");
    if (!app->start()) throw std::runtime_error("the server could not listen");
    auto sys = connectTo(app->port());
    logIn(*sys, "SYS", "");
    sys->execute(wire::ExecuteRequest{"pTmp", "insert into AppUser(ID,uCode,uName) values (2,'u1','u')", {}});
    sys->call("SetPassword", {Value("u1"), Value(""), Value("pw")});
    return app;
}

// One case on a server of its own, so that no case inherits another's counts.
void runCase(const char* what, int connections, bool interleave, int seconds, int stepMs) {
    const auto root = bench::makeTempDir("qzguess");
    auto app = startServerWithUser(root, stepMs);
    std::atomic<long> checked{0};
    app->context().log().setListener([&](const std::string& line) {
        if (line.rfind("Login failed", 0) == 0) ++checked;
    });

    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};  // connections beyond the host's limit, or dropped
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < connections; ++i)
        threads.emplace_back([&, i] {
            try {
                auto c = connectTo(app->port());
                auto good = interleave ? connectTo(app->port()) : nullptr;
                for (long n = 0; !stop; ++n) {
                    logIn(*c, "SYS", "guess" + std::to_string(i) + "-" + std::to_string(n));
                    if (good) logIn(*good, "u1", "pw");
                }
            } catch (const std::exception&) {
                ++refused;
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long guesses = checked;
    for (auto& t : threads) t.join();
    app->context().log().setListener({});
    std::printf("%-50s %6ld guesses checked in %.1f s: %.3f/s (%d connections refused)\n", what, guesses, elapsed,
                guesses / elapsed, refused.load());
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// 16 connections of one host log the same user in at once with the right password.
void runSimultaneousLogins(int stepMs) {
    const auto root = bench::makeTempDir("qzlogins");
    auto app = startServerWithUser(root, stepMs);
    std::vector<double> alone;
    for (int i = 0; i < 5; ++i) {
        auto c = connectTo(app->port());
        const auto start = Clock::now();
        if (!logIn(*c, "u1", "pw")) throw std::runtime_error("a right login failed");
        alone.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(alone.begin(), alone.end());
    std::printf("%-50s %.3f s\n", "1 right login alone (median of 5)", alone[2]);
    constexpr int kLogins = 16;
    std::vector<std::unique_ptr<wire::RemoteConnection>> connections;
    for (int i = 0; i < kLogins; ++i) connections.push_back(connectTo(app->port()));
    std::vector<double> seconds(kLogins);
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kLogins; ++i)
        threads.emplace_back([&, i] {
            const auto start = Clock::now();
            if (logIn(*connections[std::size_t(i)], "u1", "pw")) ++succeeded;
            seconds[std::size_t(i)] = std::chrono::duration<double>(Clock::now() - start).count();
        });
    for (auto& t : threads) t.join();
    std::printf("%-50s %d of %d succeeded, slowest %.3f s\n", "16 simultaneous right logins, one host", succeeded.load(),
                kLogins, *std::max_element(seconds.begin(), seconds.end()));
    connections.clear();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "logins") {  // bench_login_guess logins [delay step ms]
        runSimultaneousLogins(argc > 2 ? std::atoi(argv[2]) : 1000);
        return 0;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int stepMs = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::printf("delay step %d ms, %d s per case\n", stepMs, seconds);
    runCase("100 parallel connections, one host", 100, false, seconds, stepMs);
    runCase("1 connection interleaving another user's login", 1, true, seconds, stepMs);
    runSimultaneousLogins(stepMs);
    return 0;
}

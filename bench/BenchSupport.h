// What the benchmarks stand on, each in a fresh folder under the system's temp folder that is
// removed at the end: an account set from the template schema, and a server in process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/RemoteConnection.h"
#include "server/ServerApp.h"
#include "server/db/LinkConfig.h"
#include "server/schema/Template.h"
#include "support/FreePort.h"
#include "support/PostgresCluster.h"

namespace qz::bench {

// Milliseconds since `begin`.
inline double msSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// What each side of an SQLite / PostgreSQL comparison promises, printed beside its figures.
inline void printPromises() {
    std::printf("SQLite: WAL, synchronous=FULL: a commit is on disk before it is answered; one writer at a time.\n"
                "PostgreSQL: its defaults, fsync, synchronous_commit and full_page_writes on: a commit is on disk before\n"
                "  it is answered; default plans (up to 2 parallel workers a query). Both on this machine and disk.\n");
}

// A request of the scratch provider pTmp for `sql`, `packet` rows a packet (-1: all).
inline wire::GetRecordsRequest tmpRequest(const std::string& sql, int packet) {
    wire::GetRecordsRequest r;
    r.provider = "pTmp";
    r.commandText = sql;
    r.packetRecords = packet;
    return r;
}

// The middle of the figures (0 for none).
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A program run to its end with its standard output thrown away: wall time and peak memory.
struct ProgramRun {
    int exitCode = -1;
    double ms = 0;
    long peakKb = 0;
};

inline ProgramRun runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ProgramRun r;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    // The child's own peak, sampled while it runs: its rusage would also count the memory of
    // this process, whose address space it shared until it started the program.
    int status = 0;
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    for (;;) {
        std::ifstream in(statusFile);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmHWM:", 0) == 0) r.peakKb = std::max(r.peakKb, std::strtol(line.c_str() + 6, nullptr, 10));
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        ::usleep(2000);
    }
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The positive numbers of a comma-separated list ("1,8,32"), as a bench's argument gives them.
inline std::vector<int> countsOf(const char* text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (std::atoi(item.c_str()) > 0) out.push_back(std::atoi(item.c_str()));
    return out;
}

// The connection to the database `catalog` of a bench's own cluster.
inline db::ConnectionParts clusterParts(const testing::PostgresCluster& cluster, const std::string& catalog) {
    db::ConnectionParts parts;
    parts.server = cluster.dataSource();
    parts.catalog = catalog;
    parts.user = testing::PostgresCluster::user();
    return parts;
}

// A new empty folder named `prefix` and a random suffix.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

class TempAccountSet {
public:
    TempAccountSet() {
        dir_ = makeTempDir("qzbench");
        file_ = (dir_ / "QzData.mdb").string();
        qz::schema::createAccountSet(file_);
    }
    ~TempAccountSet() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAccountSet(const TempAccountSet&) = delete;
    TempAccountSet& operator=(const TempAccountSet&) = delete;

    const std::string& file() const { return file_; }

private:
    std::filesystem::path dir_;
    std::string file_;
};

// A server on a free port of 127.0.0.1 (of QZ_BENCH_PORTS when set) whose data folder holds account set "001"; `serverIni`
// is written as its QzServer.ini.
class BenchServer {
public:
    explicit BenchServer(const std::string& prefix, int loginFailureDelayMs = 0, const std::string& serverIni = "") {
        root_ = makeTempDir(prefix);
        // QZ_BENCH_LIMITS="PageCacheMB=16" tries a [Limits] key without another build.
        std::string ini = serverIni;
        if (const char* limits = std::getenv("QZ_BENCH_LIMITS"); limits && *limits)
            ini = "[Limits]\r\n" + std::string(limits) + "\r\n" + ini;
        if (!ini.empty()) std::ofstream(root_ / "QzServer.ini") << ini;
        server::ServerOptions o;
        o.serverDir = root_;
        o.dataDir = root_ / "data";
        o.listen = "127.0.0.1";
        o.port = std::uint16_t(qz::testing::listenPort());
        o.loginFailureDelayMs = loginFailureDelayMs;
        app_ = std::make_unique<server::ServerApp>(o);
        app_->prepareDataDir();
        std::filesystem::create_directories(o.dataDir / "001");
        file_ = o.dataDir / "001" / "QzData.mdb";
        std::filesystem::copy_file(o.dataDir / "QzData.mdb", file_);
        if (!app_->start()) throw std::runtime_error("the server could not listen");
    }
    ~BenchServer() {
        app_.reset();
        // QZ_BENCH_KEEP=1 leaves the filled set for a look in the shell.
        if (const char* keep = std::getenv("QZ_BENCH_KEEP"); keep && *keep == '1') {
            std::fprintf(stderr, "kept %s\n", root_.c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // A connection on "001", logged in as SYS.
    std::unique_ptr<wire::RemoteConnection> login() {
        auto c = std::make_unique<wire::RemoteConnection>();
        c->setHost("127.0.0.1");
        c->setPort(app_->port());
        c->open();
        if (c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger() != 0)
            throw std::runtime_error("ConnectAct failed");
        if (c->call("Login", {Value("sys"), Value("")}).result.asInteger() <= 0) throw std::runtime_error("Login failed");
        return c;
    }

    std::uint16_t port() const { return app_->port(); }
    server::ServerApp& app() { return *app_; }

    // The database file of "001", for reads and writes beside the server.
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path root_, file_;
    std::unique_ptr<server::ServerApp> app_;
};

}  // namespace qz::bench

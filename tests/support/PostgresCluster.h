// A throw-away PostgreSQL cluster: initdb in a temporary folder, listening on a free port of
// 127.0.0.1 only (and a socket in that folder), trust logins for the user "qz", stopped and removed
// at the end, also when the process dies without cleaning up. initdb and pg_ctl are taken from
// PATH or else from the newest /usr/lib/postgresql/<version>/bin. Run as root, the cluster runs as the user "postgres". When
// anything is missing, up() is false and why() says what.
//
// Shared by tests (shared(): one cluster per test process, started on first use, stopped at exit)
// and benches (a scoped object). A cluster is durable unless made throw-away: the tests' cluster
// skips the syncs (nothing in it must outlive a crash); a bench's keeps PostgreSQL's defaults
// (fsync, synchronous_commit and full_page_writes on), to be weighed against SQLite syncing every
// commit. The port is taken from QZ_BENCH_PORTS ("first-last") when it is set (FreePort.h).
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/FreePort.h"

namespace qz::testing {

class PostgresCluster {
public:
    enum class Durability { Durable, ThrowAway };

    // `settings`: more server settings, as "-c name=value" options.
    explicit PostgresCluster(std::string settings = "", Durability durability = Durability::Durable)
        : settings_(std::move(settings)), durability_(durability) {
        start();
    }
    ~PostgresCluster() {
        if (up_) run(pgCtl() + " -D " + data() + " -m immediate stop >/dev/null 2>&1");
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The cluster of this process, made on first use.
    static PostgresCluster& shared() {
        static PostgresCluster cluster("", Durability::ThrowAway);
        return cluster;
    }

    bool up() const { return up_; }
    const std::string& why() const { return why_; }
    const std::string& port() const { return port_; }
    static const char* user() { return "qz"; }
    // A connection string's Data Source for this cluster.
    std::string dataSource() const { return "127.0.0.1:" + port_; }
    // The folder holding the server binaries (psql, pg_dump beside initdb).
    const std::string& binDir() const { return bin_; }

    // psql running `statement` over TCP on loopback in the database `db`.
    std::vector<std::string> psql(const std::string& statement, const std::string& db = "postgres") const {
        return {program("psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", port_, "-U", user(),
                "-d", db, "-c", statement};
    }
    // Runs a statement through psql quietly; false when it failed.
    bool sql(const std::string& statement, const std::string& db = "postgres") const {
        std::string cmd;
        for (const auto& a : psql(statement, db)) cmd += shellQuoted(a) + " ";
        return std::system((cmd + ">/dev/null 2>&1").c_str()) == 0;
    }
    // A new empty database; false when it could not be made.
    bool createDatabase(const std::string& name) const { return sql("create database \"" + name + "\""); }

    std::string program(const std::string& name) const { return bin_.empty() ? name : bin_ + "/" + name; }

private:
    void start() {
        bin_ = findBinDir();
        if (bin_ == "-") {
            bin_.clear();
            why_ = "PostgreSQL server programs (initdb, pg_ctl) not found in PATH or /usr/lib/postgresql/*/bin; "
                   "scripts/install-deps.sh installs them";
            return;
        }
        char pattern[] = "/tmp/qzpg.XXXXXX";
        if (!::mkdtemp(pattern)) {
            why_ = "cannot make a temporary folder";
            return;
        }
        dir_ = pattern;
        if (::geteuid() == 0) {
            const passwd* pg = ::getpwnam("postgres");
            if (!pg) {
                why_ = "running as root and there is no user postgres to run the cluster";
                return;
            }
            as_ = "runuser -u postgres -- ";
            if (::chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
                why_ = "cannot hand the temporary folder to the user postgres";
                return;
            }
        }
        if (!run(program("initdb") + " -N -D " + data() + " -A trust -U " + user() +
                 " -E UTF8 --locale=C >" + (dir_ / "initdb.log").string() + " 2>&1")) {
            why_ = "initdb failed (see " + (dir_ / "initdb.log").string() + ")";
            return;
        }
        // A port taken by someone else between the probe and the start: try another.
        for (int attempt = 0; attempt < 3 && !up_; ++attempt) {
            port_ = std::to_string(freePort());
            const char* unsynced = durability_ == Durability::ThrowAway
                                       ? "-c fsync=off -c synchronous_commit=off -c full_page_writes=off "
                                       : "";
            up_ = run(pgCtl() + " -D " + data() + " -l " + (dir_ / "log").string() + " -w -t 60 -o \"-p " + port_ +
                      " -k " + dir_.string() + " -c listen_addresses=127.0.0.1 " + unsynced + settings_ + "\" "
                      "start >/dev/null 2>&1");
        }
        if (!up_) {
            why_ = "pg_ctl start failed (see " + (dir_ / "log").string() + ")";
            return;
        }
        watchOwner();
    }

    // A process that crashes or is killed never reaches the destructor: a watcher (holding none of
    // this process's files or sockets) stops the cluster and removes its folder once it is gone.
    void watchOwner() const {
        const std::string command = "while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 1; done; " +
                                    as_ + pgCtl() + " -D " + data() + " -m immediate stop >/dev/null 2>&1; rm -rf " +
                                    dir_.string();
        const pid_t child = ::fork();
        if (child != 0) {
            if (child > 0) ::waitpid(child, nullptr, 0);
            return;
        }
        // Between fork and exec only what is safe in a child of a threaded process.
        ::close_range(3, ~0U, 0);
        ::setsid();
        if (::fork() == 0) ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(0);
    }

    std::string data() const { return (dir_ / "db").string(); }
    std::string pgCtl() const { return program("pg_ctl"); }
    bool run(const std::string& command) const { return std::system((as_ + command).c_str()) == 0; }

    static std::string shellQuoted(const std::string& s) {
        std::string out = "'";
        for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }

    // "" when initdb is on PATH, else the newest /usr/lib/postgresql/<n>/bin holding it; "-": none.
    static std::string findBinDir() {
        if (std::system("command -v initdb >/dev/null 2>&1 && command -v pg_ctl >/dev/null 2>&1") == 0) return {};
        std::vector<std::pair<int, std::string>> found;
        std::error_code ec;
        for (const auto& de : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const auto bin = de.path() / "bin";
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl"))
                found.emplace_back(std::atoi(de.path().filename().c_str()), bin.string());
        }
        if (found.empty()) return "-";
        return std::max_element(found.begin(), found.end())->second;
    }

    std::filesystem::path dir_;
    std::string settings_, bin_, as_, port_, why_;
    Durability durability_;
    bool up_ = false;
};

}  // namespace qz::testing

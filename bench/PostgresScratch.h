// A throw-away PostgreSQL cluster for side-by-side figures, where pg_ctl is on the machine: made
// in a temporary folder, listening on a free port of 127.0.0.1 only, stopped and removed at the
// end. Run as root, it runs as the user "postgres". When anything is missing, up() is false and
// why() says what.
#pragma once

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace qz::bench {

class PostgresScratch {
public:
    PostgresScratch() {
        if (std::system("command -v pg_ctl >/dev/null 2>&1 && command -v psql >/dev/null 2>&1") != 0) {
            why_ = "pg_ctl or psql not found";
            return;
        }
        dir_ = makeTempDir("qzbench-pg");
        if (::geteuid() == 0) {
            const passwd* pg = ::getpwnam("postgres");
            if (!pg) {
                why_ = "running as root and no user postgres";
                return;
            }
            as_ = "runuser -u postgres -- ";
            if (::chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
                why_ = "cannot hand the folder to postgres";
                return;
            }
        }
        port_ = std::to_string(freePort());
        const std::string data = (dir_ / "db").string();
        if (!run("initdb -D " + data + " -A trust -U bench -E UTF8 >/dev/null 2>&1")) {
            why_ = "initdb failed";
            return;
        }
        if (!run("pg_ctl -D " + data + " -l " + (dir_ / "log").string() + " -w -o \"-p " + port_ + " -k " +
                 dir_.string() + " -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null 2>&1")) {
            why_ = "pg_ctl start failed";
            return;
        }
        up_ = true;
    }
    ~PostgresScratch() {
        if (up_) run("pg_ctl -D " + (dir_ / "db").string() + " -m immediate stop >/dev/null 2>&1");
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    PostgresScratch(const PostgresScratch&) = delete;
    PostgresScratch& operator=(const PostgresScratch&) = delete;

    bool up() const { return up_; }
    const std::string& why() const { return why_; }

    // psql running `statement` over TCP on loopback, as a client of the firm would connect.
    std::vector<std::string> psql(const std::string& statement) const {
        return {"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", port_, "-U", "bench", "-d",
                "postgres", "-c", statement};
    }
    // Runs a statement; false when it failed.
    bool sql(const std::string& statement) const {
        return runProgram(psql(statement)).exitCode == 0;
    }

private:
    bool run(const std::string& command) const { return std::system((as_ + command).c_str()) == 0; }

    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(fd);
        return ntohs(a.sin_port);
    }

    std::filesystem::path dir_;
    std::string as_, port_, why_;
    bool up_ = false;
};

}  // namespace qz::bench

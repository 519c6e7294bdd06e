// What the benchmarks stand on, each in a fresh folder under the system's temp folder that is
// removed at the end: an account set from the template schema, and a server in process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/RemoteConnection.h"
#include "server/ServerApp.h"
#include "server/schema/Template.h"

namespace qz::bench {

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

// A server on a free port of 127.0.0.1 whose data folder holds account set "001".
class BenchServer {
public:
    // `serverIni`: the text of QzServer.ini beside the server (its [Limits], say), when not empty.
    explicit BenchServer(const std::string& prefix, const std::string& serverIni = "") {
        root_ = makeTempDir(prefix);
        if (!serverIni.empty()) std::ofstream(root_ / "QzServer.ini") << serverIni;
        server::ServerOptions o;
        o.serverDir = root_;
        o.dataDir = root_ / "data";
        o.listen = "127.0.0.1";
        o.port = 0;
        o.loginFailureDelayMs = 0;
        app_ = std::make_unique<server::ServerApp>(o);
        app_->prepareDataDir();
        std::filesystem::create_directories(o.dataDir / "001");
        file_ = o.dataDir / "001" / "QzData.mdb";
        std::filesystem::copy_file(o.dataDir / "QzData.mdb", file_);
        if (!app_->start()) throw std::runtime_error("the server could not listen");
    }
    ~BenchServer() {
        app_.reset();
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
        if (c->call("ConnectAct", {Value(0), Value("001"), Value(""), Value(""), Value("")}).result.asInteger() != 0)
            throw std::runtime_error("ConnectAct failed");
        if (c->call("Login", {Value("sys"), Value("")}).result.asInteger() <= 0) throw std::runtime_error("Login failed");
        return c;
    }

    // The database file of "001", for reads and writes beside the server.
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path root_, file_;
    std::unique_ptr<server::ServerApp> app_;
};

}  // namespace qz::bench

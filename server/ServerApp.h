// The server without its window: options, the data folder, the transport and the objects.
// The program (window or headless) creates one, starts it and stops it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/ServerContext.h"

namespace qz::server {

class TransportServer;

struct ServerOptions {
    std::string listen = "0.0.0.0";
    std::uint16_t port = 211;
    std::filesystem::path serverDir;  // the executable's folder
    std::filesystem::path dataDir;    // default: serverDir / "data"
    bool headless = false;
    bool regServer = false;    // /REGSERVER
    bool unregServer = false;  // /UNREGSERVER
    bool automation = false;   // /AUTOMATION or /EMBEDDING
    int loginFailureDelayMs = 1000;
    std::string releasePublicKey;  // empty: the release key built into the programs
};

// Options from QzServer.ini [Server] (Listen, Port, DataDir) beside the executable, then the
// command line: --port N, --listen ADDR, --data DIR, --headless, and the switches /REGSERVER,
// /UNREGSERVER, /AUTOMATION, /EMBEDDING (also written with "-"). Throws std::invalid_argument
// with a usage text on a bad option.
ServerOptions parseServerOptions(const std::vector<std::string>& args, const std::filesystem::path& serverDir);

class ServerApp {
public:
    explicit ServerApp(ServerOptions options);
    ~ServerApp();

    // Creates the account list and the template in a data folder that lacks them, gives an older
    // list the sets' engines, repairs account-set folders a compaction left half-way and keeps
    // every set's folder and files to the server's user (logged); answers what it created.
    std::vector<std::string> prepareDataDir();
    // Started for a client (/AUTOMATION, /EMBEDDING): `ended` is called, on a connection's thread,
    // when the last client has gone, and the program ends. Set before start().
    void setOnLastClientGone(std::function<void()> ended);
    // Listens; false with the reason in the log when the port cannot be bound.
    bool start();
    void stop();
    std::uint16_t port() const;
    std::size_t connectionCount() const;

    ServerContext& context() { return *context_; }
    const ServerOptions& options() const { return options_; }

private:
    void repairAccountSets();

    ServerOptions options_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<TransportServer> transport_;
    std::function<void()> lastClientGone_;
};

}  // namespace qz::server

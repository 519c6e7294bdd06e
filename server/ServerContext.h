// What all server objects of one server process share: settings, the command log, and the
// account sets that connections hold open.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "server/CommandLog.h"
#include "server/TransportLimits.h"

namespace qz::server {

struct ServerSettings {
    std::filesystem::path serverDir;  // the executable's folder
    std::filesystem::path dataDir;    // data/ beside the executable unless set
    std::string databasePassword = "quorvent";
    int loginFailureDelayMs = 1000;  // grows with repeated failures of one connection
    TransportLimits transport;       // [Transport]
    std::filesystem::path backInfoIni() const { return serverDir / "BackInfo.ini"; }
    std::filesystem::path defaultBackupDir() const { return serverDir / "backup"; }
    std::filesystem::path accountListFile() const { return dataDir / "QzSys.mdb"; }
    std::filesystem::path templateFile() const { return dataDir / "QzData.mdb"; }
};

// An account set's number names its folder under the data folder: letters and digits only, so
// that no number can name a path outside it.
bool isPlainAccountNo(const std::string& accountNo);

class ServerContext {
public:
    explicit ServerContext(ServerSettings settings) : settings_(std::move(settings)) {}

    const ServerSettings& settings() const { return settings_; }
    CommandLog& log() { return log_; }

    // Connections that hold an account set's database open, by file.
    void holdOpen(const std::filesystem::path& file);
    void release(const std::filesystem::path& file);
    int openCount(const std::filesystem::path& file) const;

    // Serialises work that must see no other connection on a file (compaction, deletion): runs fn
    // while holding the registry, after checking that only `allowed` connections hold the file.
    template <class Fn>
    bool exclusively(const std::filesystem::path& file, int allowed, Fn&& fn) {
        std::lock_guard lock(mutex_);
        auto it = open_.find(key(file));
        int n = it == open_.end() ? 0 : it->second;
        if (n > allowed) return false;
        fn();
        return true;
    }

    // Failed logins by client host: the count so far (after this one); a success clears it.
    int loginFailed(const std::string& host);
    void loginSucceeded(const std::string& host);

private:
    static std::string key(const std::filesystem::path& file);
    std::map<std::string, int> failedLogins_;
    ServerSettings settings_;
    CommandLog log_;
    mutable std::mutex mutex_;
    std::map<std::string, int> open_;
};

}  // namespace qz::server

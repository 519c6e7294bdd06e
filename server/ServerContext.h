// What all server objects of one server process share: settings, the command log, and the
// account sets that connections hold open.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "server/CommandLog.h"

namespace qz::server {

struct ServerSettings {
    std::filesystem::path serverDir;  // the executable's folder
    std::filesystem::path dataDir;    // data/ beside the executable unless set
    std::string databasePassword = "quorvent";
    int loginFailureDelayMs = 1000;  // grows with repeated failures of one connection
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

    // Connections that hold an account set's database open, by file. holdOpen waits while the
    // file is held exclusively, and only then: connections to other files never wait for it.
    void holdOpen(const std::filesystem::path& file);
    void release(const std::filesystem::path& file);
    int openCount(const std::filesystem::path& file) const;
    // How many connections wait in holdOpen for the file (for tests).
    int waitingCount(const std::filesystem::path& file) const;

    // Work that must see no other connection on a file (compaction, deletion): runs fn after
    // checking that only `allowed` connections hold the file, and keeps new ones from opening it
    // until fn returns; false, without running fn, when more hold it. Work on other files goes on
    // meanwhile; two exclusive runs on one file take turns.
    template <class Fn>
    bool exclusively(const std::filesystem::path& file, int allowed, Fn&& fn) {
        const std::string k = key(file);
        if (!beginExclusive(k, allowed)) return false;
        struct End {
            ServerContext& context;
            const std::string& key;
            ~End() { context.endExclusive(key); }
        } end{*this, k};
        fn();
        return true;
    }

    // Failed logins by client host: the count so far (after this one); a success clears it.
    int loginFailed(const std::string& host);
    void loginSucceeded(const std::string& host);

private:
    static std::string key(const std::filesystem::path& file);
    bool beginExclusive(const std::string& key, int allowed);
    void endExclusive(const std::string& key);
    std::map<std::string, int> failedLogins_;
    ServerSettings settings_;
    CommandLog log_;
    mutable std::mutex mutex_;
    struct FileUse {
        int open = 0;     // connections holding the file
        int waiting = 0;  // connections waiting for an exclusive run to end
        bool exclusive = false;
    };
    mutable std::mutex filesMutex_;
    std::condition_variable filesChanged_;
    std::map<std::string, FileUse> files_;
};

}  // namespace qz::server

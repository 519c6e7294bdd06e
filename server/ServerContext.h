// What all server objects of one server process share: settings, the command log, and the
// account sets that connections hold open.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "server/CommandLog.h"
#include "server/SnapshotWatch.h"

namespace qz {
class IniFile;
}

namespace qz::server {

// What one connection's requests may hold and take (QzServer.ini [Limits]).
struct RequestLimits {
    // CursorsPerConnection: open cursors of one connection; beyond it the least recently used
    // closes and its next fetch fails.
    int cursorsPerConnection = 100;
    // CursorHoldSeconds: an open cursor holds a read snapshot, and no checkpoint empties the WAL
    // past it; after this time its rest is read into memory and the snapshot ends.
    std::chrono::milliseconds cursorHold{30'000};
    // CursorMemoryMB: rows one connection keeps in memory for cursors read to their end early;
    // a cursor whose rest does not fit closes with an error at the rows that did not fit.
    std::size_t cursorMemoryBytes = std::size_t(32) << 20;
    // StatementSeconds: a request's statements are interrupted after this time.
    std::chrono::milliseconds statementTime{120'000};
};

// Reads [Limits] over the defaults; a key absent or not positive keeps its default.
void readRequestLimits(const IniFile& ini, RequestLimits& limits);

struct ServerSettings {
    std::filesystem::path serverDir;  // the executable's folder
    std::filesystem::path dataDir;    // data/ beside the executable unless set
    std::string databasePassword = "quorvent";
    int loginFailureDelayMs = 1000;  // grows with repeated failures of one connection
    RequestLimits limits;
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
    explicit ServerContext(ServerSettings settings)
        : settings_(std::move(settings)),
          snapshots_(std::clamp(settings_.limits.cursorHold / 4, std::chrono::milliseconds(10),
                                std::chrono::milliseconds(5000))) {}

    const ServerSettings& settings() const { return settings_; }
    CommandLog& log() { return log_; }
    SnapshotWatch& snapshots() { return snapshots_; }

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
    SnapshotWatch snapshots_;  // last: its thread ends before the rest goes
};

}  // namespace qz::server

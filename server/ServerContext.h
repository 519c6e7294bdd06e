// What all server objects of one server process share: settings, the command log, the account
// sets that connections hold open, and the login delay.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/CommandLog.h"
#include "server/SetChecks.h"
#include "server/SnapshotWatch.h"
#include "server/TransportLimits.h"
#include "server/db/EngineErrors.h"

namespace qz {
class IniFile;
}
namespace qz::db {
class Database;
}

namespace qz::server {

class LinkPrompt;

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
    // ReadLogHoldMB: on SQLite how far the write-ahead log may grow under a read (every commit
    // meanwhile stays in the log until the read ends), never more than a quarter of the disk's
    // free space: a running statement is stopped there, an open cursor's rest is read into memory
    // at half of it. Room for a report of several seconds under many writers. Once the log's file
    // has passed half of it, a read that begins waits (briefly) until the log is emptied, so that
    // reads following one another hold the file within the half plus one read's growth.
    std::size_t readLogHoldBytes = std::size_t(256) << 20;
    // PageCacheMB: the page cache of each connection to an account set's file.
    std::size_t pageCacheBytes = std::size_t(64) << 20;
    // MemoryMapMB: how much of an account set's file a connection reads through a memory map, so
    // that a report over the whole ledger reads the system's file cache instead of copying every
    // page (0: none). The map takes address space, not memory.
    std::size_t memoryMapBytes = std::size_t(1024) << 20;
};

// Reads [Limits] over the defaults; a key absent or not positive keeps its default (MemoryMapMB
// 0 switches the map off).
void readRequestLimits(const IniFile& ini, RequestLimits& limits);
// Gives a connection to an account set's SQLite file its page cache and memory map (nothing on
// PostgreSQL, which keeps its own).
void sizeConnectionMemory(db::Database& db, const RequestLimits& limits);

struct ServerSettings {
    std::filesystem::path serverDir;  // the executable's folder
    std::filesystem::path dataDir;    // data/ beside the executable unless set
    std::string databasePassword = "quorvent";
    std::string linkScrambleKey = "qvz";  // [Connection] ScrambleKey: the key of the stored link password
    int loginFailureDelayMs = 1000;  // the step of the login delay (LoginThrottle)
    std::string releasePublicKey;    // the key a client release must be signed with (common/ReleaseKey.h)
    RequestLimits limits;
    TransportLimits transport;  // [Transport]
    std::filesystem::path backInfoIni() const { return serverDir / "BackInfo.ini"; }
    std::filesystem::path linkSettingsFile() const { return serverDir / "QzServer.ini"; }  // [Connection]
    std::filesystem::path defaultBackupDir() const { return serverDir / "backup"; }
    std::filesystem::path accountListFile() const { return dataDir / "QzSys.mdb"; }
    std::filesystem::path templateFile() const { return dataDir / "QzData.mdb"; }
};

// An account set's number names its folder under the data folder: letters and digits only, so
// that no number can name a path outside it.
bool isPlainAccountNo(const std::string& accountNo);

// Slows down password guessing. Failed logins are counted per client host and user code (a
// success clears only its own host and code) and per host over all codes (leaking one a minute,
// never cleared by a success). The third attempt on a code since its last success waits one
// delay step, each later one a step more, up to eight; once a host has more than ten failures in
// hand, each of its attempts waits a step per failure beyond ten (up to eight). A waiting attempt
// takes its turn after the host's previous one, so parallel connections of one host wait one
// after the other. An attempt whose turn lies more than sixteen steps ahead is not checked at
// all: it is not counted either.
//
// The wait is for wrong passwords. A right one waits for nothing that attempts still pending
// caused (parallel logins of one user), and at most one step for failures that happened.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit LoginThrottle(std::chrono::milliseconds step) : step_(step) {}

    // Counts the attempt as failed until succeeded() says otherwise, and answers when it may be
    // checked; nullopt when it is not to be checked (the host's queue is too long).
    std::optional<Clock::time_point> attempt(const std::string& host, const std::string& userCode,
                                             Clock::time_point now = Clock::now());
    void succeeded(const std::string& host, const std::string& userCode);
    // The attempt of attempt() turned out wrong: no longer pending, its failure stays counted.
    void failed(const std::string& host, const std::string& userCode);
    // When an attempt whose password was right may be answered: now, or one step later when the
    // code or the host has failed (not counting pending attempts) beyond its free failures.
    Clock::time_point rightPasswordTurn(const std::string& host, const std::string& userCode,
                                        Clock::time_point now = Clock::now());

    static constexpr int kFreeUserFailures = 2;
    static constexpr int kFreeHostFailures = 10;
    static constexpr int kMaxSteps = 8;
    static constexpr int kMaxQueueSteps = 16;
    // A wrong password of an attempt beyond the queue (checked all the same) is answered this many
    // steps later: fifty connections of one host then get fewer guesses checked than the queue gives.
    static constexpr int kBeyondQueueSteps = 64;
    static constexpr std::chrono::seconds kHostLeak{60};

private:
    struct Host {
        int failures = 0;             // over every code, pending attempts included
        Clock::time_point leakedAt;   // when failures last went down by the leak
        Clock::time_point nextTurn;   // the turn of the host's last waiting attempt
        Clock::time_point lastSeen;
        std::map<std::string, int> users;  // failures by lower-case code
        int pending = 0;                    // attempts not yet answered, counted in failures
        std::map<std::string, int> pendingUsers;
    };
    void endPending(Host& h, const std::string& code);
    void forgetIdleHosts(Clock::time_point now);

    std::chrono::milliseconds step_;
    std::mutex mutex_;
    std::map<std::string, Host> hosts_;
};

class ServerContext {
public:
    explicit ServerContext(ServerSettings settings)
        : settings_(std::move(settings)),
          loginThrottle_(std::chrono::milliseconds(settings_.loginFailureDelayMs)),
          snapshots_(std::clamp(settings_.limits.cursorHold / 4, std::chrono::milliseconds(10), kLogWatch)) {}

    // How often the open cursors' snapshots are weighed against their age and the log's growth.
    static constexpr std::chrono::milliseconds kLogWatch{200};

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

    LoginThrottle& loginThrottle() { return loginThrottle_; }

    // Runs an account set's upgrade checks once in this server (SetChecks), the set known by its
    // file and the state of its schema (schemaVersion; a file made anew, one whose schema changed,
    // or one held exclusively since, is checked again).
    void checkSetOnce(const std::filesystem::path& file, std::int64_t schemaVersion, const std::function<void()>& check);

    // Who answers when the database-server link does not open: the main window's operator;
    // none on a headless server (the log says what to set).
    LinkPrompt* linkPrompt() const { return linkPrompt_; }
    void setLinkPrompt(LinkPrompt* prompt) { linkPrompt_ = prompt; }

private:
    LinkPrompt* linkPrompt_ = nullptr;
    static std::string key(const std::filesystem::path& file);
    bool beginExclusive(const std::string& key, int allowed);
    void endExclusive(const std::string& key);
    ServerSettings settings_;
    LoginThrottle loginThrottle_;
    CommandLog log_;
    // The engines' own words behind the Chinese failures users read.
    db::EngineErrorLog engineLog_{[this](const std::string& line) { log_.note(line); }};
    mutable std::mutex mutex_;
    struct FileUse {
        int open = 0;     // connections holding the file
        int waiting = 0;  // connections waiting for an exclusive run to end
        bool exclusive = false;
    };
    mutable std::mutex filesMutex_;
    std::condition_variable filesChanged_;
    std::map<std::string, FileUse> files_;
    // The file's use once no exclusive run holds it; `lock` holds filesMutex_.
    FileUse& useAfterExclusive(std::unique_lock<std::mutex>& lock, const std::string& key);
    SetChecks setChecks_;
    SnapshotWatch snapshots_;  // last: its thread ends before the rest goes
};

}  // namespace qz::server

/*
 * Shares server-wide state between connections. It reads [Limits] into RequestLimits and sizes
 * each SQLite connection. It counts, per account-set file, the connections holding it, and an
 * exclusive run keeps new holders waiting on a condition variable. It keeps the login throttle's
 * per-host failure counts. attempt() records a returned attempt as a pending failure, failed() or
 * succeeded() must settle it later, and rightPasswordTurn() reads only settled counts.
 */
#include "server/ServerContext.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "common/IniFile.h"
#include "server/db/Database.h"

namespace qz::server {

// `positive` clamps at zero, so a missing, zero or negative key keeps its default. Values are
// truncated on conversion: CursorHoldSeconds=1.5 gives 1500 ms, PageCacheMB=0.5 gives 524288
// bytes.
void readRequestLimits(const IniFile& ini, RequestLimits& limits) {
    auto positive = [&](const char* key) { return std::max(0.0, ini.readFloat("Limits", key, 0)); };
    auto ms = [](double seconds) { return std::chrono::milliseconds(std::int64_t(seconds * 1000)); };
    if (int n = ini.readInteger("Limits", "CursorsPerConnection", 0); n > 0) limits.cursorsPerConnection = n;
    if (double s = positive("CursorHoldSeconds"); s > 0) limits.cursorHold = ms(s);
    if (double mb = positive("CursorMemoryMB"); mb > 0) limits.cursorMemoryBytes = std::size_t(mb * 1024 * 1024);
    if (double s = positive("StatementSeconds"); s > 0) limits.statementTime = ms(s);
    auto bytes = [](double mb) { return std::size_t(mb * 1024 * 1024); };
    if (double mb = positive("ReadLogHoldMB"); mb > 0) limits.readLogHoldBytes = bytes(mb);
    if (double mb = positive("PageCacheMB"); mb > 0) limits.pageCacheBytes = bytes(mb);
    // The default of -1 lets only an absent or negative key keep the default, while 0 is taken and
    // turns the map off.
    if (double mb = ini.readFloat("Limits", "MemoryMapMB", -1); mb >= 0) limits.memoryMapBytes = bytes(mb);
}

void sizeConnectionMemory(db::Database& db, const RequestLimits& limits) {
    if (db.onPostgres()) return;
    // SQLite reads a negative cache_size as KiB, hence the shift by 10: 64 MB gives
    // cache_size=-65536. The floor of 1 keeps a tiny setting from becoming zero.
    db.executeNative("PRAGMA cache_size=-" + std::to_string(std::max<std::size_t>(limits.pageCacheBytes >> 10, 1)) +
                     ";PRAGMA mmap_size=" + std::to_string(limits.memoryMapBytes));
}

bool isPlainAccountNo(const std::string& no) {
    if (no.empty() || no.size() > 50) return false;
    // Read as unsigned char because isalnum is undefined for negative values other than EOF.
    for (unsigned char c : no)
        if (!std::isalnum(c)) return false;
    return true;
}

std::string ServerContext::key(const std::filesystem::path& file) {
    std::error_code ec;
    // Symlinks and relative spellings resolve to one name, so every spelling of a file shares one
    // FileUse. If canonicalizing fails, the path is only normalized lexically.
    auto p = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file : p).lexically_normal().string();
}

ServerContext::FileUse& ServerContext::useAfterExclusive(std::unique_lock<std::mutex>& lock, const std::string& k) {
    // The reference survives the wait: map nodes do not move, and `waiting` keeps release and
    // endExclusive from erasing the entry meanwhile.
    FileUse& use = files_[k];
    if (use.exclusive) {
        ++use.waiting;
        filesChanged_.wait(lock, [&] { return !use.exclusive; });
        --use.waiting;
    }
    return use;
}

void ServerContext::holdOpen(const std::filesystem::path& file) {
    const std::string k = key(file);
    std::unique_lock lock(filesMutex_);
    FileUse& use = useAfterExclusive(lock, k);
    ++use.open;
}

void ServerContext::release(const std::filesystem::path& file) {
    const std::string k = key(file);
    std::lock_guard lock(filesMutex_);
    auto it = files_.find(k);
    if (it == files_.end()) return;
    if (it->second.open > 0) --it->second.open;
    if (it->second.open == 0 && it->second.waiting == 0 && !it->second.exclusive) files_.erase(it);
}

bool ServerContext::beginExclusive(const std::string& k, int allowed) {
    std::unique_lock lock(filesMutex_);
    FileUse& use = useAfterExclusive(lock, k);
    // Holders are not waited for: more than `allowed` open refuses at once, e.g. two holders with
    // allowed 1. Only another exclusive run on the key is waited for.
    if (use.open > allowed) return false;
    use.exclusive = true;
    return true;
}

void ServerContext::endExclusive(const std::string& k) {
    {
        std::lock_guard lock(filesMutex_);
        auto it = files_.find(k);
        if (it == files_.end()) return;
        it->second.exclusive = false;
        if (it->second.open == 0 && it->second.waiting == 0) files_.erase(it);
    }
    // Notified after unlocking, this wakes holdOpen waiters and any queued exclusive run.
    // Forgetting the checks makes the next opening run them again.
    filesChanged_.notify_all();
    setChecks_.forget(k);
}

void ServerContext::checkSetOnce(const std::filesystem::path& file, std::int64_t schemaVersion, const std::function<void()>& check) {
    std::string k = key(file) + "|" + std::to_string(schemaVersion);
    struct stat st {};
    // When stat fails, the key holds only the name and schema version.
    if (::stat(file.c_str(), &st) == 0) k += ":" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    // The file's identity follows its name: a set made anew under the name is checked again.
    setChecks_.once(k, check);
}

namespace {

std::string lowerCode(const std::string& code) {
    std::string out = code;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

constexpr std::size_t kMaxHosts = 10000;
constexpr std::size_t kMaxCodesPerHost = 1000;  // beyond it the host's own count still holds
constexpr std::chrono::hours kHostForgotten{1};

}  // namespace

std::optional<LoginThrottle::Clock::time_point> LoginThrottle::attempt(const std::string& host,
                                                                       const std::string& userCode,
                                                                       Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (hosts_.size() >= kMaxHosts) forgetIdleHosts(now);
    Host& h = hosts_[host];
    // A host without failures starts its leak clock now, so idle time before a failure leaks
    // nothing.
    if (h.failures == 0) h.leakedAt = now;
    const auto leaked = (now - h.leakedAt) / kHostLeak;
    if (leaked > 0) {
        h.failures = std::max(0, h.failures - int(std::min<long long>(leaked, h.failures)));
        // Only whole minutes leak, and leakedAt moves by exactly them: 5 failures after 150 s
        // become 3, with 30 s carried forward.
        h.leakedAt += kHostLeak * leaked;
    }
    h.lastSeen = now;
    if (h.users.size() >= kMaxCodesPerHost) h.users.clear();
    const std::string code = lowerCode(userCode);
    const int userFailures = h.users[code] + 1;
    // The third failure on a code gives 3-2 = 1 step. A host with 12 failures gives 13-10 = 3. The
    // larger wins, capped at 8.
    const int steps = std::min(kMaxSteps, std::max({0, userFailures - kFreeUserFailures, h.failures + 1 - kFreeHostFailures}));
    const Clock::time_point turn = std::max(now, h.nextTurn) + step_ * steps;
    // With a 1 s step and the host's last turn 15 s ahead, two steps put the turn 17 s away,
    // beyond 16. So nullopt returns before any counter changes.
    if (steps > 0 && step_.count() > 0 && turn - now > step_ * kMaxQueueSteps) return std::nullopt;  // not counted
    h.users[code] = userFailures;
    ++h.failures;
    ++h.pending;
    ++h.pendingUsers[code];
    if (steps == 0 || step_.count() <= 0) return now;
    h.nextTurn = turn;
    return turn;
}

void LoginThrottle::endPending(Host& h, const std::string& code) {
    if (h.pending > 0) --h.pending;
    auto it = h.pendingUsers.find(code);
    if (it != h.pendingUsers.end() && --it->second <= 0) h.pendingUsers.erase(it);
}

void LoginThrottle::failed(const std::string& host, const std::string& userCode) {
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(host);
    if (it != hosts_.end()) endPending(it->second, lowerCode(userCode));
}

LoginThrottle::Clock::time_point LoginThrottle::rightPasswordTurn(const std::string& host, const std::string& userCode,
                                                                  Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(host);
    if (it == hosts_.end() || step_.count() <= 0) return now;
    const Host& h = it->second;
    const std::string code = lowerCode(userCode);
    auto count = [](const std::map<std::string, int>& m, const std::string& k) {
        auto at = m.find(k);
        return at == m.end() ? 0 : at->second;
    };
    // Pending attempts, this one included, are left out. Three counted on the code with this one
    // pending leaves 2 settled, not beyond the free 2, so the answer is now.
    const int userFailed = count(h.users, code) - count(h.pendingUsers, code);
    const int hostFailed = h.failures - h.pending;
    return userFailed > kFreeUserFailures || hostFailed > kFreeHostFailures ? now + step_ : now;
}

void LoginThrottle::succeeded(const std::string& host, const std::string& userCode) {
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(host);
    if (it == hosts_.end()) return;
    const std::string code = lowerCode(userCode);
    endPending(it->second, code);
    it->second.users.erase(code);
    // Only this attempt's count is taken back; other codes' failures on the host stay.
    if (it->second.failures > 0) --it->second.failures;  // this attempt was counted as failed
}

void LoginThrottle::forgetIdleHosts(Clock::time_point now) {
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        if (now - it->second.lastSeen > kHostForgotten && it->second.nextTurn < now) it = hosts_.erase(it);
        else ++it;
    }
    if (hosts_.size() < kMaxHosts) return;
    // Still full: forget the hosts with the fewest failures and no waiting attempt, never all of
    // them, so that a slowed host cannot be wiped by attempts from many others.
    std::vector<std::pair<int, std::string>> byFailures;
    for (const auto& [name, h] : hosts_)
        if (h.nextTurn < now) byFailures.emplace_back(h.failures, name);
    std::sort(byFailures.begin(), byFailures.end());
    // Pruning stops at 9000 hosts to leave room before the next pass. Equal failure counts fall in
    // name order.
    const std::size_t keep = kMaxHosts * 9 / 10;
    for (const auto& [failures, name] : byFailures) {
        if (hosts_.size() <= keep) break;
        hosts_.erase(name);
    }
}

int ServerContext::openCount(const std::filesystem::path& file) const {
    const std::string k = key(file);
    std::lock_guard lock(filesMutex_);
    auto it = files_.find(k);
    return it == files_.end() ? 0 : it->second.open;
}

int ServerContext::waitingCount(const std::filesystem::path& file) const {
    const std::string k = key(file);
    std::lock_guard lock(filesMutex_);
    auto it = files_.find(k);
    return it == files_.end() ? 0 : it->second.waiting;
}

}  // namespace qz::server

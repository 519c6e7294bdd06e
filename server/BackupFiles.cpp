/*
 * Lets only one backup of an account-set file run at a time, and prunes an account's old backup
 * files down to a count. takeBackupTurn waits until no turn holds the same path, then records it
 * in a process-wide set guarded by one mutex; destroying the returned BackupTurn removes the path
 * and wakes the waiters. pruneBackups keeps the backup just written plus the newest of the rest by
 * write time.
 */
#include "server/BackupFiles.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace qz::server {

namespace {

std::mutex turnsLock;
std::condition_variable turnEnded;
// A function-local static is built on first use, so no order of static initialization matters.
std::set<std::string>& runningBackups() {
    static std::set<std::string> sets;
    return sets;
}

bool isBackupOf(const std::string& name, const std::string& accountNo) {
    // "<14 digits>_<accountNo>_备份数据.txt" or "..._备份数据_2.txt" style names of one second.
    const std::string mark = "_" + accountNo + "_";
    // For account "A01" a name must hold "_A01_" at offset 14, digits in its first 14 characters
    // and "备份数据" anywhere.
    if (name.size() < 14 + mark.size() || name.compare(14, mark.size(), mark) != 0) return false;
    return std::all_of(name.begin(), name.begin() + 14, [](char c) { return c >= '0' && c <= '9'; }) &&
           name.find("备份数据") != std::string::npos;
}

}  // namespace

// Waiters are notified after the lock is released, so they can take it at once.
BackupTurn::~BackupTurn() {
    {
        std::lock_guard lock(turnsLock);
        runningBackups().erase(key_);
    }
    turnEnded.notify_all();
}

std::unique_ptr<BackupTurn> takeBackupTurn(const std::filesystem::path& accountSetFile) {
    // The path is normalized only lexically: "a/./b" and "a/b" share a turn, but links are not
    // resolved.
    const std::string key = accountSetFile.lexically_normal().string();
    std::unique_lock lock(turnsLock);
    turnEnded.wait(lock, [&] { return !runningBackups().count(key); });
    runningBackups().insert(key);
    return std::make_unique<BackupTurn>(key);
}

int pruneBackups(const std::filesystem::path& dir, const std::string& accountNo, int keep,
                 const std::filesystem::path& newest) {
    // A keep below 1 removes nothing.
    if (keep < 1) return 0;
    std::vector<std::filesystem::path> backups;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && isBackupOf(entry.path().filename().string(), accountNo))
            backups.push_back(entry.path());
    // The backup just written is the newest, whatever the clock's grain says.
    if (!newest.empty() && --keep == 0) {
        int removed = 0;
        for (const auto& p : backups)
            if (p != newest && std::filesystem::remove(p, ec)) ++removed;
        return removed;
    }
    // The newest is dropped from the candidates so it is never removed.
    std::erase(backups, newest);
    if (int(backups.size()) <= keep) return 0;
    // Newest first by the time they were written, then by name (a file named for a later second
    // than it was written in is not kept for its name).
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> byTime;
    // A file whose time cannot be read gets the earliest time, sorts last and is removed first.
    for (const auto& p : backups) byTime.emplace_back(std::filesystem::last_write_time(p, ec), p);
    std::sort(byTime.begin(), byTime.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.filename() > b.second.filename();
    });
    for (std::size_t i = 0; i < byTime.size(); ++i) backups[i] = byTime[i].second;
    int removed = 0;
    // With keep 3 and a newest given, keep is 2 here, so all but the two latest of the rest are
    // removed.
    for (std::size_t i = std::size_t(keep); i < backups.size(); ++i)
        if (std::filesystem::remove(backups[i], ec)) ++removed;
    return removed;
}

}  // namespace qz::server

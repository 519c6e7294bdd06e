// The backups of the account sets in the backup folder: one backup of a set at a time, and only
// the newest few of each set kept. A backup holds every table (the password hashes too), so its
// file is readable by the server's user only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace qz::server {

inline constexpr unsigned kBackupFileMode = 0600;
inline constexpr int kDefaultBackupsKept = 30;

// Held while a backup of one set runs.
class BackupTurn {
public:
    explicit BackupTurn(std::string key) : key_(std::move(key)) {}
    ~BackupTurn();
    BackupTurn(const BackupTurn&) = delete;
    BackupTurn& operator=(const BackupTurn&) = delete;

private:
    std::string key_;
};
// Waits while another backup of that set runs.
std::unique_ptr<BackupTurn> takeBackupTurn(const std::filesystem::path& accountSetFile);

// The name every backup of the set starts with after its time stamp: "_<accountNo>_备份数据".
// Keeps the newest `keep` backups of the set in `dir` (by the time they were written) and removes
// the older ones; answers how many went. keep < 1 keeps every backup. `newest`, the backup just
// written, is kept first.
int pruneBackups(const std::filesystem::path& dir, const std::string& accountNo, int keep,
                 const std::filesystem::path& newest = {});

}  // namespace qz::server

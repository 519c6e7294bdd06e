#include "server/ServerContext.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "common/IniFile.h"

namespace qz::server {

void readRequestLimits(const IniFile& ini, RequestLimits& limits) {
    auto positive = [&](const char* key) { return std::max(0.0, ini.readFloat("Limits", key, 0)); };
    auto ms = [](double seconds) { return std::chrono::milliseconds(std::int64_t(seconds * 1000)); };
    if (int n = ini.readInteger("Limits", "CursorsPerConnection", 0); n > 0) limits.cursorsPerConnection = n;
    if (double s = positive("CursorHoldSeconds"); s > 0) limits.cursorHold = ms(s);
    if (double mb = positive("CursorMemoryMB"); mb > 0) limits.cursorMemoryBytes = std::size_t(mb * 1024 * 1024);
    if (double s = positive("StatementSeconds"); s > 0) limits.statementTime = ms(s);
}

bool isPlainAccountNo(const std::string& no) {
    if (no.empty() || no.size() > 50) return false;
    for (unsigned char c : no)
        if (!std::isalnum(c)) return false;
    return true;
}

std::string ServerContext::key(const std::filesystem::path& file) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file : p).lexically_normal().string();
}

void ServerContext::holdOpen(const std::filesystem::path& file) {
    const std::string k = key(file);
    std::unique_lock lock(filesMutex_);
    FileUse& use = files_[k];
    if (use.exclusive) {
        ++use.waiting;
        filesChanged_.wait(lock, [&] { return !use.exclusive; });
        --use.waiting;
    }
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
    FileUse& use = files_[k];
    if (use.exclusive) {
        ++use.waiting;
        filesChanged_.wait(lock, [&] { return !use.exclusive; });
        --use.waiting;
    }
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
    filesChanged_.notify_all();
}

int ServerContext::loginFailed(const std::string& host) {
    std::lock_guard lock(mutex_);
    if (failedLogins_.size() > 10000) failedLogins_.clear();
    return ++failedLogins_[host];
}

void ServerContext::loginSucceeded(const std::string& host) {
    std::lock_guard lock(mutex_);
    failedLogins_.erase(host);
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

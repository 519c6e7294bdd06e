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
    std::lock_guard lock(mutex_);
    ++open_[key(file)];
}

void ServerContext::release(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(key(file));
    if (it != open_.end() && --it->second <= 0) open_.erase(it);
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
    std::lock_guard lock(mutex_);
    auto it = open_.find(key(file));
    return it == open_.end() ? 0 : it->second;
}

}  // namespace qz::server

#include "server/ServerContext.h"

#include <cctype>

namespace qz::server {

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

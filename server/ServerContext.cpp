#include "server/ServerContext.h"

#include <algorithm>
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
    if (h.failures == 0) h.leakedAt = now;
    const auto leaked = (now - h.leakedAt) / kHostLeak;
    if (leaked > 0) {
        h.failures = std::max(0, h.failures - int(std::min<long long>(leaked, h.failures)));
        h.leakedAt += kHostLeak * leaked;
    }
    h.lastSeen = now;
    if (h.users.size() >= kMaxCodesPerHost) h.users.clear();
    const int userFailures = ++h.users[lowerCode(userCode)];
    ++h.failures;
    const int steps = std::min(kMaxSteps, std::max({0, userFailures - kFreeUserFailures, h.failures - kFreeHostFailures}));
    if (steps == 0 || step_.count() <= 0) return now;
    const Clock::time_point turn = std::max(now, h.nextTurn) + step_ * steps;
    if (turn - now > step_ * kMaxQueueSteps) return std::nullopt;
    h.nextTurn = turn;
    return turn;
}

void LoginThrottle::succeeded(const std::string& host, const std::string& userCode) {
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(host);
    if (it == hosts_.end()) return;
    it->second.users.erase(lowerCode(userCode));
    if (it->second.failures > 0) --it->second.failures;  // this attempt was counted as failed
}

void LoginThrottle::forgetIdleHosts(Clock::time_point now) {
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        if (now - it->second.lastSeen > kHostForgotten && it->second.nextTurn < now) it = hosts_.erase(it);
        else ++it;
    }
    if (hosts_.size() >= kMaxHosts) hosts_.clear();
}

int ServerContext::openCount(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    auto it = open_.find(key(file));
    return it == open_.end() ? 0 : it->second;
}

}  // namespace qz::server

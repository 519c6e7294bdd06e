#include "server/CommandLog.h"

namespace qz::server {

namespace {

// Cuts UTF-8 text to at most n characters.
void cutToChars(std::string& s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n) {
                s.resize(i);
                return;
            }
            ++chars;
        }
    }
}

bool containsSetIgnoringCase(std::string_view s) {
    for (std::size_t i = 0; i + 3 <= s.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (up(s[i]) == 'S' && up(s[i + 1]) == 'E' && up(s[i + 2]) == 'T') return true;
    }
    return false;
}

}  // namespace

bool CommandLog::isRefused(std::string_view t) {
    if (t.size() < 6) return false;
    static constexpr std::string_view kUpdate = "UPDATE";
    for (std::size_t i = 0; i < 6; ++i) {
        char c = t[i];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c != kUpdate[i]) return false;
    }
    return !containsSetIgnoringCase(t);
}

bool CommandLog::check(std::string_view commandText) {
    const bool refused = isRefused(commandText);
    add(refused ? "Not Execute: " + std::string(commandText) : std::string(commandText));
    return !refused;
}

void CommandLog::note(std::string_view line) { add(std::string(line)); }

void CommandLog::add(std::string line) {
    // The listener runs under the lock too, so that it sees the steps in their order.
    std::lock_guard lock(mutex_);
    std::string next = line + "\r\n\r\n" + text_;
    cutToChars(next, kMaxChars);
    text_ = std::move(next);
    if (listener_) listener_(text_, line);
}

std::string CommandLog::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void CommandLog::clear() {
    std::lock_guard lock(mutex_);
    text_.clear();
}

void CommandLog::setListener(std::function<void(const std::string&, const std::string&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

}  // namespace qz::server

#include "server/CommandLog.h"

namespace qz::server {

namespace {

constexpr std::string_view kSeparator = "\r\n\r\n";

bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += startsCharacter(c);
    return n;
}

// Cuts UTF-8 text to at most n characters.
void cutToChars(std::string& s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (startsCharacter(s[i])) {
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
    // A line longer than the whole text is kept cut; the listener still gets all of it.
    std::string whole;
    if (line.size() > kMaxChars && charCount(line) > kMaxChars) {
        whole = line;
        cutToChars(line, kMaxChars);
    }
    const std::size_t chars = charCount(line) + kSeparator.size();

    // The listener runs under the lock too, so that it sees the steps in their order.
    std::lock_guard lock(mutex_);
    chars_ += chars;
    lines_.push_front({std::move(line), chars});
    // The oldest line goes once the newer ones fill the text without it.
    while (lines_.size() > 1 && chars_ - lines_.back().chars >= kMaxChars) {
        chars_ -= lines_.back().chars;
        lines_.pop_back();
    }
    if (listener_) listener_(whole.empty() ? lines_.front().text : whole);
}

std::string CommandLog::text() const {
    std::lock_guard lock(mutex_);
    std::string text;
    std::size_t bytes = 0;
    for (const Line& l : lines_) bytes += l.text.size() + kSeparator.size();
    text.reserve(bytes);
    for (const Line& l : lines_) {
        text += l.text;
        text += kSeparator;
    }
    cutToChars(text, kMaxChars);
    return text;
}

void CommandLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    chars_ = 0;
}

void CommandLog::setListener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

}  // namespace qz::server

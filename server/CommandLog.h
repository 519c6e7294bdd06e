// The log of every statement the server runs, newest first, cut to 10,240 characters, and the
// guard that refuses an UPDATE without SET. Shared by all connections: each log step is one
// indivisible step, so lines of different connections never interleave.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace qz::server {

class CommandLog {
public:
    static constexpr std::size_t kMaxChars = 10240;

    // Checks and logs one command: true when it may run. A refused command is logged with the
    // prefix "Not Execute: ".
    bool check(std::string_view commandText);

    // Logs a line that is not a command (refused frames, failed logins).
    void note(std::string_view line);

    std::string text() const;  // newest first, at most kMaxChars characters
    void clear();

    // Called after every step, under the log's lock, with the whole text and the new line; runs on
    // the connection's thread and must only hand the text over (the main window shows it).
    void setListener(std::function<void(const std::string& text, const std::string& line)> listener);

    static bool isRefused(std::string_view commandText);

private:
    void add(std::string line);
    mutable std::mutex mutex_;
    std::string text_;
    std::function<void(const std::string&, const std::string&)> listener_;
};

}  // namespace qz::server

// The log of every statement the server runs, newest first, cut to 10,240 characters, and the
// guard that refuses an UPDATE without SET. Shared by all connections: each log step is one
// indivisible step, so lines of different connections never interleave. A step only keeps its
// line; the text is composed when someone reads it.
#pragma once

#include <deque>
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

    // Each line followed by a blank line, newest first, at most kMaxChars characters.
    std::string text() const;
    void clear();

    // Called after every step, under the log's lock, with the new line; runs on the connection's
    // thread and must only hand the line over (to the main window, or to standard error's writer).
    void setListener(std::function<void(const std::string& line)> listener);

    static bool isRefused(std::string_view commandText);

private:
    struct Line {
        std::string text;   // at most kMaxChars characters
        std::size_t chars;  // characters of the text and its separator
    };

    void add(std::string line);

    mutable std::mutex mutex_;
    std::deque<Line> lines_;  // newest first; only the lines the text can still show
    std::size_t chars_ = 0;   // sum of the lines' chars
    std::function<void(const std::string&)> listener_;
};

}  // namespace qz::server

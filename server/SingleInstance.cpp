/*
 * Finds other processes running this executable, by reading each /proc/<pid>/exe link, and ends
 * them. All copies get SIGTERM first. Each is then polled for up to `grace`, and one still running
 * gets SIGKILL and a second wait. Each copy's outcome is reported with its pid, whether it ended,
 * and any error text. Nothing is done when the executable sits directly in /usr/bin or
 * /usr/local/bin.
 */
#include "server/SingleInstance.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace qz::server {

namespace {

// Linux appends this to the exe link when the running file was removed or replaced. Stripping it
// lets a copy started before a replacement still match.
constexpr std::string_view kDeleted = " (deleted)";

bool sameExecutable(pid_t pid, const std::filesystem::path& executable) {
    const auto exe = processExecutable(pid);
    // An unreadable link, from a gone process or no permission, counts as not the same.
    return !exe.empty() && exe == executable;
}

// Waits until the process no longer runs the executable (ended, a zombie, or its id reused).
bool waitForEnd(pid_t pid, const std::filesystem::path& executable, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (sameExecutable(pid, executable)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

std::filesystem::path processExecutable(pid_t pid) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) return {};
    std::string text = target.string();
    // Strips the suffix only when something precedes it.
    if (text.size() > kDeleted.size() && text.ends_with(kDeleted)) text.resize(text.size() - kDeleted.size());
    return text;
}

bool runsFromSystemFolder(const std::filesystem::path& executable) {
    const auto folder = executable.parent_path();
    return folder == "/usr/bin" || folder == "/usr/local/bin";
}

std::vector<pid_t> otherCopies(const std::filesystem::path& executable) {
    std::vector<pid_t> found;
    const pid_t self = ::getpid();
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only all-digit entries under /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid != self && sameExecutable(pid, executable)) found.push_back(pid);
    }
    return found;
}

std::vector<EndedCopy> endOtherCopies(const std::filesystem::path& executable, std::chrono::milliseconds grace) {
    std::vector<EndedCopy> outcome;
    if (runsFromSystemFolder(executable)) return outcome;
    const std::vector<pid_t> copies = otherCopies(executable);
    // Ask all first, so that they stop side by side.
    for (pid_t pid : copies) {
        EndedCopy e{pid, false, {}};
        // A copy that could not be signalled keeps the error and is not waited for.
        if (::kill(pid, SIGTERM) != 0) e.error = std::strerror(errno);
        outcome.push_back(e);
    }
    for (EndedCopy& e : outcome) {
        if (!e.error.empty()) continue;
        if (waitForEnd(e.pid, executable, grace)) {
            e.ended = true;
            continue;
        }
        if (::kill(e.pid, SIGKILL) != 0) {
            e.error = std::strerror(errno);
            continue;
        }
        // The waits run one copy after another, so one slow copy delays checking the rest.
        e.ended = waitForEnd(e.pid, executable, grace);
        if (!e.ended) e.error = "still running";
    }
    return outcome;
}

}  // namespace qz::server

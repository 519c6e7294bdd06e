// One copy per executable: a starting server ends the other running copies of its own executable
// file, unless it runs from the system folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace qz::server {

// The executable a process runs, as /proc/<pid>/exe names it (a replaced file keeps its path);
// empty when the process is gone or not ours to see.
std::filesystem::path processExecutable(pid_t pid);

// True for /usr/bin and /usr/local/bin.
bool runsFromSystemFolder(const std::filesystem::path& executable);

// Other processes running the same executable file (paths compared as texts, with case).
std::vector<pid_t> otherCopies(const std::filesystem::path& executable);

struct EndedCopy {
    pid_t pid = 0;
    bool ended = false;
    std::string error;  // why a copy that could not be ended keeps running
};

// Asks each other copy to stop (SIGTERM) and kills one that has not ended after the grace time.
// Nothing when the executable lies in the system folder.
std::vector<EndedCopy> endOtherCopies(const std::filesystem::path& executable,
                                      std::chrono::milliseconds grace = std::chrono::seconds(5));

}  // namespace qz::server

// Reads of one database file in this process wait here while its write-ahead log is emptied.
// SQLite starts its log again from the beginning only at a moment when no reader is in it, so
// reads that follow one another without a pause (report after report, lists opened in turn) keep
// every commit in the log for as long as they go on, whatever bounds each of them. Once the log
// has passed its threshold, a read about to begin waits until a checkpoint has truncated the log,
// which succeeds as soon as the reads already in it have ended: a statement ends within how far
// the log may grow under it, and an open list reads its rest ahead while reads wait here. The
// waiting reads try the checkpoint one at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace qz::db {

class LogGate {
public:
    using Clock = std::chrono::steady_clock;
    // How often a waiting read tries the checkpoint.
    static constexpr std::chrono::milliseconds kRetry{10};
    // A log that has not grown for this long costs the writers nothing more: the read goes in.
    static constexpr std::chrono::milliseconds kStill{500};
    // The longest a read waits, whatever holds the log (a reader of another process).
    static constexpr std::chrono::seconds kPatience{10};

    // Returns when a read may begin: at once while the log is within `threshold` (0: no bound);
    // else once `truncate` (a checkpoint that empties the log; false while readers are still in
    // it) has succeeded or the log is found within the threshold again, once the log has stopped
    // growing, or after kPatience.
    void pass(std::uintmax_t threshold, const std::function<std::uintmax_t()>& logSize,
              const std::function<bool()>& truncate);
    // Reads wait for the log to be emptied: open lists should give up their snapshots.
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    std::atomic<bool> closed_ = false;  // written under mutex_
    bool truncating_ = false;  // a waiting read is trying the checkpoint
};

}  // namespace qz::db

/*
 * Holds reads back while a database's write-ahead log is over its threshold. The first read to see
 * the log too large closes the gate. Waiting reads take turns calling truncate with the lock
 * released, and the rest sleep on the condition variable. Waiting ends when the log shrinks,
 * truncate succeeds, the log stops growing for kStill, or kPatience passes.
 */
#include "server/db/LogGate.h"

namespace qz::db {

void LogGate::pass(std::uintmax_t threshold, const std::function<std::uintmax_t()>& logSize,
                   const std::function<bool()>& truncate) {
    if (threshold == 0) return;
    // The common case, a log within its bound, passes without the lock: reads do not queue here.
    if (!closed_ && logSize() <= threshold) return;
    std::unique_lock lock(mutex_);
    if (!closed_) {
        // Checked again under the lock, since another read may have reopened the gate meanwhile.
        if (logSize() <= threshold) return;
        closed_ = true;
    }
    const auto start = Clock::now();
    auto grew = start;
    std::uintmax_t last = logSize();
    while (closed_) {
        const std::uintmax_t size = logSize();
        const auto now = Clock::now();
        if (size <= threshold) {  // a writer's checkpoint emptied it
            closed_ = false;
            break;
        }
        if (size != last) {
            last = size;
            grew = now;
        }
        // Returning here lets this read in while the gate stays closed for the others.
        if (now - grew >= kStill || now - start >= kPatience) return;
        if (truncating_) {
            opened_.wait_for(lock, kRetry);
            continue;
        }
        truncating_ = true;
        // The lock is released during truncate so others can wait; truncating_ keeps it to one
        // caller.
        lock.unlock();
        bool done = false;
        try {
            done = truncate();
        } catch (...) {
        }
        lock.lock();
        truncating_ = false;
        if (done) {
            closed_ = false;
            break;
        }
        opened_.wait_for(lock, kRetry);
    }
    opened_.notify_all();
}

bool LogGate::closed() const { return closed_; }

}  // namespace qz::db

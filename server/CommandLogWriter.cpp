/*
 * post appends lines to one string queue under the mutex and wakes the thread. run swaps the whole
 * queue out, writes it with the lock released, and then records how many posts that batch covered,
 * so flush can wait for its own count. Dropped lines are written as a note ahead of the next
 * accepted line, or at stop.
 */
#include "server/CommandLogWriter.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace qz::server {

CommandLogWriter::CommandLogWriter(int fd, std::size_t maxQueuedBytes)
    : fd_(fd), maxQueuedBytes_(maxQueuedBytes), thread_([this] { run(); }) {}

CommandLogWriter::~CommandLogWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void CommandLogWriter::post(std::string_view line) {
    {
        std::lock_guard lock(mutex_);
        // The empty-queue test always lets one line in, however long. With a limit of 10 and 8
        // bytes queued, a 2-byte line needs 8+2+1=11 bytes and is dropped.
        if (!queue_.empty() && queue_.size() + line.size() + 1 > maxQueuedBytes_) {
            ++droppedSinceNote_;
            ++droppedTotal_;
            return;
        }
        queueDropNote();
        queue_.append(line);
        queue_ += '\n';
        ++posted_;
    }
    wake_.notify_one();
}

// Under the lock: the count of lines dropped since the last note, before the next line taken.
void CommandLogWriter::queueDropNote() {
    if (droppedSinceNote_ == 0) return;
    queue_ += "qzserver: " + std::to_string(droppedSinceNote_) +
              " lines of the command log were dropped, standard error was not read fast enough\n";
    droppedSinceNote_ = 0;
}

void CommandLogWriter::flush() {
    std::unique_lock lock(mutex_);
    // posted_ counts lines. run sets done_ to the posted_ value it saw when it took the batch, so
    // flush returns once the batch holding its last line is written.
    const std::uint64_t target = posted_;
    written_.wait(lock, [&] { return done_ >= target; });
}

std::uint64_t CommandLogWriter::dropped() const {
    std::lock_guard lock(mutex_);
    return droppedTotal_;
}

void CommandLogWriter::run() {
    std::string batch;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // At stop with an empty queue, a pending drop note is queued so it is written before the
        // thread returns.
        if (queue_.empty() && stopping_) queueDropNote();
        if (queue_.empty()) return;
        batch.swap(queue_);
        queue_.clear();
        const std::uint64_t taken = posted_;
        lock.unlock();
        writeAll(batch);
        lock.lock();
        done_ = taken;
        written_.notify_all();
    }
}

// Writes every byte, waiting on a descriptor that is not blocking; gives up on an error.
void CommandLogWriter::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, -1);
        } else {
            return;
        }
    }
}

}  // namespace qz::server

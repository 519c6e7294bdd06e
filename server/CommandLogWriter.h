// Writes the command log's lines to a file descriptor (standard error when the server runs
// headless) on a thread of its own, so that a connection logging a statement never waits on the
// terminal or the pipe behind it. Lines wait in a queue of bounded size; when it is full a new
// line is dropped and counted rather than waited for, and the count is written in its place.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qz::server {

class CommandLogWriter {
public:
    static constexpr std::size_t kDefaultMaxQueuedBytes = 16u << 20;  // a batch of 100,000 statements

    explicit CommandLogWriter(int fd, std::size_t maxQueuedBytes = kDefaultMaxQueuedBytes);
    ~CommandLogWriter();  // writes what is queued, then ends its thread
    CommandLogWriter(const CommandLogWriter&) = delete;
    CommandLogWriter& operator=(const CommandLogWriter&) = delete;

    // Queues the line and a line end. Never waits for the output: a line that does not fit the
    // queue is dropped (a line is always taken when the queue is empty, however long).
    void post(std::string_view line);

    // Waits until every line posted so far is written.
    void flush();

    std::uint64_t dropped() const;

private:
    void run();
    void writeAll(std::string_view bytes);
    void queueDropNote();

    const int fd_;
    const std::size_t maxQueuedBytes_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::string queue_;                // whole lines, each ended by '\n'
    std::uint64_t droppedSinceNote_ = 0, droppedTotal_ = 0;
    std::uint64_t posted_ = 0, done_ = 0;  // batches handed to the thread and written
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qz::server

// Memory of frames being received, shared by every connection of a server: a reader takes bytes
// from it before its buffer grows and gives them back when the buffer shrinks. When the budget is
// spent a reader waits a little for room and is refused after that.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace qz::wire {

class FrameBudget {
public:
    FrameBudget(std::size_t totalBytes, std::chrono::milliseconds wait) : total_(totalBytes), wait_(wait) {}
    FrameBudget(const FrameBudget&) = delete;
    FrameBudget& operator=(const FrameBudget&) = delete;

    // Takes `bytes`, waiting up to the budget's wait for other readers to give some back; false
    // when no room came or the waits were cancelled.
    bool acquire(std::size_t bytes);
    void release(std::size_t bytes);

    // Ends every wait now and refuses until resume(): the server is stopping.
    void cancelWaits();
    void resume();

    std::size_t inUse() const;
    std::size_t total() const { return total_; }

private:
    const std::size_t total_;
    const std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t used_ = 0;
    bool cancelled_ = false;
};

}  // namespace qz::wire

// The writers of one database file in this process take turns in arrival order: a connection
// waits here for its turn before it takes SQLite's write lock, instead of polling for the lock.
// Every connection to the same file shares one queue (found by the file's canonical path).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace qz::db {

class WriterQueue {
public:
    // The queue of the file at path, shared while any connection to it holds it.
    static std::shared_ptr<WriterQueue> of(const std::string& path);
    // The queue of a name (a counter of one database), shared while anyone holds it.
    static std::shared_ptr<WriterQueue> named(const std::string& key);

    // Waits for the turn; false when `patience` passed first (the caller is not in the queue then).
    bool acquire(std::chrono::milliseconds patience);
    // Gives the turn to the next waiter. May be called from another thread than acquire's.
    void release();
    // Writers waiting for their turn now.
    std::size_t waiting() const;

    // What the writers of the file share beside their turns, made at the first asking (a queue
    // serves one kind).
    template <class T>
    std::shared_ptr<T> shared() {
        std::lock_guard lock(mutex_);
        if (!shared_) shared_ = std::make_shared<T>();
        return std::static_pointer_cast<T>(shared_);
    }

private:
    std::shared_ptr<void> shared_;
    struct Waiter {
        std::condition_variable turn;
        bool granted = false;
    };
    mutable std::mutex mutex_;
    bool busy_ = false;
    std::list<Waiter*> queue_;
};

// Holds a turn of the queue until destroyed or released.
class WriterTurn {
public:
    WriterTurn() = default;
    WriterTurn(WriterTurn&& o) noexcept : queue_(o.queue_) { o.queue_ = nullptr; }
    WriterTurn& operator=(WriterTurn&& o) noexcept {
        if (this != &o) {
            release();
            queue_ = o.queue_;
            o.queue_ = nullptr;
        }
        return *this;
    }
    ~WriterTurn() { release(); }
    static WriterTurn held(WriterQueue& q) {
        WriterTurn t;
        t.queue_ = &q;
        return t;
    }
    bool holds() const { return queue_ != nullptr; }
    void release() {
        if (queue_) queue_->release();
        queue_ = nullptr;
    }

private:
    WriterQueue* queue_ = nullptr;
};

}  // namespace qz::db

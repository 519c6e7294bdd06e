// Open cursors hold a read snapshot of their database, and no checkpoint can empty the WAL past
// the oldest one. A thread of this class asks each server object, every period, to give up the
// snapshots it has held too long. An object busy with a request is skipped that round: its
// requests and the watch take turns on the object's lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qz::server {

class SnapshotWatch {
public:
    // One watched object: `busy` is held by each of its requests; `release` runs under it.
    struct Watched {
        std::mutex busy;
        std::function<void()> release;  // emptied when the object goes
    };

    explicit SnapshotWatch(std::chrono::milliseconds period) : period_(period) {}
    ~SnapshotWatch();
    SnapshotWatch(const SnapshotWatch&) = delete;
    SnapshotWatch& operator=(const SnapshotWatch&) = delete;

    // Watches an object for as long as it lives; the thread starts with the first.
    void add(const std::shared_ptr<Watched>& watched);

private:
    void run();

    const std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::weak_ptr<Watched>> watched_;
    std::thread thread_;
};

}  // namespace qz::server

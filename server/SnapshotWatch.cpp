/*
 * Keeps weak handles to the watched objects and, on a thread started at the first add(), wakes
 * every period to call each live object's release under its busy lock. An object whose lock a
 * request holds is skipped until a later round. The destructor sets stopping_ and joins, so no
 * round is left running once it returns.
 */
#include "server/SnapshotWatch.h"

#include <algorithm>

namespace qz::server {

SnapshotWatch::~SnapshotWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SnapshotWatch::add(const std::shared_ptr<Watched>& watched) {
    std::lock_guard lock(mutex_);
    std::erase_if(watched_, [](const std::weak_ptr<Watched>& w) { return w.expired(); });
    watched_.push_back(watched);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void SnapshotWatch::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, period_, [this] { return stopping_; });
        if (stopping_) return;
        std::vector<std::shared_ptr<Watched>> round;
        for (const auto& w : watched_)
            if (auto p = w.lock()) round.push_back(std::move(p));
        // The list lock is dropped before the releases run, so add() is not blocked while an
        // object gives up its snapshots.
        lock.unlock();
        for (const auto& w : round) {
            std::unique_lock busy(w->busy, std::try_to_lock);
            if (busy && w->release) w->release();
        }
        round.clear();
        lock.lock();
    }
}

}  // namespace qz::server

/*
 * Keeps one WriterQueue per key in a process-wide registry of weak pointers and hands out turns in
 * arrival order. acquire either takes a free turn or queues a Waiter on its own stack and sleeps
 * on that Waiter's condition variable. release passes the turn straight to the front waiter.
 */
#include "server/db/WriterQueue.h"

#include <filesystem>
#include <map>

namespace qz::db {

std::shared_ptr<WriterQueue> WriterQueue::of(const std::string& path) {
    std::error_code ec;
    // Canonicalising lets different spellings of one path share a queue; on an error the raw path
    // is used.
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || key.empty()) key = path;
    return named("file:" + key);
}

std::shared_ptr<WriterQueue> WriterQueue::named(const std::string& key) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<WriterQueue>> registry;
    std::lock_guard lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    std::shared_ptr<WriterQueue> q = registry[key].lock();
    if (!q) {
        q = std::make_shared<WriterQueue>();
        registry[key] = q;
    }
    return q;
}

bool WriterQueue::acquire(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (!busy_ && queue_.empty()) {
        busy_ = true;
        return true;
    }
    Waiter me;
    auto place = queue_.insert(queue_.end(), &me);
    // The granted predicate guards against spurious wakeups; on a timeout the Waiter removes
    // itself, because release would otherwise touch it after this frame is gone.
    if (!me.turn.wait_for(lock, patience, [&] { return me.granted; })) {
        queue_.erase(place);
        return false;
    }
    return true;
}

void WriterQueue::release() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) {
        busy_ = false;
        return;
    }
    // The turn passes straight to the first waiter: busy_ stays set, nobody can slip in between.
    Waiter* next = queue_.front();
    queue_.pop_front();
    next->granted = true;
    next->turn.notify_one();
}

std::size_t WriterQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace qz::db

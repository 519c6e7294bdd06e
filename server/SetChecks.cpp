/*
 * Runs a check once per key. The map mutex only finds or creates the entry; each entry's own mutex
 * serializes its check, so checks of different sets run side by side.
 */
#include "server/SetChecks.h"

#include <iterator>

namespace qz::server {

void SetChecks::once(const std::string& set, const std::function<void()>& check) {
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(mutex_);
        auto& e = entries_[set];
        if (!e) e = std::make_shared<Entry>();
        entry = e;
    }
    std::lock_guard turn(entry->turn);
    if (entry->passed) return;
    // If check throws, passed stays false and the lock is released, so the next caller retries.
    check();
    entry->passed = true;
}

void SetChecks::forget(const std::string& set) {
    std::lock_guard lock(mutex_);
    // Erases the exact key and keys continuing with '|': "a|3" goes, "ab|3" stays.
    for (auto it = entries_.lower_bound(set); it != entries_.end() && it->first.compare(0, set.size(), set) == 0;)
        it = it->first.size() == set.size() || it->first[set.size()] == '|' ? entries_.erase(it) : std::next(it);
}

}  // namespace qz::server

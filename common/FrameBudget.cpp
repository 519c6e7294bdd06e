/*
 * Guards one shared byte count with a single mutex. acquire waits on freed_ until the request fits
 * or waits are cancelled. release and cancelWaits unlock first and then wake every waiter.
 */
#include "common/FrameBudget.h"

namespace qz::wire {

bool FrameBudget::acquire(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    // The used_ <= total_ test comes first, so total_ - used_ cannot wrap around.
    const auto fits = [&] { return cancelled_ || (used_ <= total_ && bytes <= total_ - used_); };
    if (!freed_.wait_for(lock, wait_, fits) || cancelled_) return false;
    used_ += bytes;
    return true;
}

void FrameBudget::release(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        // This is clamped, so releasing more than is in use leaves 0 instead of wrapping around.
        used_ -= bytes < used_ ? bytes : used_;
    }
    freed_.notify_all();
}

void FrameBudget::cancelWaits() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    freed_.notify_all();
}

void FrameBudget::resume() {
    std::lock_guard lock(mutex_);
    cancelled_ = false;
}

std::size_t FrameBudget::inUse() const {
    std::lock_guard lock(mutex_);
    return used_;
}

}  // namespace qz::wire

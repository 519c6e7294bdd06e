/*
 * Keeps one slot per database key in a process-wide map; a slot holds only a weak pointer to the
 * last table map read, so the map lives while some connection holds it and is read again once all
 * have dropped it. The slot's mutex makes those who ask during a read wait for that read and then
 * share its result.
 */
#include "server/db/PgSharedTables.h"

#include <map>
#include <mutex>

namespace qz::db {

namespace {

struct Slot {
    std::mutex turn;  // one reader at a time; held while reading
    std::weak_ptr<const TableMap> tables;
};

// Slots are only created, never removed; the outer mutex guards only the lookup and creation, not
// the read itself.
std::shared_ptr<Slot> slotOf(const std::string& key) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Slot>> slots;
    std::lock_guard lock(mutex);
    auto& slot = slots[key];
    if (!slot) slot = std::make_shared<Slot>();
    return slot;
}

}  // namespace

std::shared_ptr<const TableMap> PgSharedTables::of(const std::string& key, const std::function<TableMap()>& read) {
    const auto slot = slotOf(key);
    std::lock_guard turn(slot->turn);
    // A map some connection still holds is reused; an expired pointer falls through to a fresh
    // read under the same lock.
    if (auto held = slot->tables.lock()) return held;
    auto tables = std::make_shared<const TableMap>(read());
    slot->tables = tables;
    return tables;
}

void PgSharedTables::changed(const std::string& key) {
    const auto slot = slotOf(key);
    std::lock_guard turn(slot->turn);
    slot->tables.reset();
}

}  // namespace qz::db

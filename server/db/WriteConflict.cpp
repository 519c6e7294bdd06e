/*
 * A per-thread flag that noteWriteConflict sets, writeConflictSeen reads and clearWriteConflict
 * resets.
 */
#include "server/db/WriteConflict.h"

namespace qz::db {

namespace {
thread_local bool tConflict = false;
}  // namespace

bool writeConflictSeen() { return tConflict; }
void clearWriteConflict() { tConflict = false; }
void noteWriteConflict() { tConflict = true; }

}  // namespace qz::db

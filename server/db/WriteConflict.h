// Whether a statement failed on this thread, since clearWriteConflict(), because its transaction
// lost to another writer's (PostgreSQL's serialization failure or deadlock): run again from its
// start, the transaction may pass.
#pragma once

namespace qz::db {

bool writeConflictSeen();
void clearWriteConflict();
void noteWriteConflict();

}  // namespace qz::db

// Lines found by their document and line number (ZBID, HH, unique together): a save that
// renumbers them must not meet a number another line still holds. Before the lines' change log
// is applied, the renumbered stored lines are moved to numbers below any in use and the log is
// pointed at them, and deleted lines go first; every number is then free when it is written.
#pragma once

#include <cstdint>
#include <string>

#include "common/Protocol.h"

namespace qz::server::documents {

class DocumentStore;

// For the lines of document `id` in `table`; the caller's transaction holds the work.
void clearRenumberedLines(DocumentStore& store, const std::string& table, std::int64_t id, wire::ChangeLog& lines);

}  // namespace qz::server::documents

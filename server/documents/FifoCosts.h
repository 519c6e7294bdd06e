// The first-in-first-out cost of a requisition's lines, set while it is saved: every line whose
// goods are costed first in, first out (HPHSFSID 2) takes as its price the cost of its quantity
// over the receipt layers of the ledger in the header's warehouse, up to the end of the header's
// day, past what posted issues took before. It runs inside the save's write transaction, so the
// ledger it reads cannot change under it.
#pragma once

#include <cstdint>

#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

inline constexpr int kFirstInFirstOut = 2;

// Nothing for a type whose lines are not costed at save (only the requisition's are).
void setFifoCosts(DocumentStore& store, const DocumentType& type, std::int64_t id);

}  // namespace qz::server::documents

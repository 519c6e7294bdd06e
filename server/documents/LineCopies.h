// The header fields every line of a posted document holds as a copy (its date and warehouses, an
// other stock change's direction): the ledger posts from the header, so the stored lines are made
// to say what the ledger says, whatever a client sent in them.
#pragma once

#include <cstdint>

#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

// Writes the header's copied fields into every line of document `id`; nothing for a type that
// does not post.
void copyHeaderToLines(DocumentStore& store, const DocumentType& type, std::int64_t id);

}  // namespace qz::server::documents

// Later documents that drew on a document: issues of any kind whose first-in-first-out rows took
// from its ledger rows (the draws the server recorded when it posted them, or the rows requisition
// lines named) and documents whose lines were taken from its lines (an order's delivered
// quantities, refSL). While such a document is posted, the one it drew on can be
// neither unaudited nor deleted: the quantities drawn would point at nothing.
#pragma once

#include <optional>
#include <string>

#include "server/documents/DocumentTypes.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

class DocumentStore;

// The refusal naming the first posted document that drew on this one; none when none did.
std::optional<std::string> heldByLaterDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header);

}  // namespace qz::server::documents

// Posting a document to the stock ledger and taking it off again, inside the caller's transaction.
// A document's ledger rows are exactly those with its DJBH: a document that has them is posted and
// is not posted again, so they never double, and the referenced quantities follow whether it had
// rows before.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/documents/DocumentTypes.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

class DocumentStore;

// Writes the ledger rows of the document unless it has some; its issues of FIFO goods draw their
// layers (FifoCosts.h) and lines taken from source lines credit them. The refusal (a kind the type
// does not have, a source line or layer not the document's to take), after which the caller rolls
// back; none when posted.
// `attributes`: the goods attribute columns in use (AuditSettings).
std::optional<std::string> postDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header,
                  const std::vector<std::string>& attributes);
// Deletes its ledger rows; when it had any, the referenced quantities are given back.
void unpostDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header);

}  // namespace qz::server::documents

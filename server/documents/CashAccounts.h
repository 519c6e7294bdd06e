// The payment method and account of a document that moves money (common/CashDocuments.h), checked
// on the stored header inside the save's transaction: an account left empty becomes the method's
// own; a document with no method, or still without an account, is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

// The refusal, or none (also for a document that moves no money).
std::optional<std::string> cashAccountRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id);

}  // namespace qz::server::documents

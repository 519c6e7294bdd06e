// The header rules of a document type (DocumentType::headerRules), checked against the header as
// stored inside the save's transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

// The message of the first rule the stored header of `id` breaks; none when it keeps them all.
std::optional<std::string> brokenHeaderRule(DocumentStore& store, const DocumentType& type, std::int64_t id);

}  // namespace qz::server::documents

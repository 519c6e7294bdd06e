// The header rules of a document type (DocumentType::headerRules), checked against the header as
// stored inside the save's transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/documents/DocumentTypes.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

class DocumentStore;

// The message of the first rule the stored header of `id` breaks, its posting kind included; none
// when it keeps them all.
std::optional<std::string> brokenHeaderRule(DocumentStore& store, const DocumentType& type, std::int64_t id);

// The refusal of a header whose posting kind (PostingRule::kinds) is none of its type's; none for
// a type without kinds.
std::optional<std::string> postingKindRefusal(const DocumentType& type, const StoredHeader& header);

}  // namespace qz::server::documents

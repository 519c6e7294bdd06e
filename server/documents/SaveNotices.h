// What a document type tells its user beside a successful save, computed in the save's own
// transaction after the document was written: the goods requisition's department budget. A notice
// never stops the save.
#pragma once

#include <cstdint>
#include <string>

#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

// True for a type that may have something to say.
bool hasSaveNotice(const DocumentType& type);

// Empty when the type has nothing to say about the saved document.
std::string saveNotice(DocumentStore& store, const DocumentType& type, std::int64_t id);

// The amount as the notice shows it: rounded to two decimals, without trailing zeros ("1100",
// "12.5").
std::string noticeAmount(double value);

}  // namespace qz::server::documents

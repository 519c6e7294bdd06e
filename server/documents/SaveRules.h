// What a document save must hold beyond the shape of its header and lines, whatever a client
// sends: changed lines are lines of the document being saved, a number carries its type's prefix
// and no other document that posts to the ledger has it, the stored values are finite, within
// range and name goods, warehouses and parties that exist, and the header's amount is the sum of
// its lines. Each check runs inside the save's transaction and answers the refusal, or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/Protocol.h"
#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

// Before the line changes apply: every changed or deleted line, found by its key, belongs to
// document `id` (a key of another document's line is refused, not followed).
std::optional<std::string> foreignLineRefusal(DocumentStore& store, const DocumentType& type, const wire::ChangeLog& lines,
                                              std::int64_t id);

// A number given by the client for a document of `type` (of ID `id`, 0 for a new one): without
// blanks, with the type's prefix, and not another posting document's.
std::optional<std::string> numberRefusal(DocumentStore& store, const DocumentType& type, const std::string& prefix,
                                         const std::string& number, std::int64_t id);

// After the changes apply: the stored lines and header hold sound values (lines where the type
// needs them, goods on every line of a goods document, finite numbers within range, a discount
// factor from 0 to 1 and a tax rate from 0 to 100 per cent, goods, parties, warehouses, payment
// methods, accounts and classes of header and lines that exist), and the header's amount JE
// becomes the sum of its lines' amounts (quantity × price × discount, rounded to the cent) for
// documents of goods lines.
std::optional<std::string> storedValuesRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id);

}  // namespace qz::server::documents

// First in, first out, over the receipt layers of the ledger (its rows of the receiving kinds) in
// the header's warehouse, up to the end of the header's day, past what posted issues took before:
//   - the cost of a requisition's lines, set while it is saved: every line whose goods are costed
//     first in, first out (HPHSFSID 2) takes as its price the cost of its quantity;
//   - the layers each such line draws, recorded (FifoDraws) when the requisition is posted and
//     given back when it is unposted: the layer a line names (SRCNO, SRCSEQ), which must be
//     posted, or else the layers the walk takes, whatever the client sent.
// Each runs inside the method's write transaction, so the ledger it reads cannot change under it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/documents/DocumentTypes.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

class DocumentStore;

inline constexpr int kFirstInFirstOut = 2;

// Nothing for a type whose lines are not costed at save (only the requisition's are).
void setFifoCosts(DocumentStore& store, const DocumentType& type, std::int64_t id);

// Records the layers the document's FIFO lines draw; the refusal when a line names a layer that
// is not posted (nothing recorded then). Nothing for a type that draws no layers.
std::optional<std::string> drawFifoLayers(DocumentStore& store, const DocumentType& type, const StoredHeader& header);
// Drops the record of the layers the document drew.
void giveBackFifoLayers(DocumentStore& store, const DocumentType& type, const StoredHeader& header);
// The number of a posted issue that drew on a layer of the document numbered `number`; none when
// none did.
std::optional<std::string> issueDrawingOn(DocumentStore& store, const std::string& number);

}  // namespace qz::server::documents

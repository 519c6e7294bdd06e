// First in, first out, over the receipt layers of the ledger: its rows of the receiving kinds
// (received quantity SL, net unit cost CBDJ) in one warehouse up to the end of a day. A layer's
// RefSL is what posted issues drew on it, so it is open while RefSL < SL; an issue reads the open
// layers alone, oldest first.
//   - At save, a requisition's lines of goods costed first in, first out (HPHSFSID 2) take the
//     cost the layers give them now.
//   - At posting, every ledger row that takes such goods out of stock (whatever the document
//     type) draws on the open layers of its warehouse in one walk: the layers it takes from are
//     recorded (FifoDraws) and raise their RefSL, and the row (and the line it comes from, where
//     the server prices the issue) is costed by the same walk. A requisition line naming a layer
//     (SRCNO, SRCSEQ) takes from that layer alone, within what is open of it.
//   - Unposting gives the draws back.
// Each runs inside the method's write transaction; the open layers a posting reads are held, so
// two issues of one goods draw one after the other.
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

// Draws the layers the document's posted issue rows of FIFO goods take, after its ledger rows are
// written; the refusal when a line names a layer that is not posted, not of its goods and
// warehouse, or has less open than the line takes (the caller rolls back then).
std::optional<std::string> drawFifoLayers(DocumentStore& store, const DocumentType& type, const StoredHeader& header);
// Gives back the layers the document drew and drops their record.
void giveBackFifoLayers(DocumentStore& store, const StoredHeader& header);
// The number of a posted issue that drew on a layer of the document numbered `number`; none when
// none did.
std::optional<std::string> issueDrawingOn(DocumentStore& store, const std::string& number);

}  // namespace qz::server::documents

// Saving a document: its header and line changes in one write transaction. A new document draws
// its number and ID in that transaction (on PostgreSQL after its checks pass, so that the month's
// counter is held only for the last statements); a refused or failed save gives the number back.
// Inserted lines get keys the server draws. A stored document is changed only while
// its uFlag is 0 and only when it still is as the client read it.
#pragma once

#include <string>

#include "common/DocumentReply.h"
#include "common/Protocol.h"

namespace qz::server::documents {

class DocumentStore;

struct SaveRequest {
    std::string headerTable;
    std::string prefix;             // used only for a type that has no prefix of its own
    bool numberAtCreation = false;  // the new header brings the number drawn when it was created
    wire::ChangeLog header;         // at most one row: the document's header (a change without
                                    // fields names the document whose lines alone changed)
    wire::ChangeLog lines;
};

wire::DocumentReply saveDocument(DocumentStore& store, SaveRequest request);

}  // namespace qz::server::documents

// The header fields only the server writes, whatever a client's change log holds: the settled
// amounts (moved by the settlement of payment documents alone), the creator (the session's user)
// and the auditor (written by the audit). A new document starts with 0 settled, the session's user
// as creator and no auditor; a stored one keeps what is stored.
#pragma once

#include "common/Protocol.h"
#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

// Rewrites the header's change row before it applies: a new header's server fields are set, a
// stored header's assignments of them dropped.
void keepServerFields(DocumentStore& store, const DocumentType& type, wire::ChangeLog& header, bool newDocument);

}  // namespace qz::server::documents

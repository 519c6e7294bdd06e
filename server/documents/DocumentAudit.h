// Audit, unaudit and delete of a stored document, each in one write transaction: the header's
// uFlag, the ledger rows and the referenced quantities change together or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "common/DocumentReply.h"

namespace qz::server::documents {

class DocumentStore;

// Raises uFlag by one when it still is expectedFlag (else the document changed under the client);
// reaching the company's audit levels, or more, posts it.
wire::DocumentReply auditDocument(DocumentStore& store, const std::string& headerTable, std::int64_t id,
                                  int expectedFlag);
// Returns uFlag to 0 from any level when it still is expectedFlag; its ledger rows go, and the
// referenced quantities when it had been posted.
wire::DocumentReply unauditDocument(DocumentStore& store, const std::string& headerTable, std::int64_t id,
                                    int expectedFlag);
// Deletes the lines and the header together, only while uFlag is 0.
wire::DocumentReply deleteDocument(DocumentStore& store, const std::string& headerTable, std::int64_t id);

}  // namespace qz::server::documents

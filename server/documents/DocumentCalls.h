// The document methods as remote methods: positional arguments in, the encoded DocumentReply out.
//   SaveDocument(headerTable, prefix, numberAtCreation, header change log, line change log)
//   AuditDocument(headerTable, id, expectedFlag)    UnauditDocument(headerTable, id, expectedFlag)
//   DeleteDocument(headerTable, id)
// Change logs travel as blobs (encodeChangeLog). A malformed call throws; a refusal is a reply.
#pragma once

#include <vector>

#include "common/Value.h"

namespace qz::server::documents {

class DocumentStore;

Value callSaveDocument(DocumentStore& store, const std::vector<Value>& args);
Value callAuditDocument(DocumentStore& store, const std::vector<Value>& args);
Value callUnauditDocument(DocumentStore& store, const std::vector<Value>& args);
Value callDeleteDocument(DocumentStore& store, const std::vector<Value>& args);

}  // namespace qz::server::documents

// The answer of a document method (SaveDocument, AuditDocument, UnauditDocument, DeleteDocument)
// as both programs see it, and its encoding as the blob a remote call returns. A change log travels
// to SaveDocument as a blob too, in the wire encoding of the apply request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Protocol.h"
#include "common/Value.h"

namespace qz::wire {

struct DocumentReply {
    bool ok = false;
    std::string message;                // why it failed, in Chinese; empty on success
    std::int64_t id = 0;                // the header's ID
    std::string number;                 // its DJBH as stored
    std::int32_t flag = 0;              // uFlag after the call
    std::vector<std::string> lineKeys;  // the keys the server gave the inserted lines, in log order
    bool operator==(const DocumentReply&) const = default;
};

Value encodeDocumentReply(const DocumentReply& reply);
// Throws WireError when the value is not an encoded reply.
DocumentReply decodeDocumentReply(const Value& value);

Value encodeChangeLog(const ChangeLog& log);
ChangeLog decodeChangeLog(const Value& value);  // throws WireError

}  // namespace qz::wire

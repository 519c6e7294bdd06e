// The document methods over a connection to the server: each call is one round trip to the
// server method of the same name (SaveDocument, AuditDocument, UnauditDocument, DeleteDocument).
// A refusal, a server error and a lost connection all come back as a result that is not ok, with
// the message to show.
#pragma once

#include "client/core/DocumentMethods.h"

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class RemoteDocumentMethods : public DocumentMethods {
public:
    explicit RemoteDocumentMethods(wire::RemoteConnection& connection) : connection_(connection) {}

    DocumentResult saveDocument(const DocumentSaveRequest& request) override;
    DocumentResult auditDocument(const QString& headerTable, std::int64_t id, int expectedFlag) override;
    DocumentResult unauditDocument(const QString& headerTable, std::int64_t id, int expectedFlag) override;
    DocumentResult deleteDocument(const QString& headerTable, std::int64_t id) override;

private:
    DocumentResult call(const char* method, std::vector<Value> args);

    wire::RemoteConnection& connection_;
};

}  // namespace qz::client

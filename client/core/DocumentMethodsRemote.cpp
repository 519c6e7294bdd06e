/*
 * Implements the document methods over a remote connection: each public method packs its arguments
 * as Values in the order the server method takes them and hands them to call. call makes the round
 * trip, decodes the reply and copies it into a DocumentResult; any exception from the connection
 * or the decoder becomes a result that is not ok, carrying the exception's text as its message.
 */
#include "client/core/DocumentMethodsRemote.h"

#include "common/DocumentReply.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

Value text(const QString& s) { return Value(s.toStdString()); }

}  // namespace

DocumentResult RemoteDocumentMethods::call(const char* method, std::vector<Value> args) {
    DocumentResult result;
    try {
        // Decoding happens before any field is copied, so a reply that cannot be decoded fills
        // nothing but the failure.
        const wire::DocumentReply reply = wire::decodeDocumentReply(connection_.call(method, std::move(args)).result);
        result.ok = reply.ok;
        result.message = QString::fromStdString(reply.message);
        result.id = reply.id;
        result.number = QString::fromStdString(reply.number);
        result.flag = reply.flag;
        // The line keys keep the order the reply gives them.
        for (const auto& key : reply.lineKeys) result.lineKeys << QString::fromStdString(key);
    } catch (const std::exception& e) {
        // An error reply committed nothing; after a lost connection the window reloads the
        // document to see what the server holds.
        result.ok = false;
        // The message is the exception text as raised, not a translated reason.
        result.message = QString::fromStdString(e.what());
    }
    return result;
}

DocumentResult RemoteDocumentMethods::saveDocument(const DocumentSaveRequest& request) {
    // The order is header table, number prefix, the number-at-creation flag, then the header's
    // change log before the lines'.
    return call("SaveDocument", {text(request.headerTable), text(request.numberPrefix), Value(request.numberAtCreation),
                                 wire::encodeChangeLog(request.header), wire::encodeChangeLog(request.lines)});
}

DocumentResult RemoteDocumentMethods::auditDocument(const QString& headerTable, std::int64_t id, int expectedFlag) {
    return call("AuditDocument", {text(headerTable), Value(id), Value(expectedFlag)});
}

DocumentResult RemoteDocumentMethods::unauditDocument(const QString& headerTable, std::int64_t id, int expectedFlag) {
    return call("UnauditDocument", {text(headerTable), Value(id), Value(expectedFlag)});
}

DocumentResult RemoteDocumentMethods::deleteDocument(const QString& headerTable, std::int64_t id) {
    return call("DeleteDocument", {text(headerTable), Value(id)});
}

}  // namespace qz::client

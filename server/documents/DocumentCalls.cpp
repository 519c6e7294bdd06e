/*
 * Each call checks that enough positional arguments arrived, converts them with the Value
 * accessors, runs the matching document method and encodes its reply. Malformed input throws
 * db::DbError instead of answering, so only the document methods' refusals travel as replies.
 */
#include "server/documents/DocumentCalls.h"

#include "common/DocumentReply.h"
#include "common/Wire.h"
#include "server/db/Database.h"
#include "server/documents/DocumentAudit.h"
#include "server/documents/DocumentSave.h"

namespace qz::server::documents {

namespace {

void need(const std::vector<Value>& args, std::size_t n, const char* method) {
    // Extra arguments are ignored; only too few throw, with the method name leading the message.
    if (args.size() < n) throw db::DbError(std::string(method) + ": 参数不足");
}

}  // namespace

Value callSaveDocument(DocumentStore& store, const std::vector<Value>& args) {
    need(args, 5, "SaveDocument");
    SaveRequest request;
    request.headerTable = args[0].asText();
    request.prefix = args[1].asText();
    request.numberAtCreation = args[2].asBoolean();
    try {
        request.header = wire::decodeChangeLog(args[3]);
        request.lines = wire::decodeChangeLog(args[4]);
    } catch (const wire::WireError& e) {
        // A change log that does not decode becomes a DbError, so the caller sees a failed call
        // rather than a refusal.
        throw db::DbError(std::string("保存单据的数据无效：") + e.what());
    }
    return wire::encodeDocumentReply(saveDocument(store, std::move(request)));
}

Value callAuditDocument(DocumentStore& store, const std::vector<Value>& args) {
    need(args, 3, "AuditDocument");
    return wire::encodeDocumentReply(auditDocument(store, args[0].asText(), args[1].asInteger(), int(args[2].asInteger())));
}

Value callUnauditDocument(DocumentStore& store, const std::vector<Value>& args) {
    need(args, 3, "UnauditDocument");
    return wire::encodeDocumentReply(unauditDocument(store, args[0].asText(), args[1].asInteger(), int(args[2].asInteger())));
}

Value callDeleteDocument(DocumentStore& store, const std::vector<Value>& args) {
    need(args, 2, "DeleteDocument");
    return wire::encodeDocumentReply(deleteDocument(store, args[0].asText(), args[1].asInteger()));
}

}  // namespace qz::server::documents

/*
 * Writes a DocumentReply's fields into a blob in a fixed order and reads them back in the same
 * order, failing with WireError on any value that is not a blob. A change log travels as a blob of
 * its own wire encoding.
 */
#include "common/DocumentReply.h"

#include "common/Wire.h"

namespace qz::wire {

namespace {

const std::string& blobOf(const Value& value, const char* what) {
    if (value.type() != Value::Type::Blob) throw WireError(std::string(what) + " is not a blob");
    return value.blob().bytes;
}

}  // namespace

Value encodeDocumentReply(const DocumentReply& reply) {
    Writer w;
    w.boolean(reply.ok);
    w.str(reply.message);
    w.i64(reply.id);
    w.str(reply.number);
    w.i32(reply.flag);
    write(w, reply.lineKeys);
    return Value(Blob{w.take()});
}

DocumentReply decodeDocumentReply(const Value& value) {
    Reader r(blobOf(value, "the document reply"));
    DocumentReply reply;
    reply.ok = r.boolean();
    reply.message = r.str();
    reply.id = r.i64();
    reply.number = r.str();
    reply.flag = r.i32();
    // The reads mirror encodeDocumentReply field for field, so any change to the order or types
    // must be made in both.
    read(r, reply.lineKeys);
    r.expectEnd();
    return reply;
}

Value encodeChangeLog(const ChangeLog& log) { return Value(Blob{encode(log)}); }

ChangeLog decodeChangeLog(const Value& value) { return decode<ChangeLog>(blobOf(value, "the change log")); }

}  // namespace qz::wire

/*
 * Each public method hands its checks and writes to inTransaction as a lambda. inTransaction
 * resolves the type, reads and holds the stored header inside an all-or-nothing transaction, and
 * commits only when the lambda answers ok; it turns any exception into a refusal. moveFlag changes
 * uFlag as a compare-and-set, so a change another client makes between the read and the write
 * leaves zero rows updated, and the step refuses. Audit posts once the levels are reached; unaudit
 * resets to 0, unposts, then checks dependents; delete checks dependents and settlement before
 * removing lines and header.
 */
#include "server/documents/DocumentAudit.h"

#include <functional>

#include "server/documents/DocumentDependents.h"
#include "server/documents/DocumentMessages.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/DocumentTypes.h"
#include "server/documents/Settlement.h"
#include "server/documents/StockPosting.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

namespace {

// A refusal sets only the message; every other field keeps the reply's default.
wire::DocumentReply refused(const std::string& text) {
    wire::DocumentReply r;
    r.message = text;
    return r;
}

// A success echoes the ID, the number and the level now stored, narrowed to 32 bits for the wire.
wire::DocumentReply done(const StoredHeader& header, std::int64_t flag) {
    wire::DocumentReply r;
    r.ok = true;
    r.id = header.id();
    r.number = header.number();
    r.flag = std::int32_t(flag);
    return r;
}

// Runs `step` on the stored header in one write transaction; a refusal or failure writes nothing.
wire::DocumentReply inTransaction(DocumentStore& store, const std::string& headerTable, std::int64_t id,
                                  const char* failure,
                                  const std::function<wire::DocumentReply(const DocumentType&, const StoredHeader&)>& step) {
    const DocumentType* type = findDocumentType(headerTable);
    if (!type) return refused(message::kUnknownType + headerTable);
    try {
        db::Transaction tx(store.database(), db::Database::Failures::AllOrNothing);
        // The header is held until the commit, so a concurrent save or audit of this document
        // waits for this one.
        const auto header = readHeldHeader(store, *type, id);
        if (!header) return refused(message::kNoDocument);
        wire::DocumentReply reply = step(*type, *header);
        // Only an ok reply commits: a refusal returned after writes, such as a moved flag followed
        // by a refused posting, leaves those writes uncommitted.
        if (reply.ok) tx.commit();
        return reply;
    } catch (const std::exception& e) {
        // Any exception, the commit's included, becomes a refusal: the operation's prefix followed
        // by e.what().
        return refused(std::string(failure) + e.what());
    }
}

// Moves uFlag from `from` to `to`, only when it still is `from`: two clients acting on one
// document one after the other find it moved, and the second is refused.
// `auditor`: the name written as the auditor, none to leave it.
bool moveFlag(DocumentStore& store, const DocumentType& type, const StoredHeader& header, std::int64_t from,
              std::int64_t to, const std::string* auditor) {
    const std::string table(type.headerTable);
    // AuditName is written only when an auditor is given and the stored header has that field;
    // unaudit passes none, so the last auditor's name stays.
    if (auditor && header.field("AuditName"))
        return store.run("update " + table + " set uFlag=?, AuditName=? where ID=? and uFlag=?",
                         {Value(to), Value(*auditor), Value(header.id()), Value(from)}) == 1;
    // One row changed means the flag still was `from`; zero means another client moved it or
    // removed the row.
    return store.run("update " + table + " set uFlag=? where ID=? and uFlag=?",
                     {Value(to), Value(header.id()), Value(from)}) == 1;
}

}  // namespace

wire::DocumentReply auditDocument(DocumentStore& store, const std::string& headerTable, std::int64_t id,
                                  int expectedFlag) {
    return inTransaction(store, headerTable, id, message::kAuditFailed,
                         [&](const DocumentType& type, const StoredHeader& header) {
                             const std::int64_t flag = header.flag();
                             // expectedFlag is the level the client showed: if it saw 1 but
                             // another user already audited to 2, this refuses instead of auditing
                             // twice.
                             if (flag != expectedFlag) return refused(message::kChangedByOther);
                             const AuditSettings settings = readAuditSettings(store);
                             // With levels 2: flag 0 moves to 1 without posting, flag 1 moves to 2
                             // and posts, and flag 2 is refused here.
                             if (flag >= settings.levels) return refused(message::kAlreadyAudited);
                             if (!moveFlag(store, type, header, flag, flag + 1, &settings.userName))
                                 return refused(message::kChangedByOther);
                             // Levels lowered since earlier audits: passing them or more still posts.
                             if (flag + 1 >= settings.levels)
                                 if (auto refusal = postDocument(store, type, header, settings.attributes))
                                     return refused(*refusal);
                             return done(header, flag + 1);
                         });
}

wire::DocumentReply unauditDocument(DocumentStore& store, const std::string& headerTable, std::int64_t id,
                                    int expectedFlag) {
    return inTransaction(store, headerTable, id, message::kUnauditFailed,
                         [&](const DocumentType& type, const StoredHeader& header) {
                             const std::int64_t flag = header.flag();
                             if (flag != expectedFlag) return refused(message::kChangedByOther);
                             // Unaudit goes straight to 0 from any level, so only a document
                             // already at 0 is refused.
                             if (flag == 0) return refused(message::kAlreadyUnaudited);
                             if (!moveFlag(store, type, header, flag, 0, nullptr)) return refused(message::kChangedByOther);
                             unpostDocument(store, type, header);
                             // Checked once its ledger rows are deleted (and held): a requisition
                             // drawing on them at once has either committed its draws by now, or
                             // waits and then draws on other layers. A refusal rolls it all back.
                             if (auto held = heldByLaterDocument(store, type, header)) return refused(*held);
                             return done(header, 0);
                         });
}

wire::DocumentReply deleteDocument(DocumentStore& store, const std::string& headerTable, std::int64_t id) {
    return inTransaction(store, headerTable, id, message::kDeleteFailed,
                         [&](const DocumentType& type, const StoredHeader& header) {
                             if (header.flag() != 0) return refused(message::kAuditedNoDelete);
                             if (auto held = heldByLaterDocument(store, type, header)) return refused(*held);
                             if (auto refusal = checkSettledTarget(store, type, header.id(), true)) return refused(*refusal);
                             // A type with a settlement rule has its settlement released before
                             // the rows go, as a resave does before applying it again.
                             if (const SettlementRule* settles = findSettlementRule(type.headerTable))
                                 releaseSettlement(store, type, *settles, header.id());
                             store.run("delete from " + std::string(type.lineTable) + " where ZBID=?", {Value(header.id())});
                             // uFlag=0 makes the delete a compare-and-set too: if another client
                             // audited meanwhile, no row goes, and the refusal also rolls back the
                             // deleted lines.
                             if (store.run("delete from " + std::string(type.headerTable) + " where ID=? and uFlag=0",
                                           {Value(header.id())}) != 1)
                                 return refused(message::kChangedByOther);
                             return done(header, 0);
                         });
}

}  // namespace qz::server::documents

// DocumentMethods: what a document window asks of the server. Each call is one server method that
// runs in one write transaction: it either does all of its work or none of it, and a failure comes
// back as a message, never as a half-written document or a success.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "common/Protocol.h"

namespace qz::client {

struct DocumentResult {
    bool ok = false;
    QString message;      // the reason in Chinese when !ok ("单据已被其他用户修改" and the like)
    std::int64_t id = 0;  // the header's ID (drawn with the number for a new document)
    QString number;       // DJBH as stored
    int flag = 0;         // uFlag after the call
    QStringList lineKeys; // the RECIDs the server gave the inserted lines, in the order of the line log
};

struct DocumentSaveRequest {
    QString headerTable;      // names the document type on the server (its posting rule too)
    QString numberPrefix;     // the bill-number prefix, used when the document is new
    bool numberAtCreation = false;  // the number was drawn when the document was created: check it unique
    wire::ChangeLog header;   // the header dataset's change log
    wire::ChangeLog lines;    // the line dataset's change log
};

class DocumentMethods {
public:
    virtual ~DocumentMethods() = default;

    // Applies the header and line changes together. A new document draws its number and ID in the
    // same transaction (after its checks, so a refused save burns no number) and its lines get
    // unique RECIDs. Refused when the stored uFlag is no longer 0.
    virtual DocumentResult saveDocument(const DocumentSaveRequest& request) = 0;
    // Raises uFlag by one when it still equals expectedFlag; on reaching the company's audit levels
    // writes the stock-ledger rows and the referenced quantities in the same transaction.
    virtual DocumentResult auditDocument(const QString& headerTable, std::int64_t id, int expectedFlag) = 0;
    // The reverse: uFlag back to 0 from any level; its ledger rows go, and the referenced quantities
    // when it had been posted.
    virtual DocumentResult unauditDocument(const QString& headerTable, std::int64_t id, int expectedFlag) = 0;
    // Deletes lines and header together, only while uFlag is 0.
    virtual DocumentResult deleteDocument(const QString& headerTable, std::int64_t id) = 0;
};

}  // namespace qz::client

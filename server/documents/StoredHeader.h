// A document's header as stored, read by its ID inside the method's transaction, and the company
// settings the methods read (audit levels, goods attribute columns, the user's name).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/Database.h"
#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

struct StoredHeader {
    std::vector<db::ResultColumn> columns;
    db::Row row;

    const Value* field(std::string_view name) const;  // ignoring case; null when the table lacks it
    std::int64_t id() const;
    std::int64_t flag() const;  // uFlag
    std::string number() const;  // DJBH
};

std::optional<StoredHeader> readHeader(DocumentStore& store, const DocumentType& type, std::int64_t id);
// The same, held until the transaction ends: another method on this document waits for this one.
std::optional<StoredHeader> readHeldHeader(DocumentStore& store, const DocumentType& type, std::int64_t id);

// CompanyInfo.fAuditNum; at least 1 (with no levels every new document would count as audited).
int auditLevels(DocumentStore& store);
// The logged-in user's name (AppUser.uName), written as the auditor.
std::string userName(DocumentStore& store);

// What an audit needs of the company and the user, read in one statement.
struct AuditSettings {
    int levels = 1;                       // as auditLevels
    std::vector<std::string> attributes;  // "SX" and the number of each goods attribute with a caption (HP_SX1 .. HP_SX6)
    std::string userName;                 // as userName
};
AuditSettings readAuditSettings(DocumentStore& store);

}  // namespace qz::server::documents

/*
 * Reads a document header by its ID, and the company's audit settings. A header keeps the result
 * columns together with the first row. field finds a column by name, ignoring case, so id, flag
 * and number give 0 or empty text when the table lacks that column. readHeader and readHeldHeader
 * run the same select and differ only in the store call they make.
 */
#include "server/documents/StoredHeader.h"

#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

// The pointer points into row, so it is valid only while this header lives and is unchanged.
const Value* StoredHeader::field(std::string_view name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (db::identEquals(columns[i].name, name)) return &row[i];
    return nullptr;
}

std::int64_t StoredHeader::id() const {
    const Value* v = field("ID");
    return v ? v->asInteger() : 0;
}

std::int64_t StoredHeader::flag() const {
    const Value* v = field("uFlag");
    return v ? v->asInteger() : 0;
}

std::string StoredHeader::number() const {
    const Value* v = field("DJBH");
    return v ? v->asText() : std::string();
}

namespace {

// Only the first row is kept; an empty result means there is no document with that ID.
std::optional<StoredHeader> headerOf(db::ResultSet rs) {
    if (rs.rows.empty()) return std::nullopt;
    return StoredHeader{std::move(rs.columns), std::move(rs.rows.front())};
}

std::string headerSelect(const DocumentType& type) { return "select * from " + std::string(type.headerTable) + " where ID=?"; }

}  // namespace

std::optional<StoredHeader> readHeader(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    return headerOf(store.select(headerSelect(type), {Value(id)}));
}

std::optional<StoredHeader> readHeldHeader(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    return headerOf(store.selectHeld(headerSelect(type), {Value(id)}));
}

namespace {

// Null or anything below 1 becomes 1: null, 0 and -2 all give 1, while 3 stays 3.
int atLeastOne(const Value& levels) {
    const std::int64_t n = levels.isNull() ? 1 : levels.asInteger();
    return n < 1 ? 1 : int(n);
}

}  // namespace

int auditLevels(DocumentStore& store) {
    auto rs = store.select("select fAuditNum from CompanyInfo");
    return rs.rows.empty() ? 1 : atLeastOne(rs.rows.front()[0]);
}

std::string userName(DocumentStore& store) {
    auto rs = store.select("select uName from AppUser where uCode=?", {Value(store.userCode())});
    return rs.rows.empty() ? store.userCode() : rs.rows.front()[0].asText();
}

AuditSettings readAuditSettings(DocumentStore& store) {
    // Result columns: 0 is fAuditNum, 1 to 6 are the captions, 7 is the user's name, and 8 is the
    // count of users with the code.
    constexpr std::size_t kAttributes = 6;
    auto rs = store.select(
        "select fAuditNum, HP_SX1, HP_SX2, HP_SX3, HP_SX4, HP_SX5, HP_SX6, "
        "(select top 1 uName from AppUser where uCode=?), (select count(*) from AppUser where uCode=?) from CompanyInfo",
        {Value(store.userCode()), Value(store.userCode())});
    AuditSettings settings;
    // With no company row, levels stay 1 and the name is read by a query of its own.
    if (rs.rows.empty()) {
        settings.userName = userName(store);
        return settings;
    }
    const db::Row& row = rs.rows.front();
    settings.levels = atLeastOne(row[0]);
    // Captions only in HP_SX2 and HP_SX5 give {"SX2", "SX5"}.
    for (std::size_t i = 0; i < kAttributes; ++i)
        if (!row[1 + i].asText().empty()) settings.attributes.push_back("SX" + std::to_string(i + 1));
    // The count, not the name, tells a known user; otherwise the code stands in, as userName does.
    const bool known = row[kAttributes + 2].asInteger() > 0;
    settings.userName = known ? row[kAttributes + 1].asText() : store.userCode();
    return settings;
}

}  // namespace qz::server::documents

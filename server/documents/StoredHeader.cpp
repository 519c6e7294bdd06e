#include "server/documents/StoredHeader.h"

#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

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

std::optional<StoredHeader> readHeader(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    auto rs = store.select("select * from " + std::string(type.headerTable) + " where ID=?", {Value(id)});
    if (rs.rows.empty()) return std::nullopt;
    return StoredHeader{std::move(rs.columns), std::move(rs.rows.front())};
}

int auditLevels(DocumentStore& store) {
    auto rs = store.select("select fAuditNum from CompanyInfo");
    const std::int64_t n = rs.rows.empty() ? 1 : rs.rows.front()[0].asInteger();
    return n < 1 ? 1 : int(n);
}

std::vector<std::string> attributeFields(DocumentStore& store) {
    auto rs = store.select("select HP_SX1,HP_SX2,HP_SX3,HP_SX4,HP_SX5,HP_SX6 from CompanyInfo");
    std::vector<std::string> out;
    if (rs.rows.empty()) return out;
    for (std::size_t i = 0; i < 6; ++i)
        if (!rs.rows.front()[i].asText().empty()) out.push_back("SX" + std::to_string(i + 1));
    return out;
}

std::string userName(DocumentStore& store) {
    auto rs = store.select("select uName from AppUser where uCode=?", {Value(store.userCode())});
    return rs.rows.empty() ? store.userCode() : rs.rows.front()[0].asText();
}

}  // namespace qz::server::documents

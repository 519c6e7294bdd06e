#include "server/documents/ServerFields.h"

#include <string>

#include "common/Utf8.h"
#include "server/db/JetLexer.h"
#include "server/documents/ChangeLogFields.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/Settlement.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

namespace {

enum class Source {
    Settled,  // 0 on a new document; settlement moves it
    Creator,  // the session's user
    Auditor,  // none on a new document; the audit writes it
};

struct ServerField {
    std::string_view column;
    Source source;
};

constexpr ServerField kEveryHeader[] = {{"CZY", Source::Creator}, {"AuditName", Source::Auditor}};

// The settled fields of a header table: the settled amount of the documents payments settle, the
// applied total (YFJE) of the payments themselves.
std::vector<std::string_view> settledFields(const DocumentType& type) {
    std::vector<std::string_view> out;
    for (const SettlementRule& rule : settlementRules()) {
        if (db::identEquals(rule.targetTable, type.headerTable)) out.push_back(rule.settledField);
        if (db::identEquals(rule.headerTable, type.headerTable)) out.push_back("YFJE");
    }
    return out;
}

// The first `chars` characters of a UTF-8 text.
std::string firstChars(const std::string& text, std::size_t chars) {
    std::size_t at = 0;
    char32_t cp = 0;
    for (std::size_t n = 0; n < chars && at < text.size(); ++n)
        if (!utf8::decode(text, at, cp)) ++at;
    return text.substr(0, at);
}

Value newValue(DocumentStore& store, const db::ColumnInfo& column, Source source) {
    switch (source) {
        case Source::Settled:
            return Value(0.0);
        case Source::Creator: {
            std::string name = userName(store);
            // Cut to the column's characters: a long user name never costs the save.
            if (column.size > 0) name = firstChars(name, std::size_t(column.size));
            return Value(name);
        }
        case Source::Auditor:
            return Value();
    }
    return Value();
}

}  // namespace

void keepServerFields(DocumentStore& store, const DocumentType& type, wire::ChangeLog& header, bool newDocument) {
    if (header.rows.empty()) return;
    const db::TableInfo* table = store.database().table(type.headerTable);
    if (!table) return;
    std::vector<ServerField> fields(std::begin(kEveryHeader), std::end(kEveryHeader));
    for (std::string_view f : settledFields(type)) fields.push_back({f, Source::Settled});
    wire::ChangeRow& row = header.rows.front();
    for (const ServerField& f : fields) {
        const db::ColumnInfo* column = table->column(f.column);
        if (!column) continue;
        if (newDocument) {
            setValue(row, ensureColumn(header, f.column, column->kind, column->size), newValue(store, *column, f.source));
        } else if (const int at = columnOf(header, f.column); assigns(row, at)) {
            row.newValues[std::size_t(at)].reset();
        }
    }
}

}  // namespace qz::server::documents

/*
 * Copies the listed header fields into all lines of a posting document with a single update. It
 * keeps only the fields that both tables have, reads them from the header row, and rewrites only
 * the lines that differ.
 */
#include "server/documents/LineCopies.h"

#include <string>
#include <vector>
#include <string_view>

#include "server/db/Database.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

namespace {

// The copied fields, each copied where both the header and the lines have it.
constexpr std::string_view kCopied[] = {"RQ", "CKID", "DCCID", "DRCID", "CRLX"};

bool tableHas(DocumentStore& store, std::string_view table, std::string_view column) {
    const db::TableInfo* info = store.database().table(table);
    return info && info->column(column);
}

}  // namespace

void copyHeaderToLines(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    if (type.posting.form == PostingForm::None) return;
    const std::string header(type.headerTable), lines(type.lineTable);
    std::vector<std::string> columns;
    for (std::string_view c : kCopied)
        if (tableHas(store, header, c) && tableHas(store, lines, c)) columns.emplace_back(c);
    if (columns.empty()) return;
    std::string list, set, differs;
    for (const auto& c : columns) {
        list += (list.empty() ? "" : ", ") + c;
        set += (set.empty() ? "" : ", ") + c + "=?";
        // Limits the update to lines where some copied field differs or is null; the "is null"
        // test is needed because a comparison with null is never true.
        differs += (differs.empty() ? "" : " or ") + ("not (" + c + "=?) or " + c + " is null");
    }
    const auto h = store.select("select " + list + " from " + header + " where ID=?", {Value(id)}).rows;
    // No header row means there is nothing to copy.
    if (h.empty()) return;
    // Parameters follow the placeholders in order: header values for the set list, the id for
    // ZBID, then the header values again for the differs clause; with RQ and CKID this gives RQ,
    // CKID, id, RQ, CKID.
    std::vector<Value> params(h[0].begin(), h[0].end());
    params.emplace_back(id);
    params.insert(params.end(), h[0].begin(), h[0].end());
    store.run("update " + lines + " set " + set + " where ZBID=? and (" + differs + ")", params);
}

}  // namespace qz::server::documents

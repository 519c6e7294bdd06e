#include "server/documents/DocumentDependents.h"

#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/FifoCosts.h"

namespace qz::server::documents {

namespace {

// Whether documents of `later` take lines of documents of `type` (by SRCNO, the number).
bool drawsOn(const DocumentType& later, const DocumentType& type) {
    if (db::identEquals(later.source.headerTable, type.headerTable)) return true;
    // Requisition lines may name the ledger rows of any document that posts receipts.
    return later.posting.adjustsReferences && type.posting.form != PostingForm::None &&
           !db::identEquals(later.headerTable, type.headerTable);
}

std::string heldBy(const std::string& later) {
    return "本单据已被单据 " + later + " 引用，请先反审该单据后再反审或删除本单据！";
}

}  // namespace

std::optional<std::string> heldByLaterDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    const std::string number = header.number();
    if (number.empty()) return std::nullopt;
    // The layers posted issues drew, as the server recorded them.
    if (type.posting.form != PostingForm::None)
        if (auto issue = issueDrawingOn(store, number)) return heldBy(*issue);
    for (const DocumentType& later : documentTypes()) {
        if (!drawsOn(later, type)) continue;
        const auto rs = store.select("select Z.DJBH from " + std::string(later.lineTable) + " D inner join " +
                                         std::string(later.headerTable) +
                                         " Z on D.ZBID=Z.ID where D.SRCNO=? and Z.DJBH in (select DJBH from Inv_ItemList)",
                                     {Value(number)});
        if (!rs.rows.empty()) return heldBy(rs.rows[0][0].asText());
    }
    return std::nullopt;
}

}  // namespace qz::server::documents

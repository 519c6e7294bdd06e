#include "server/documents/StockPosting.h"

#include "server/db/JetLexer.h"
#include "server/documents/DocumentMessages.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/PostingSql.h"

namespace qz::server::documents {

namespace {

std::string headerText(const StoredHeader& header, std::string_view field) {
    const Value* v = field.empty() ? nullptr : header.field(field);
    return v ? v->asText() : std::string();
}

PostingChoice choiceFor(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    PostingChoice c;
    switch (type.posting.form) {
        case PostingForm::OtherStockChange: {
            const Value* kind = header.field("QTKCBDLXID");
            auto rs = store.select("select RKL from QTKCBDLX where ID=?", {kind ? *kind : Value()});
            c.flag = !rs.rows.empty() && rs.rows.front()[0].asBoolean() ? 1 : -1;
            break;
        }
        case PostingForm::StockCount:
            c.countDifference = db::identEquals(headerText(header, type.posting.billTypeField), "KCPD");
            break;
        case PostingForm::Assembly: {
            const std::string kind = headerText(header, type.posting.billTypeField);
            if (db::identEquals(kind, "HPZZ")) c.assemblySign = 1;
            else if (db::identEquals(kind, "HPCF")) c.assemblySign = -1;
            else throw db::DbError(message::kBadAssemblyKind + kind);
            break;
        }
        default:
            break;
    }
    return c;
}

// FIFO requisition lines consume the receipt row they were taken from (SRCNO, SRCSEQ).
void adjustReferences(DocumentStore& store, const DocumentType& type, const StoredHeader& header, int sign) {
    if (!type.posting.adjustsReferences) return;
    auto lines = store.select("select D.SL, D.SRCNO, D.SRCSEQ from " + std::string(type.lineTable) +
                                  " D inner join HP H on D.HPID=H.ID where D.ZBID=? and H.HPHSFSID=2",
                              {Value(header.id())});
    for (const auto& line : lines.rows)
        store.run("update Inv_ItemList set RefSL=RefSL+? where DJBH=? and HH=?",
                  {Value(sign * line[0].asFloat()), line[1], line[2]});
}

// Lines taken from a source document raise (or give back) the taken quantity of their source line.
void adjustSourceLines(DocumentStore& store, const DocumentType& type, const StoredHeader& header, int sign) {
    if (type.source.lineTable.empty()) return;
    const std::string sourceLines(type.source.lineTable), sourceHeader(type.source.headerTable);
    auto lines = store.select("select SL, SRCNO, SRCSEQ from " + std::string(type.lineTable) +
                                  " where ZBID=? and SRCNO<>''",
                              {Value(header.id())});
    for (const auto& line : lines.rows)
        store.run("update " + sourceLines + " set refSL=iif(isnull(refSL),0,refSL)+? where HH=? and ZBID in (select ID from " +
                      sourceHeader + " where DJBH=?)",
                  {Value(sign * line[0].asFloat()), line[2], line[1]});
}

}  // namespace

void postDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header,
                  const std::vector<std::string>& attributes) {
    if (type.posting.form == PostingForm::None) return;
    const std::string number = header.number();
    // The document's ledger rows go; there were some when it was posted before.
    const bool posted = store.run(unpostingStatement(), {Value(number)}) > 0;
    for (const auto& sql : postingStatements(type, choiceFor(store, type, header), attributes))
        store.runDeferred(sql, {Value(header.id())});
    if (!posted) {
        adjustReferences(store, type, header, 1);
        adjustSourceLines(store, type, header, 1);
    }
}

void unpostDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    if (type.posting.form == PostingForm::None) return;
    const std::string number = header.number();
    // The document's ledger rows go; there were some when it was posted before.
    const bool posted = store.run(unpostingStatement(), {Value(number)}) > 0;
    if (posted) {
        adjustReferences(store, type, header, -1);
        adjustSourceLines(store, type, header, -1);
    }
}

}  // namespace qz::server::documents

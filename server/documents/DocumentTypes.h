// The document types the document methods serve, as data: each keyed by its header table, with
// its line table, number prefix, line key and the rule by which its audit posts to the stock
// ledger. The rule is chosen by the header table a request names, never by the document's number.
#pragma once

#include <span>
#include <string_view>

namespace qz::server::documents {

enum class PostingForm {
    None,              // the audit changes only uFlag
    Trade,             // purchase and sales documents: party, settlement type, tax and discount
    Stock,             // stock documents: one row per line into or out of the header's warehouse
    Transfer,          // two rows per line: into DRCID, out of DCCID
    OtherStockChange,  // into or out of stock by the change type's inbound flag (QTKCBDLX.RKL)
    StockCount,        // the signed difference; a count ("KCPD") posts SL - KCSL, skipping zeros
    Assembly,          // the header's goods in (HPZZ) or out (HPCF), the part lines the other way
};

struct PostingRule {
    PostingForm form = PostingForm::None;
    std::string_view billType;       // the ledger's bill type; empty: the kind billTypeField names
    std::string_view billTypeField;  // DBTYPE of transfers, BillType of counts and assemblies
    int flag = 0;                    // +1 into stock, -1 out of it (Trade, Stock)
    std::string_view partyField;     // GYSID or KHID (Trade)
    std::string_view settleField;    // CGLX, THLX or XSLX (Trade)
    std::string_view costField;      // the line column posted as CBDJ: DJ (net of a trade's discount) or CBDJ
    bool employee = false;           // YGID from the header; otherwise 0
    bool adjustsReferences = false;  // requisitions: FIFO lines priced at save, each may name its layer (SRCNO, SRCSEQ)
    // The kinds billTypeField may hold, each posted as that bill type; any other value is refused.
    std::span<const std::string_view> kinds = {};
};

// The kind of the rule a header's billTypeField names (ignoring case and blanks around it), as
// the rule spells it; null for a value that is none of the rule's kinds.
const std::string_view* findPostingKind(const PostingRule& rule, std::string_view value);

// The lines a document's lines are taken from (SRCNO = the source's DJBH, SRCSEQ = the source
// line's HH): posting adds each line's quantity to the source line's refSL, unposting takes it
// back (an order's delivered quantities). A source line is credited only by lines of its party
// and goods, within its open quantity (SL - refSL).
struct SourceLines {
    std::string_view headerTable;  // "XSDDZB"; empty: no source
    std::string_view lineTable;    // "XSDD"
    std::string_view partyField;   // "KHID", in the source's header and the document's
};

// A value a kind field may hold, with the name the user knows it by.
struct KindValue {
    int value;
    std::string_view name;
};

// A condition the stored header must meet before a save commits; the client checks the same, the
// server keeps documents that another path sends from reaching the ledger without them.
struct HeaderRule {
    enum class Kind {
        Required,  // the field is set: not null, not 0, not blank
        Distinct,  // the field differs from `other` (the out- and in-warehouse of a transfer)
        OneOf,     // the field holds one of `values` (a kind: purchase type, invoice type, ...)
    };
    Kind kind = Kind::Required;
    std::string_view field;
    std::string_view other;
    std::string_view message;  // the refusal the user sees; for OneOf the caption of the field
    std::span<const KindValue> values = {};
};

struct DocumentType {
    std::string_view headerTable;  // "CGSHZB"
    std::string_view lineTable;    // "CGSH"
    std::string_view prefix;       // number prefix "CS"; the counter of MaxBillNo is prefix + YYYYMM
    std::string_view lineKey;      // "RECID" when the lines have a key of their own; empty: ZBID, HH
    bool linesRequired = true;     // a document without lines is refused
    bool goodsLines = true;        // every line names goods (HPID)
    PostingRule posting;
    SourceLines source{};
    std::span<const HeaderRule> headerRules = {};
};

std::span<const DocumentType> documentTypes();
// Lookup by header table, ignoring case; null for a table that is no document's header.
const DocumentType* findDocumentType(std::string_view headerTable);

}  // namespace qz::server::documents

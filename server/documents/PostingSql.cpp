#include "server/documents/PostingSql.h"

#include "server/db/SqliteEmitter.h"

namespace qz::server::documents {

namespace {

// The ledger columns every stock row writes, in the order of the selects below.
constexpr const char* kStockColumns = "RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID,YGID";
constexpr const char* kTradeColumns = "RQ,BillType,Flag,DJBH,HPID,HH,NZK,NSL,SL,DJ,CBDJ,JE,CustVendID,CKID,F1,YGID";

struct Attrs {
    std::string columns;  // ",SX1,SX3"
    std::string values;   // ",D.SX1,D.SX3"
};

Attrs attrsOf(const std::vector<std::string>& attributes) {
    Attrs a;
    for (const auto& name : attributes) {
        a.columns += "," + name;
        a.values += ",D." + name;
    }
    return a;
}

std::string billTypeOf(const PostingRule& rule, const PostingChoice& choice) {
    return db::quoteText(rule.billType.empty() ? choice.billType : std::string(rule.billType));
}

// The document's lines in line order, so that the ledger's IDs (the order FIFO draws layers of
// one day in, and the latest price) follow the lines, whatever index the engine reads them by.
// `condition`: more of the where clause (" and ...").
std::string fromHeaderAndLines(const DocumentType& type, const std::string& condition = {}) {
    return " from " + std::string(type.headerTable) + " M, " + std::string(type.lineTable) + " D where M.ID=D.ZBID and M.ID=?" +
           condition + " order by D.HH";
}

std::string insertInto(const char* columns, const Attrs& a) {
    return "insert into Inv_ItemList(" + std::string(columns) + a.columns + ")";
}

// One row per line into or out of `warehouse`.
std::string stockRows(const DocumentType& type, const std::string& billType, int flag, const std::string& quantity,
                      const std::string& warehouse, const Attrs& a, const std::string& condition = {}) {
    const PostingRule& r = type.posting;
    const std::string cost = "D." + std::string(r.costField);
    return insertInto(kStockColumns, a) + " select D.RQ," + billType + "," + std::to_string(flag) +
           ",M.DJBH,D.HPID,D.HH," + quantity + ",D.DJ," + cost + "," + quantity + "*D.DJ," + warehouse + "," +
           (r.employee ? "M.YGID" : "0") + a.values + fromHeaderAndLines(type, condition);
}

// A trade line's cost: its CBDJ, or its price net of its discount (NZK, none when 0) where the price
// is what the goods cost, as the purchase amounts count it (tax apart).
std::string tradeCost(const PostingRule& r) {
    if (r.costField != "DJ") return "D." + std::string(r.costField);
    return "D.DJ*iif(isnull(D.NZK) or D.NZK=0,1,D.NZK)";
}

}  // namespace

std::vector<std::string> postingStatements(const DocumentType& type, const PostingChoice& choice,
                                           const std::vector<std::string>& attributes) {
    const PostingRule& r = type.posting;
    const Attrs a = attrsOf(attributes);
    const std::string billType = billTypeOf(r, choice);
    switch (r.form) {
        case PostingForm::None:
            return {};
        case PostingForm::Trade:
            return {insertInto(kTradeColumns, a) + " select D.RQ," + billType + "," + std::to_string(r.flag) +
                    ",M.DJBH,D.HPID,D.HH,D.NZK,D.NSL,D.SL,D.DJ," + tradeCost(r) + ",D.SL*D.DJ,M." +
                    std::string(r.partyField) + ",M.CKID,M." + std::string(r.settleField) + ",M.YGID" + a.values +
                    fromHeaderAndLines(type)};
        case PostingForm::Stock:
            return {stockRows(type, billType, r.flag, "D.SL", "M.CKID", a)};
        case PostingForm::OtherStockChange:
            return {stockRows(type, billType, choice.flag, "D.SL", "M.CKID", a)};
        case PostingForm::Transfer:
            return {stockRows(type, billType, 1, "D.SL", "M.DRCID", a), stockRows(type, billType, -1, "D.SL", "M.DCCID", a)};
        case PostingForm::StockCount: {
            const std::string q = choice.countDifference ? "(D.SL-D.KCSL)" : "D.SL";
            return {stockRows(type, billType, 1, q, "M.CKID", a, " and " + q + " <> 0")};
        }
        case PostingForm::Assembly: {
            const std::string product = std::string("insert into Inv_ItemList(") + kStockColumns + ") select M.RQ," +
                                        billType + "," + std::to_string(choice.assemblySign) +
                                        ",M.DJBH,M.HPID,1,M.SL,M.DJ,M.DJ,M.SL*M.DJ,M.CKID,0 from " +
                                        std::string(type.headerTable) + " M where M.ID=?";
            return {product, stockRows(type, billType, -choice.assemblySign, "D.SL", "M.CKID", a)};
        }
    }
    return {};
}

std::string unpostingStatement() { return "delete from Inv_ItemList where DJBH=?"; }

}  // namespace qz::server::documents

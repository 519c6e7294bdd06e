#include "server/documents/DocumentTypes.h"

#include "server/db/JetLexer.h"

namespace qz::server::documents {

namespace {

using F = PostingForm;

constexpr PostingRule kNone{};
constexpr PostingRule trade(std::string_view billType, int flag, std::string_view party, std::string_view settle,
                            std::string_view cost) {
    return {F::Trade, billType, {}, flag, party, settle, cost, true, false};
}
constexpr PostingRule stock(std::string_view billType, int flag, bool employee, bool references = false) {
    return {F::Stock, billType, {}, flag, {}, {}, "DJ", employee, references};
}

// The kinds of the documents whose ledger bill type their header names.
constexpr std::string_view kTransferKinds[] = {"CKDB", "SCLL", "SCIN"};
constexpr std::string_view kCountKinds[] = {"KCPD", "KCTZ", "KCCS"};
constexpr std::string_view kAssemblyKinds[] = {"HPZZ", "HPCF"};

using R = HeaderRule::Kind;
constexpr std::string_view kNoWarehouse = "仓库未录入, 请继续录入!";
constexpr HeaderRule kTransferRules[] = {
    {R::Required, "DCCID", {}, kNoWarehouse},
    {R::Required, "DRCID", {}, kNoWarehouse},
    {R::Distinct, "DCCID", "DRCID", "'调出仓'与'调入仓'不能相同, 请重新录入!"},
};
constexpr HeaderRule kOneWarehouseRules[] = {{R::Required, "CKID", {}, kNoWarehouse}};
constexpr HeaderRule kOtherStockChangeRules[] = {
    {R::Required, "CKID", {}, kNoWarehouse},
    {R::Required, "QTKCBDLXID", {}, "库存变动类型不能为空！"},
};

// Retail sales are numbered LS and post as "PS", product receipts are numbered CP and post as "CJ":
// the bill types the stock reports name them by.
constexpr DocumentType kTypes[] = {
    // Purchasing.
    {"CGSQZB", "CGSQ", "CQ", "", true, true, kNone},
    {"CGDDZB", "CGDD", "CD", "RECID", true, true, kNone},
    {"CGSHZB", "CGSH", "CS", "RECID", true, true, trade("CS", 1, "GYSID", "CGLX", "DJ")},
    {"CGTHZB", "CGTH", "CT", "RECID", true, true, trade("CT", -1, "GYSID", "THLX", "DJ")},
    {"CGFKZB", "CGFK", "CK", "RECID", false, false, kNone},
    // Sales.
    {"XSDDZB", "XSDD", "XD", "RECID", true, true, kNone},
    {"XSKDZB", "XSKD", "XS", "RECID", true, true, trade("XS", -1, "KHID", "XSLX", "CBDJ"), {"XSDDZB", "XSDD", "KHID"}},
    {"XSTHZB", "XSTH", "XT", "RECID", true, true, trade("XT", 1, "KHID", "THLX", "CBDJ")},
    {"LSKDZB", "LSKD", "LS", "RECID", true, true, trade("PS", -1, "KHID", "XSLX", "CBDJ")},
    {"XSSKZB", "XSSK", "XK", "RECID", false, false, kNone},
    // Stock.
    {"LLZB", "LL", "LL", "RECID", true, true, stock("LL", -1, true, true)},
    {"TLZB", "TL", "TL", "RECID", true, true, stock("TL", 1, true)},
    {"CPJCZB", "CPJC", "CP", "RECID", true, true, stock("CJ", 1, false), {}, kOneWarehouseRules},
    {"CKDBZB", "CKDB", "DB", "RECID", true, true, {F::Transfer, {}, "DBTYPE", 0, {}, {}, "DJ", false, false, kTransferKinds}, {}, kTransferRules},
    {"KCPDZB", "KCPD", "PD", "RECID", true, true, {F::StockCount, {}, "BillType", 1, {}, {}, "DJ", false, false, kCountKinds}, {}, kOneWarehouseRules},
    {"QTKCBDZB", "QTKCBD", "QB", "RECID", true, true, {F::OtherStockChange, "QB", {}, 0, {}, {}, "DJ", false, false},
     {}, kOtherStockChangeRules},
    {"CKZZZB", "CKZZ", "ZZ", "", true, true, {F::Assembly, {}, "BillType", 0, {}, {}, "DJ", false, false, kAssemblyKinds}},
    // Money.
    {"FYKZZB", "FYKZ", "KZ", "RECID", true, false, kNone},
    {"QTSRZB", "QTSR", "SR", "RECID", true, false, kNone},
    // Production plans.
    {"SC_SCJHZB", "SC_SCJH", "SC", "", true, true, kNone},
    {"SC_WLXQJHZB", "SC_WLXQJH", "WL", "", true, true, kNone},
    {"SC_CGJHZB", "SC_CGJH", "CJ", "", true, true, kNone},
    {"SC_BOMZB", "SC_BOM", "BO", "", true, true, kNone},
    {"SC_PRODUCEORDERZB", "SC_ProduceOrder", "OR", "", true, true, kNone},
    {"SC_WTJGZB", "SC_Wtjg", "WT", "", true, true, kNone},
};

}  // namespace

std::span<const DocumentType> documentTypes() { return kTypes; }

const std::string_view* findPostingKind(const PostingRule& rule, std::string_view value) {
    const auto first = value.find_first_not_of(' ');
    value = first == std::string_view::npos ? std::string_view() : value.substr(first, value.find_last_not_of(' ') - first + 1);
    for (const std::string_view& kind : rule.kinds)
        if (db::identEquals(kind, value)) return &kind;
    return nullptr;
}

const DocumentType* findDocumentType(std::string_view headerTable) {
    for (const DocumentType& t : kTypes)
        if (db::identEquals(t.headerTable, headerTable)) return &t;
    return nullptr;
}

}  // namespace qz::server::documents

/*
 * Holds every document type the document methods serve as constant data, plus the two lookups over
 * it. The builders trade, stock, required and oneOf fill PostingRule and HeaderRule entries, and
 * each DocumentType refers by span to the static rule and kind arrays declared before it.
 * findDocumentType picks a type by header table, and findPostingKind matches a header's kind field
 * against that type's posting rule. Every pointer and span these return points into static
 * storage, so it stays valid for the whole run.
 */
#include "server/documents/DocumentTypes.h"

#include "server/db/JetLexer.h"

namespace qz::server::documents {

namespace {

using F = PostingForm;

// A rule whose form is None: its posting has no bill type, flag, fields or kinds.
constexpr PostingRule kNone{};
// Trade rules read their bill type from the rule itself, so billTypeField and kinds stay empty.
// They always take YGID from the header and never adjust references. For example, trade("XS", -1,
// "KHID", "XSLX", "CBDJ") posts out of stock, priced from the line's CBDJ.
constexpr PostingRule trade(std::string_view billType, int flag, std::string_view party, std::string_view settle,
                            std::string_view cost) {
    return {F::Trade, billType, {}, flag, party, settle, cost, true, false};
}
// Stock rules always post the line's DJ as the cost and name no party or settlement field. Only
// the requisition passes references = true.
constexpr PostingRule stock(std::string_view billType, int flag, bool employee, bool references = false) {
    return {F::Stock, billType, {}, flag, {}, {}, "DJ", employee, references};
}

// The kinds of the documents whose ledger bill type their header names.
constexpr std::string_view kTransferKinds[] = {"CKDB", "SCLL", "SCIN"};
// A rule's kinds span points at one of these arrays. findPostingKind returns the address of the
// matching element, so the caller gets the spelling stored here.
constexpr std::string_view kCountKinds[] = {"KCPD", "KCTZ", "KCCS"};
constexpr std::string_view kAssemblyKinds[] = {"HPZZ", "HPCF"};

using R = HeaderRule::Kind;
// Required and Distinct rules carry the refusal itself in message. Only Distinct fills other.
constexpr HeaderRule required(std::string_view field, std::string_view message) { return {R::Required, field, {}, message}; }
// For OneOf the caption goes into the message slot, and values lists the kinds the field may hold.
constexpr HeaderRule oneOf(std::string_view field, std::string_view caption, std::span<const KindValue> values) {
    return {R::OneOf, field, {}, caption, values};
}

// The kinds a header's kind fields may hold.
constexpr KindValue kTradeKinds[] = {{1, "现款"}, {2, "挂帐"}};
// Each list numbers its kinds from 1 in the order shown, so a stored 0 or any other number matches
// none of them.
constexpr KindValue kInvoiceKinds[] = {{1, "收据"}, {2, "普通发票"}, {3, "增值税发票"}};
constexpr KindValue kPurchaseReturnKinds[] = {{1, "供应商退现款"}, {2, "退款转入预付款"}};
constexpr KindValue kSalesReturnKinds[] = {{1, "退现款给客户"}, {2, "退款转入客户预收款"}};
constexpr KindValue kPaymentKinds[] = {{1, "应付款"}, {2, "预付款"}};
constexpr KindValue kCollectionKinds[] = {{1, "应收款"}, {2, "预收款"}};
constexpr KindValue kStockDirections[] = {{1, "出库类"}, {2, "入库类"}};

// Refusals shared by the rule arrays below, which keeps the same field's message identical across
// types.
constexpr std::string_view kNoWarehouse = "仓库未录入, 请继续录入!";
constexpr std::string_view kNoSupplier = "'供应商'未录入, 请继续录入!";
constexpr std::string_view kNoCustomer = "'客户'未录入, 请继续录入!";
constexpr std::string_view kNoSalesman = "'业务员'未录入, 请继续录入!";

// Each type's required header fields and kind lists, in the order its window asks for them. A
// payment method and account are the cash rule's (CashAccounts.h).
constexpr HeaderRule kGoodsRequestRules[] = {required("YWY", "'员工'未录入, 请继续录入!")};
constexpr HeaderRule kPurchaseReceiptRules[] = {
    required("GYSID", kNoSupplier), required("CKID", kNoWarehouse), oneOf("CGLX", "采购类型", kTradeKinds),
    oneOf("FPLX", "发票类型", kInvoiceKinds), required("YWY", kNoSalesman),
};
constexpr HeaderRule kPurchaseReturnRules[] = {
    required("GYSID", kNoSupplier), required("CKID", kNoWarehouse), oneOf("THLX", "退货类型", kPurchaseReturnKinds)};
constexpr HeaderRule kPaymentRules[] = {oneOf("FKLX", "付款类型", kPaymentKinds), required("GYSID", kNoSupplier)};
constexpr HeaderRule kSalesOrderRules[] = {required("KHID", kNoCustomer), required("YWY", kNoSalesman)};
constexpr HeaderRule kDeliveryRules[] = {
    required("KHID", kNoCustomer), required("CKID", kNoWarehouse), oneOf("XSLX", "销售类型", kTradeKinds),
    oneOf("FPLX", "发票类型", kInvoiceKinds), required("YWY", kNoSalesman),
};
constexpr HeaderRule kSalesReturnRules[] = {
    required("KHID", kNoCustomer), required("CKID", kNoWarehouse), oneOf("THLX", "退货类型", kSalesReturnKinds)};
constexpr HeaderRule kRetailRules[] = {
    required("KHID", kNoCustomer), required("CKID", kNoWarehouse), oneOf("XSLX", "销售类型", kTradeKinds)};
constexpr HeaderRule kCollectionRules[] = {oneOf("FKLX", "收款类型", kCollectionKinds), required("KHID", kNoCustomer)};
constexpr HeaderRule kRequisitionRules[] = {required("CKID", kNoWarehouse), required("JSR", "'领用人'未录入, 请继续录入!")};
constexpr HeaderRule kGoodsReturnRules[] = {required("CKID", kNoWarehouse), required("JSR", "'归还人'未录入, 请继续录入!")};
// Both warehouses must be set before they are compared, so the Distinct rule comes after the two
// Required ones.
constexpr HeaderRule kTransferRules[] = {
    required("DCCID", kNoWarehouse),
    required("DRCID", kNoWarehouse),
    {R::Distinct, "DCCID", "DRCID", "'调出仓'与'调入仓'不能相同, 请重新录入!"},
    required("JSR", "'经手人'未录入, 请继续录入!"),
};
constexpr HeaderRule kOneWarehouseRules[] = {required("CKID", kNoWarehouse)};
// CRLX is checked against kStockDirections, which has two kinds, 1 and 2.
constexpr HeaderRule kOtherStockChangeRules[] = {
    required("CKID", kNoWarehouse),
    required("QTKCBDLXID", "库存变动类型不能为空！"),
    oneOf("CRLX", "出入仓库类型", kStockDirections),
};
// Assemblies also require the header's goods and quantity.
constexpr HeaderRule kAssemblyRules[] = {
    required("CKID", kNoWarehouse), required("HPID", "'货品'未录入, 请继续录入!"), required("SL", "'数量'未录入, 请继续录入!")};

// Retail sales are numbered LS and post as "PS", product receipts are numbered CP and post as "CJ":
// the bill types the stock reports name them by.
constexpr DocumentType kTypes[] = {
    // Purchasing.
    {"CGSQZB", "CGSQ", "CQ", "", true, true, kNone},
    {"CGDDZB", "CGDD", "CD", "RECID", true, true, kNone, {}, kGoodsRequestRules},
    {"CGSHZB", "CGSH", "CS", "RECID", true, true, trade("CS", 1, "GYSID", "CGLX", "DJ"), {}, kPurchaseReceiptRules},
    {"CGTHZB", "CGTH", "CT", "RECID", true, true, trade("CT", -1, "GYSID", "THLX", "DJ"), {}, kPurchaseReturnRules},
    {"CGFKZB", "CGFK", "CK", "RECID", false, false, kNone, {}, kPaymentRules},
    // Sales.
    {"XSDDZB", "XSDD", "XD", "RECID", true, true, kNone, {}, kSalesOrderRules},
    {"XSKDZB", "XSKD", "XS", "RECID", true, true, trade("XS", -1, "KHID", "XSLX", "CBDJ"), {"XSDDZB", "XSDD", "KHID"},
     kDeliveryRules},
    {"XSTHZB", "XSTH", "XT", "RECID", true, true, trade("XT", 1, "KHID", "THLX", "CBDJ"), {}, kSalesReturnRules},
    {"LSKDZB", "LSKD", "LS", "RECID", true, true, trade("PS", -1, "KHID", "XSLX", "CBDJ"), {}, kRetailRules},
    {"XSSKZB", "XSSK", "XK", "RECID", false, false, kNone, {}, kCollectionRules},
    // Stock.
    {"LLZB", "LL", "LL", "RECID", true, true, stock("LL", -1, true, true), {}, kRequisitionRules},
    {"TLZB", "TL", "TL", "RECID", true, true, stock("TL", 1, true), {}, kGoodsReturnRules},
    {"CPJCZB", "CPJC", "CP", "RECID", true, true, stock("CJ", 1, false), {}, kOneWarehouseRules},
    {"CKDBZB", "CKDB", "DB", "RECID", true, true, {F::Transfer, {}, "DBTYPE", 0, {}, {}, "DJ", false, false, kTransferKinds}, {}, kTransferRules},
    {"KCPDZB", "KCPD", "PD", "RECID", true, true, {F::StockCount, {}, "BillType", 1, {}, {}, "DJ", false, false, kCountKinds}, {}, kOneWarehouseRules},
    {"QTKCBDZB", "QTKCBD", "QB", "RECID", true, true, {F::OtherStockChange, "QB", {}, 0, {}, {}, "DJ", false, false},
     {}, kOtherStockChangeRules},
    {"CKZZZB", "CKZZ", "ZZ", "", true, true, {F::Assembly, {}, "BillType", 0, {}, {}, "DJ", false, false, kAssemblyKinds}, {}, kAssemblyRules},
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

// The span covers the static table, so callers may keep it for the life of the program.
std::span<const DocumentType> documentTypes() { return kTypes; }

const std::string_view* findPostingKind(const PostingRule& rule, std::string_view value) {
    // Only spaces are trimmed. For the value "  ckdb ", first is 2 and the last non-space is at 5,
    // so substr(2, 4) gives "ckdb". A value made only of spaces becomes an empty view.
    const auto first = value.find_first_not_of(' ');
    value = first == std::string_view::npos ? std::string_view() : value.substr(first, value.find_last_not_of(' ') - first + 1);
    // A rule without kinds (every form except Transfer, StockCount and Assembly) finds nothing and
    // yields null. Otherwise the first kind equal under identEquals wins.
    for (const std::string_view& kind : rule.kinds)
        if (db::identEquals(kind, value)) return &kind;
    return nullptr;
}

// A linear scan of the table that returns the first type whose header table is equal under
// identEquals. A table that no entry names yields null.
const DocumentType* findDocumentType(std::string_view headerTable) {
    for (const DocumentType& t : kTypes)
        if (db::identEquals(t.headerTable, headerTable)) return &t;
    return nullptr;
}

}  // namespace qz::server::documents

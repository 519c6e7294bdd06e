/*
 * Finds a document's money rule by its header table name and decides, from a saved row's values,
 * whether that document moves money. findCashDocument scans the fixed table below and returns a
 * pointer into static storage, valid for the whole run, or null. MovesMoney then tests that entry
 * against the row's cash amount and kind.
 */
#include "common/CashDocuments.h"

#include <cctype>

namespace qz {

namespace {

constexpr const char* kNoSettleMethod = "结算方式不能为空！";
constexpr const char* kNoPayMethod = "付款方式不能为空！";
constexpr const char* kNoReceiveMethod = "收款方式不能为空！";
constexpr const char* kNoPayAccount = "付款账户不能为空！";
constexpr const char* kNoReceiveAccount = "收款账户不能为空！";

// Entries with always set move money whatever the amount. The others need a non-zero value in
// cashField or, for the returns, a kindField value equal to cashKind.
constexpr CashDocument kCashDocuments[] = {
    // Paid or received at once: the amount typed beside the goods.
    {"CGSHZB", "XFJE", {}, 0, false, kNoSettleMethod, kNoPayAccount},
    {"XSKDZB", "XSJE", {}, 0, false, kNoSettleMethod, kNoReceiveAccount},
    {"LSKDZB", "XSJE", {}, 0, false, kNoReceiveMethod, kNoReceiveAccount},
    // Returns refunded in cash (THLX 1).
    {"CGTHZB", "XFJE", "THLX", 1, false, kNoSettleMethod, kNoReceiveAccount},
    {"XSTHZB", "XSJE", "THLX", 1, false, kNoPayMethod, "退款账户不能为空！"},
    // Payments: the amount paid or received.
    {"CGFKZB", "JE", {}, 0, false, kNoPayMethod, kNoPayAccount},
    {"XSSKZB", "JE", {}, 0, true, kNoReceiveMethod, kNoReceiveAccount},
    // Expenses and other income.
    {"FYKZZB", "JE", {}, 0, true, kNoPayMethod, kNoPayAccount},
    {"QTSRZB", "JE", {}, 0, true, kNoReceiveMethod, kNoReceiveAccount},
};

// Compares byte by byte after std::toupper, so "xsthzb" finds the XSTHZB entry. Names of different
// length never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

const CashDocument* findCashDocument(std::string_view headerTable) {
    for (const CashDocument& d : kCashDocuments)
        if (sameName(d.headerTable, headerTable)) return &d;
    return nullptr;
}

// For XSTHZB, cash 0 with kind 1 moves money through the kind test, and cash 50 with kind 0 moves
// it through the cash column. Cash 0 with kind 0 moves none.
bool MovesMoney(const CashDocument& doc, double cash, long long kind) {
    return doc.always || (!doc.cashField.empty() && cash != 0) || (!doc.kindField.empty() && kind == doc.cashKind);
}

}  // namespace qz

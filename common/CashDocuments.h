// The documents that move money through an account, as one table for the client's save check and
// the server's: when a document moves money it names a payment method and an account (the
// method's own account when the clerk chose none), else it is refused with the text of its window.
#pragma once

#include <string_view>

namespace qz {

struct CashDocument {
    std::string_view headerTable;  // "XSTHZB"
    // Money moves when the cash column (the amount the cash book reads) is not 0, when the kind
    // field holds the cash kind (a return refunded in cash), or always.
    std::string_view cashField;  // "XSJE"; empty: none
    std::string_view kindField;  // "THLX"; empty: none
    int cashKind = 0;
    bool always = false;
    std::string_view noMethod;   // "付款方式不能为空！"
    std::string_view noAccount;  // "退款账户不能为空！"
};

// Null for a document that moves no money.
const CashDocument* findCashDocument(std::string_view headerTable);

// Whether a document of `doc` with the cash column `cash` and the kind `kind` moves money.
bool MovesMoney(const CashDocument& doc, double cash, long long kind);

}  // namespace qz

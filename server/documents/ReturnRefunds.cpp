/*
 * Sets a return's cash column from its stored THLX and JE, and only for the header tables listed
 * in kReturns.
 */
#include "server/documents/ReturnRefunds.h"

#include <string>
#include <string_view>

#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

namespace {

struct ReturnCash {
    std::string_view headerTable;
    std::string_view cashColumn;
};

// Pairs each return header table with the column holding its cash part.
constexpr ReturnCash kReturns[] = {{"CGTHZB", "XFJE"}, {"XSTHZB", "XSJE"}};

constexpr int kCashRefund = 1;  // THLX

}  // namespace

void setReturnCashPart(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    for (const ReturnCash& r : kReturns) {
        // Only the entry matching the type's header table acts; any other type runs through the
        // loop unchanged.
        if (!db::identEquals(r.headerTable, type.headerTable)) continue;
        const std::string header(r.headerTable), cash(r.cashColumn);
        const auto h = store.select("select THLX, JE, " + cash + " from " + header + " where ID=?", {Value(id)}).rows;
        if (h.empty()) return;
        const bool refund = !h[0][0].isNull() && h[0][0].asInteger() == kCashRefund;
        // A cash refund takes JE, with null counting as 0; any other THLX, null included, gives 0.
        const double amount = refund && !h[0][1].isNull() ? h[0][1].asFloat() : 0.0;
        // Writes only when the stored value differs: THLX 2 with the column already 0 is left
        // alone, while a null column is always written.
        if (!h[0][2].isNull() && h[0][2].asFloat() == amount) return;
        store.run("update " + header + " set " + cash + "=? where ID=?", {Value(amount), Value(id)});
        return;
    }
}

}  // namespace qz::server::documents

/*
 * Reads a money-moving document's header joined with its payment method (SFKFS) and that method's
 * account (ZH). Depending on what it finds, it refuses the document, leaves it as it is, or copies
 * the method's account into the header's ZHID.
 */
#include "server/documents/CashAccounts.h"

#include "common/CashDocuments.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

namespace {

// A null reads as 0; a float is truncated toward zero.
std::int64_t integer(const Value& v) { return v.isNull() ? 0 : std::int64_t(v.asFloat()); }

}  // namespace

std::optional<std::string> cashAccountRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const CashDocument* doc = findCashDocument(type.headerTable);
    if (!doc) return std::nullopt;
    const std::string header(type.headerTable);
    // A document kind without a cash or kind field selects the literal 0 in its place.
    const std::string cash = doc->cashField.empty() ? "0" : "H." + std::string(doc->cashField);
    const std::string kind = doc->kindField.empty() ? "0" : "H." + std::string(doc->kindField);
    const auto h = store.select("select H.SFKFSID, H.ZHID, " + cash + ", " + kind + ", S.ID, S.ZHID, A.ID from (" + header +
                                    " H left join SFKFS S on H.SFKFSID=S.ID) left join ZH A on S.ZHID=A.ID where H.ID=?",
                                {Value(id)})
                       .rows;
    if (h.empty()) return std::nullopt;
    const db::Row& r = h.front();
    if (!MovesMoney(*doc, r[2].isNull() ? 0.0 : r[2].asFloat(), integer(r[3]))) return std::nullopt;
    // No method ID, or an ID that matches no SFKFS row, is refused.
    if (integer(r[0]) == 0 || r[4].isNull()) return std::string(doc->noMethod);
    // An account already chosen is accepted unchanged.
    if (integer(r[1]) != 0) return std::nullopt;
    // No account chosen: the method's own, when it names one that exists.
    if (r[6].isNull() || integer(r[5]) == 0) return std::string(doc->noAccount);
    store.run("update " + header + " set ZHID=? where ID=?", {Value(integer(r[5])), Value(id)});
    return std::nullopt;
}

}  // namespace qz::server::documents

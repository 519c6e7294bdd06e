/*
 * Guards the party and credit flag of a document that payments settle, across one save.
 * settledParty reads them before the header changes, but only when a settlement rule targets the
 * type and the stored settled amount is at least half a cent from zero. settledPartyRefusal
 * rereads both after the changes and compares them, a null counting as 0. A refusal names the
 * number of a payment whose line points at this document, when one is found. The two calls must
 * bracket the header change, with the same type and ID.
 */
#include "server/documents/SettledParty.h"

#include <cmath>

#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/Settlement.h"

namespace qz::server::documents {

namespace {

// The first rule whose target table matches this type's header, case as the identifier comparison
// allows; null when no rule targets it.
const SettlementRule* ruleSettling(const DocumentType& type) {
    for (const SettlementRule& rule : settlementRules())
        if (db::identEquals(rule.targetTable, type.headerTable)) return &rule;
    return nullptr;
}

// Compares as integers with null taken as 0, so a party going from null to 0 or back counts as
// unchanged.
bool same(const Value& a, const Value& b) {
    const auto n = [](const Value& v) { return v.isNull() ? 0 : v.asInteger(); };
    return n(a) == n(b);
}

}  // namespace

std::optional<SettledParty> settledParty(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const SettlementRule* rule = ruleSettling(type);
    if (!rule) return std::nullopt;
    const auto rs = store.select("select " + std::string(rule->settledField) + ", " + std::string(rule->partyField) + ", " +
                                     std::string(rule->creditField) + " from " + std::string(type.headerTable) + " where ID=?",
                                 {Value(id)});
    // A settled amount of, say, 0.004 counts as unsettled: nothing is remembered and the later
    // check passes whatever changes.
    if (rs.rows.empty() || rs.rows[0][0].isNull() || std::fabs(rs.rows[0][0].asFloat()) < 0.005) return std::nullopt;
    return SettledParty{rs.rows[0][1], rs.rows[0][2]};
}

std::optional<std::string> settledPartyRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id,
                                               const std::optional<SettledParty>& before) {
    if (!before) return std::nullopt;
    // The rule is not null here: `before` is only set when settledParty found a rule for this same
    // type.
    const SettlementRule* rule = ruleSettling(type);
    const auto rs = store.select("select " + std::string(rule->partyField) + ", " + std::string(rule->creditField) + " from " +
                                     std::string(type.headerTable) + " where ID=?",
                                 {Value(id)});
    // A header row gone after the changes is not refused here.
    if (rs.rows.empty() || (same(rs.rows[0][0], before->party) && same(rs.rows[0][1], before->credit))) return std::nullopt;
    std::string holder;
    // Only the first matching payment is named; the holder stays empty when the rule's header
    // table has no document type or no line's DDID is this document.
    if (const DocumentType* payment = findDocumentType(rule->headerTable)) {
        const auto payer = store.select("select Z.DJBH from " + std::string(payment->headerTable) + " Z inner join " +
                                            std::string(payment->lineTable) + " D on D.ZBID=Z.ID where D.DDID=?",
                                        {Value(id)});
        if (!payer.rows.empty()) holder = "（" + payer.rows[0][0].asText() + "）";
    }
    return "本单据已有付款（收款）单据" + holder + "核销，不能修改往来单位或结算方式！";
}

}  // namespace qz::server::documents

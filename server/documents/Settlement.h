// Settlement documents (purchase payments, sales receipts): each line applies part of the payment
// to one credit receipt or delivery of the same party, whose settled amount (YFJE, YSJE) the
// server keeps equal to the sum of the stored lines that name it. The amounts move inside the
// transaction of the save or delete that changes the lines, so two payments can never settle
// more than a receipt leaves open.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qz::server::documents {

class DocumentStore;
struct DocumentType;

struct SettlementRule {
    std::string_view headerTable;   // CGFKZB
    std::string_view targetTable;   // CGSHZB: the documents the lines settle (line column DDID)
    std::string_view settledField;  // YFJE: the target's settled amount
    std::string_view creditField;   // CGLX: 2 marks a credit target
    std::string_view partyField;    // GYSID: the party of payment and target
    std::string_view returnsTable;  // CGTHZB: returns whose refund becomes a prepayment (THLX 2)
    std::string_view overSettled;   // the refusal when a target would be settled beyond its total
    std::string_view notOpen;       // the refusal when a line names no credit target of the party
};

// Every rule, one per settlement document.
std::span<const SettlementRule> settlementRules();

// The rule of a header table; null for a document that settles nothing.
const SettlementRule* findSettlementRule(std::string_view headerTable);

// The party's balance: the unapplied part (JE - YFJE) of its other payments, prepayments whole,
// plus returns refunded into a prepayment; exceptId is the payment left out.
double partyBalance(DocumentStore& store, const SettlementRule& rule, std::int64_t partyId, std::int64_t exceptId);

// Takes the document's stored lines off their targets (before its lines change or go).
void releaseSettlement(DocumentStore& store, const DocumentType& type, const SettlementRule& rule, std::int64_t id);
// Puts the document's stored lines on their targets and checks them; the refusal text, or none.
// Writes the header's applied total (YFJE) and the money that moved (FKJE := JE).
std::optional<std::string> applySettlement(DocumentStore& store, const DocumentType& type, const SettlementRule& rule,
                                           std::int64_t id);

// A receipt or delivery that payments settle: its total may not fall below what they settled
// (saving) and it may not go while they settle any of it (deleting). The refusal text, or none;
// none for a document that no payment settles.
std::optional<std::string> checkSettledTarget(DocumentStore& store, const DocumentType& type, std::int64_t id, bool deleting);

}  // namespace qz::server::documents

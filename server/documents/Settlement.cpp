/*
 * Keeps each credit receipt's or delivery's settled amount equal to the payment lines naming it.
 * releaseSettlement subtracts a payment's stored per-target sums before its lines change or go;
 * applySettlement then re-adds the new sums after checking each target's party, credit flag and
 * open amount, and checks the total against the payment plus the party's balance.
 * checkSettledTarget guards the target side on save and on delete. Amounts compare with a
 * half-cent tolerance.
 */
#include "server/documents/Settlement.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

namespace {

constexpr double kCent = 0.005;  // amounts are compared to the cent

// Each entry lists, in order, the header, target, settled field, credit field, party field,
// returns table, then the over-settled and not-open refusals; this order must follow
// SettlementRule's members.
constexpr SettlementRule kRules[] = {
    {"CGFKZB", "CGSHZB", "YFJE", "CGLX", "GYSID", "CGTHZB", "付款金额超过收货单的未付金额，不能保存：",
     "付款明细的收货单不是此供应商的挂帐收货单："},
    {"XSSKZB", "XSKDZB", "YSJE", "XSLX", "KHID", "XSTHZB", "收款金额超过销售单的未收金额，不能保存：",
     "收款明细的销售单不是此客户的挂帐销售单："},
};

constexpr const char* kSettledNoDelete = "此单据已有付款（收款）核销，不能删除！请先删除或修改核销它的单据。";
constexpr const char* kBelowSettled = "单据金额小于已核销金额，不能保存！";
constexpr const char* kNegativeLine = "明细金额不能为负数！";
constexpr const char* kOverAvailable = "本次核销合计超过可用总金额（金额 + 使用的结余款），不能保存！";

double number(const Value& v) { return v.isNull() ? 0.0 : v.asFloat(); }

// A line's amount JE added to its target DDID's sum.
void addAmount(std::map<std::int64_t, double>& amounts, const Value& target, const Value& amount) {
    // A null DDID gathers under key 0, and lines naming one target add up: JE 30 and 20 for target
    // 7 give 7 -> 50.
    amounts[target.isNull() ? 0 : target.asInteger()] += number(amount);
}

// The document's stored amounts per target: DDID -> sum of JE.
std::map<std::int64_t, double> amountsByTarget(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    std::map<std::int64_t, double> out;
    const auto rs = store.select("select DDID, JE from " + std::string(type.lineTable) + " where ZBID=?", {Value(id)});
    for (const auto& r : rs.rows) addAmount(out, r[0], r[1]);
    return out;
}

}  // namespace

std::span<const SettlementRule> settlementRules() { return kRules; }

const SettlementRule* findSettlementRule(std::string_view headerTable) {
    for (const SettlementRule& r : kRules)
        if (db::identEquals(r.headerTable, headerTable)) return &r;
    return nullptr;
}

// Example: another payment of the party with JE 100 and YFJE 60 plus a return of 15 with THLX 2
// gives 40 + 15 = 55.
double partyBalance(DocumentStore& store, const SettlementRule& rule, std::int64_t partyId, std::int64_t exceptId) {
    const std::string party(rule.partyField);
    double balance = 0;
    for (const auto& r : store.select("select JE, YFJE from " + std::string(rule.headerTable) + " where " + party +
                                          "=? and ID<>?",
                                      {Value(partyId), Value(exceptId)})
                             .rows)
        balance += number(r[0]) - number(r[1]);
    for (const auto& r :
         store.select("select JE from " + std::string(rule.returnsTable) + " where " + party + "=? and THLX=2", {Value(partyId)}).rows)
        balance += number(r[0]);
    return balance;
}

// Each target loses only this payment's sum, as a relative update, so other payments' shares on it
// stay; zero sums touch nothing.
void releaseSettlement(DocumentStore& store, const DocumentType& type, const SettlementRule& rule, std::int64_t id) {
    const std::string field(rule.settledField);
    for (const auto& [target, amount] : amountsByTarget(store, type, id))
        if (amount != 0)
            store.run("update " + std::string(rule.targetTable) + " set " + field + "=" + field + "-? where ID=?",
                      {Value(amount), Value(target)});
}

std::optional<std::string> applySettlement(DocumentStore& store, const DocumentType& type, const SettlementRule& rule,
                                           std::int64_t id) {
    const std::string header(rule.headerTable), target(rule.targetTable), field(rule.settledField),
        party(rule.partyField), credit(rule.creditField);
    // The header with its lines, one row a line (one row of no line when it has none).
    const auto h = store.select("select H." + party + ", H.JE, H.SYJY, L.ZBID, L.DDID, L.JE from " + header + " H left join " +
                                    std::string(type.lineTable) + " L on L.ZBID=H.ID where H.ID=?",
                                {Value(id)});
    // No header row: nothing to check or write.
    if (h.rows.empty()) return std::nullopt;
    const std::int64_t partyId = h.rows[0][0].isNull() ? 0 : h.rows[0][0].asInteger();
    const double paid = number(h.rows[0][1]);
    // A nonzero SYJY lets the party's balance top up the payment.
    const bool useBalance = number(h.rows[0][2]) != 0;
    std::map<std::int64_t, double> amounts;  // DDID -> sum of JE
    // The left join gives a header without lines one row with a null ZBID; it is skipped, so the
    // total is 0.
    for (const auto& r : h.rows)
        if (!r[3].isNull()) addAmount(amounts, r[4], r[5]);

    double total = 0;
    for (const auto& [targetId, amount] : amounts) {
        // Only a net sum below minus half a cent is refused; -0.003 passes.
        if (amount < -kCent) return std::string(kNegativeLine);
        total += amount;
        // A near-zero sum still adds to the total but skips the target checks and update.
        if (std::fabs(amount) < kCent) continue;
        // Held until the commit: two payments settling one receipt read its open amount in turn.
        const auto t = store.selectHeld("select DJBH, JE, " + field + ", " + party + ", " + credit + " from " + target +
                                            " where ID=?",
                                        {Value(targetId)});
        // The target must belong to the same party and have credit flag 2; a missing target is
        // named by its ID.
        if (t.rows.empty() || t.rows[0][3].asInteger() != partyId || t.rows[0][4].asInteger() != 2)
            return std::string(rule.notOpen) + (t.rows.empty() ? std::to_string(targetId) : t.rows[0][0].asText());
        const double settled = number(t.rows[0][2]) + amount;
        if (settled > number(t.rows[0][1]) + kCent) return std::string(rule.overSettled) + t.rows[0][0].asText();
        store.runDeferred("update " + target + " set " + field + "=? where ID=?", {Value(settled), Value(targetId)});
    }
    // A negative balance never lowers the limit: paid 100 with balance 30 gives 130, and a total
    // of 125 passes.
    const double available = paid + (useBalance ? std::max(0.0, partyBalance(store, rule, partyId, id)) : 0.0);
    if (total > available + kCent) return std::string(kOverAvailable);
    store.runDeferred("update " + header + " set YFJE=?, FKJE=JE where ID=?", {Value(total), Value(id)});
    return std::nullopt;
}

std::optional<std::string> checkSettledTarget(DocumentStore& store, const DocumentType& type, std::int64_t id, bool deleting) {
    for (const SettlementRule& rule : kRules) {
        if (!db::identEquals(rule.targetTable, type.headerTable)) continue;
        const auto rs = store.select("select JE, " + std::string(rule.settledField) + " from " + std::string(rule.targetTable) +
                                         " where ID=?",
                                     {Value(id)});
        // A missing target row ends the check at once, skipping any later rule.
        if (rs.rows.empty()) return std::nullopt;
        const double total = number(rs.rows[0][0]), settled = number(rs.rows[0][1]);
        if (deleting && std::fabs(settled) > kCent) return std::string(kSettledNoDelete);
        // On save only settling beyond the total is refused: total 80 with 90 settled refuses,
        // 80.004 settled passes.
        if (!deleting && settled > total + kCent) return std::string(kBelowSettled);
    }
    return std::nullopt;
}

}  // namespace qz::server::documents

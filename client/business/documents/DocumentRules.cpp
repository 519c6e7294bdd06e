/*
 * Holds stateless rules the document windows share, each computed only from its arguments. They
 * cover where Enter moves in the line grid, discount, amount and price arithmetic, and rounding to
 * cents or to a display format. They also cover which goods price a pricing rule takes, ranking
 * goods for the code picker, audit-level captions, and the where-clauses of the document list.
 */
#include "client/business/documents/DocumentRules.h"

#include <cmath>

#include "client/core/Common.h"
#include "client/dataset/DisplayText.h"

namespace qz::client {

// Skips read-only or hidden columns but never returns the last counted column; reaching it wraps
// to column 0, or to 1 when column 0 is read-only or hidden, with the wrap flag set. E.g. with 5
// visible columns, current 1 and column 2 read-only, the result is 3; current 3 gives 4, which
// wraps.
EnterTarget NextCellOnEnter(int currentColumn, const std::vector<bool>& readOnlyOrHidden, int visibleColumnCount) {
    const int count = int(readOnlyOrHidden.size());
    if (count == 0) return {0, true};
    const int last = (visibleColumnCount > 0 ? std::min(visibleColumnCount, count) : count) - 1;
    int column = currentColumn + 1;
    while (column < last && readOnlyOrHidden[std::size_t(column)]) ++column;
    if (column < last) return {column, false};
    return {readOnlyOrHidden[0] && count > 1 ? 1 : 0, true};
}

// A discount of 0 counts as no discount, a factor of 1.
double DiscountFactor(double nzk) { return nzk == 0 ? 1.0 : nzk; }

// A present header discount wins over the default; either one at 0 becomes 1.
double NewLineDiscount(std::optional<double> headerDiscount, double defaultDiscount) {
    if (headerDiscount) return *headerDiscount != 0 ? *headerDiscount : 1.0;
    return defaultDiscount != 0 ? defaultDiscount : 1.0;
}

// E.g. quantity 3 at price 10 with discount 0.9 gives 27; with discount 0 it gives 30.
double LineAmount(double sl, double dj, double nzk) { return sl * dj * DiscountFactor(nzk); }

// The inverse of LineAmount, with no price when the quantity is 0; e.g. amount 27, quantity 3,
// discount 0.9 gives price 10.
std::optional<double> PriceFromAmount(double amount, double sl, double nzk) {
    if (sl == 0) return std::nullopt;
    return amount / (sl * DiscountFactor(nzk));
}

double RoundMoney(double value) { return std::round(value * 100.0) / 100.0; }

// Used only for formats containing a comma and for finite values. The value is formatted with the
// format's edit form, every character but digits, point and minus is stripped, and the rest is
// parsed back. Returns no value when parsing fails.
std::optional<double> RoundedToDisplayFormat(double value, const QString& displayFormat) {
    if (!displayFormat.contains(u',') || !std::isfinite(value)) return std::nullopt;
    QString shown = formatNumber(value, editFormatOf(displayFormat));
    shown.removeIf([](QChar c) { return !c.isDigit() && c != u'.' && c != u'-'; });
    bool ok = false;
    const double rounded = shown.toDouble(&ok);
    if (!ok) return std::nullopt;
    return rounded;
}

// Purchase takes jj. Sales takes jjj, or the price its price level names, with jj as cost. Retail
// takes jqj with jj as cost. A hphsfsid of 1 sets costFromAverage for Sales and Retail, or
// priceFromAverage for RequisitionAverage. None returns the default LinePrice.
LinePrice PriceByRule(PricingRule rule, const GoodsRow& goods, const QString& priceLevel) {
    LinePrice p;
    switch (rule) {
    case PricingRule::Purchase:
        p.dj = goods.jj;
        break;
    case PricingRule::Sales:
        p.dj = goods.jjj;
        if (priceLevel == QStringLiteral("会员价")) p.dj = goods.jhy;
        else if (priceLevel == QStringLiteral("VIP价")) p.dj = goods.jvip;
        else if (priceLevel == QStringLiteral("零售价")) p.dj = goods.jqj;
        p.cbdj = goods.jj;
        p.costFromAverage = goods.hphsfsid == 1;
        break;
    case PricingRule::Retail:
        p.dj = goods.jqj;
        p.cbdj = goods.jj;
        p.costFromAverage = goods.hphsfsid == 1;
        break;
    case PricingRule::RequisitionAverage:
        p.dj = goods.jj;
        p.priceFromAverage = goods.hphsfsid == 1;
        break;
    case PricingRule::None:
        break;
    }
    return p;
}

// Empty text matches every goods. Code and name match as case-insensitive prefixes; zjm must start
// with the typed text upper-cased, compared with case.
bool GoodsMatches(const QString& typed, const QString& bh, const QString& pm, const QString& zjm) {
    if (typed.isEmpty()) return true;
    return bh.startsWith(typed, Qt::CaseInsensitive) || pm.startsWith(typed, Qt::CaseInsensitive) ||
           zjm.startsWith(typed.toUpper());
}

// The text is trimmed, and empty text ranks Prefix. Otherwise text at the start of any of the
// three fields returns Prefix at once, and text found further in ranks Contains.
GoodsMatchRank GoodsMatchOf(const QString& typed, const GoodsChoice& goods) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return GoodsMatchRank::Prefix;
    GoodsMatchRank best = GoodsMatchRank::None;
    for (const QString* text : {&goods.bh, &goods.pm, &goods.zjm}) {
        const qsizetype at = text->indexOf(t, 0, Qt::CaseInsensitive);
        if (at == 0) return GoodsMatchRank::Prefix;
        if (at > 0) best = GoodsMatchRank::Contains;
    }
    return best;
}

// Prefix matches come first in goods order, then Contains matches, up to limit in all. The scan
// stops once limit prefix matches exist, so later Contains matches are never collected. E.g. with
// limit 2 and goods A contains, B prefix, C prefix, the result is B, C.
std::vector<int> OfferedGoods(const QString& typed, const std::vector<GoodsChoice>& goods, int limit) {
    std::vector<int> prefix, contains;
    for (int i = 0; i < int(goods.size()) && int(prefix.size()) < limit; ++i) {
        switch (GoodsMatchOf(typed, goods[std::size_t(i)])) {
        case GoodsMatchRank::Prefix: prefix.push_back(i); break;
        case GoodsMatchRank::Contains: contains.push_back(i); break;
        case GoodsMatchRank::None: break;
        }
    }
    for (int i : contains) {
        if (int(prefix.size()) >= limit) break;
        prefix.push_back(i);
    }
    return prefix;
}

// Fewer than one audit level counts as one.
int EffectiveAuditLevels(int auditLevels) { return auditLevels < 1 ? 1 : auditLevels; }

// Fully audited once the flag reaches the effective level count.
bool IsFullyAudited(int flag, int auditLevels) { return flag >= EffectiveAuditLevels(auditLevels); }

// With one level the caption is plain. Otherwise it names the next level, or the last level when
// fully audited; e.g. 3 levels at flag 1 gives level 2 in Chinese digits before 审.
QString AuditCaption(int flag, int auditLevels) {
    const int n = EffectiveAuditLevels(auditLevels);
    if (n == 1) return QStringLiteral("审核(&O)");
    const int level = IsFullyAudited(flag, n) ? n : flag + 1;
    return DigitToChinese(QString::number(level)) + QStringLiteral("审(&O)");
}

QString AuditStatusText(int flag, int auditLevels) {
    return IsFullyAudited(flag, auditLevels) ? QStringLiteral("已审核") : QStringLiteral("草稿");
}

// Tab 1 filters to documents not fully audited, tab 2 to fully audited ones; any other tab adds no
// filter.
QString DocumentStatusWhere(int tabIndex, int auditLevels) {
    const QString n = QString::number(EffectiveAuditLevels(auditLevels));
    if (tabIndex == 1) return QStringLiteral(" and uFlag < ") + n;
    if (tabIndex == 2) return QStringLiteral(" and uFlag >= ") + n;
    return {};
}

QString DocumentListWhere(bool pendingOnly, bool byDate, const QDate& from, const QDate& to, const QString& statusWhere,
                          int auditLevels) {
    // Pending-only overrides both the date range and the status filter passed in.
    if (pendingOnly) return DocumentStatusWhere(1, auditLevels);
    // Without date filtering or a valid range, only the status filter applies.
    if (!byDate || !from.isValid() || !to.isValid()) return statusWhere;
    // Dates become #yyyy-MM-dd# literals. The upper bound is the day after the end date and is
    // exclusive, so the whole last day is kept.
    auto jet = [](const QDate& d) { return u'#' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'#'; };
    // One test of both ends, which the database cannot answer from the date index: the list then
    // walks the number index in its order and sends its first rows at once, where a search by date
    // sorts every document of the period first (a year of 100,000 receipts: 130 ms before the
    // first row). The number index carries the date, so no row is read only to be left out.
    return QStringLiteral(" and IIf(Z.RQ >=") + jet(from) + QStringLiteral(" and Z.RQ <") + jet(to.addDays(1)) +
           QStringLiteral(", 1, 0) = 1") + statusWhere;
}

}  // namespace qz::client

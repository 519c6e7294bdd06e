// The document engine's rules that need no dataset: Enter navigation in the line grid, discounts,
// line amounts, the price from an amount, the price a goods lookup sets by the document's rule,
// the audit caption and status text.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "client/business/documents/DocumentConfig.h"

namespace qz::client {

// --- Enter in the line grid ---

struct EnterTarget {
    int column = 0;
    bool nextLine = false;  // move to the next line (appending one past the end)
};
// From the current column: the next column that is neither read-only nor hidden; reaching the last
// visible column (visibleColumnCount - 1, or the last column when the count is 0) ends the line:
// the next line starts in column 0, or 1 when column 0 is read-only.
EnterTarget NextCellOnEnter(int currentColumn, const std::vector<bool>& readOnlyOrHidden, int visibleColumnCount);

// --- Discounts and amounts ---

// The factor a discount applies: 0 (or nothing typed) means no discount.
double DiscountFactor(double nzk);
// The discount a new line takes: the header's when the header holds one (1 for a header's 0:
// no discount), else the document's default (which itself is 1 when the company gives none).
double NewLineDiscount(std::optional<double> headerDiscount, double defaultDiscount);
// SL x DJ x the discount factor.
double LineAmount(double sl, double dj, double nzk);
// The unit price that gives the amount: amount / (SL x discount factor); none when SL is 0.
std::optional<double> PriceFromAmount(double amount, double sl, double nzk);
// Rounded to two decimals, as the header total is stored.
double RoundMoney(double value);
// A number as it is posted: a value shown with a thousands separator ("#,0.00") is stored as it
// is shown, rounded to the decimals of its display format; none (the value stays) for other
// formats.
std::optional<double> RoundedToDisplayFormat(double value, const QString& displayFormat);

// --- Goods lookup ---

struct GoodsRow {
    std::int64_t id = 0;
    QString bh, pm, gg, dw, typeName;
    double jj = 0, jjj = 0, jhy = 0, jvip = 0, jqj = 0;  // purchase, sales, member, VIP, retail
    int hphsfsid = 0;                                    // costing: 1 moving average, 2 FIFO
    std::map<QString, QString> attributes;               // SX1 .. SX6
};

struct LinePrice {
    std::optional<double> dj;    // unit price; none: left alone
    std::optional<double> cbdj;  // unit cost of sales documents
    bool priceFromAverage = false;  // DJ is the moving-average cost (requisitions)
    bool costFromAverage = false;   // CBDJ is the moving-average cost (sales)
};
// The price of a goods by the document's rule; priceLevel is the header's PriceLevel.
LinePrice PriceByRule(PricingRule rule, const GoodsRow& goods, const QString& priceLevel);

// The goods drop-down: a goods is offered when its code or name begins with the typed text
// (ignoring case) or its mnemonic begins with it in upper case; an empty text offers all.
bool GoodsMatches(const QString& typed, const QString& bh, const QString& pm, const QString& zjm);

// The goods code cell's list as one types: a goods whose code, name or mnemonic begins with the
// text comes first, one that holds it further on comes after (case ignored), each group in list
// order; an empty text offers the list as it stands. At most `limit` rows.
struct GoodsChoice {
    QString bh, pm, gg, zjm;
};
enum class GoodsMatchRank { None, Contains, Prefix };
GoodsMatchRank GoodsMatchOf(const QString& typed, const GoodsChoice& goods);
std::vector<int> OfferedGoods(const QString& typed, const std::vector<GoodsChoice>& goods, int limit);

// --- Audit texts ---

// "审核(&O)" with one level; else the Chinese numeral of the next level (the last level once
// audited) followed by "审(&O)".
QString AuditCaption(int flag, int auditLevels);
// "已审核" once the flag reaches the levels, else "草稿".
QString AuditStatusText(int flag, int auditLevels);
// A document is audited when its flag reaches the company's levels or more.
bool IsFullyAudited(int flag, int auditLevels);
// The company's levels as the engine counts them: at least one.
int EffectiveAuditLevels(int auditLevels);

// --- Document lists ---

// The status tab's condition: 0 "全部" none, 1 "草稿" not yet fully audited, 2 "审核" audited
// (uFlag at or above the levels, so lowering the levels strands no document).
QString DocumentStatusWhere(int tabIndex, int auditLevels);
// The list's condition after "where 1=1 ": pending only: the documents not fully audited, dates
// ignored; else the date range when byDate (from the first day's start to the whole last day)
// followed by the status condition. Dates as Jet literals, alias Z.
QString DocumentListWhere(bool pendingOnly, bool byDate, const QDate& from, const QDate& to, const QString& statusWhere,
                          int auditLevels);

}  // namespace qz::client

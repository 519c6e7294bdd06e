// CostRecompute: the unit cost of goods issued from stock, from the stock ledger Inv_ItemList.
// The walks are pure functions over ledger rows (first in, first out over the receipt layers; the
// moving average over everything received). RecomputeCosts asks the server to rewrite the
// requisitions' amounts from their lines.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/FifoCost.h"

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;

// Costing methods, the HPHSFSID of the goods.
inline constexpr int kCostMovingAverage = 1;
inline constexpr int kCostFirstInFirstOut = 2;

bool IsCostedIssue(const QString& billType);  // "LL" and "XS"
bool IsFifoLayer(const QString& billType);    // "aExport", "CS", "KCPD", "KCTZ", "TL"

// Two decimals, half away from zero on the decimal value ("0.00" and read back).
double RoundCost(double value);

using CostLayer = costing::Layer;  // quantity received and unit price

// The first-in-first-out unit cost of an issue of `quantity`, when earlier issues have taken
// `issuedBefore` from the layers (oldest first): the average over the layers it consumes, over
// the part they cover when they run short, 0 when earlier issues used them all; rounded.
double FifoUnitCost(std::span<const CostLayer> layers, double issuedBefore, double quantity);
// The same, except that goods without any layer cost their purchase price, unrounded.
double FifoIssueCost(std::span<const CostLayer> layers, double issuedBefore, double quantity, double purchasePrice);
// The moving average: value received / quantity received (Flag +1 rows), or the purchase price
// when that is 0 or nothing was received; rounded.
double AverageUnitCost(double receivedQuantity, double receivedValue, double purchasePrice);

// GetFifoCost: the first-in-first-out unit cost of issuing `quantity` of the goods from the
// warehouse on the date, from the ledger as it stands (the issues and layers up to the end of the
// day). Ids and the quantity are number texts; the server's error and a quantity that is not a
// number are raised.
double GetFifoCost(const QString& warehouseId, const QString& dateText, const QString& goodsId,
                   const QString& quantity, ClientDataSet& query);
// SetFifoCosts: while a requisition is saved, sets DJ of every line whose goods are costed first in,
// first out (HPHSFSID 2) from the header's warehouse and date. The line cursor ends on the last line.
void SetFifoCosts(ClientDataSet& header, ClientDataSet& lines, ClientDataSet& query);

struct LedgerRow {
    std::int64_t id = 0;
    double rq = 0;  // date serial (days since 1899-12-30, time as the fraction)
    QString billType;
    int flag = 0;
    std::int64_t ckid = 0;
    std::int64_t hpid = 0;
    double sl = 0;
    double dj = 0;
    double cbdj = 0;
    QString djbh;
    std::int64_t hh = 0;
};

struct GoodsCosting {
    int method = 0;            // HPHSFSID
    double purchasePrice = 0;  // JJ; a missing price is 0
};

struct IssueCost {
    std::size_t row = 0;  // index into the rows walked
    double cost = 0;
};

// Every issue row ("LL", "XS") of goods costed by either method, with its cost. The rows are
// sorted by warehouse, goods, date and ID. Each issue sees the receipts of its whole day and of
// the days before, and the issues before it in that order; goods missing from `goods` and goods of
// other methods are left out.
std::vector<IssueCost> WalkIssueCosts(std::span<const LedgerRow> rows,
                                      const std::unordered_map<std::int64_t, GoodsCosting>& goods);

// The key (RECID) of each document line, by the bill type, bill number and line number of its
// ledger row; see DocumentLineKey.
using DocumentLineIds = QHash<QString, QString>;
QString DocumentLineKey(const QString& billType, const QString& djbh, std::int64_t hh);

// The statements that write the costs that changed: the ledger row by its ID (a requisition's DJ,
// CBDJ and JE; a sale's CBDJ) and the document line by its key, when it has one. Values compare as
// they are written (15 significant digits), so an unchanged cost writes nothing.
std::vector<std::string> IssueCostStatements(std::span<const LedgerRow> rows, std::span<const IssueCost> costs,
                                             const DocumentLineIds& lineIds);

// A requisition line as the totals see it.
struct RequisitionLine {
    std::int64_t headerId = 0;
    QString djbh;
    std::int64_t hh = 0;
    double sl = 0;
    double dj = 0;
    double headerJe = 0;  // the header's stored amount
    QString recid;
};

// "update LLZB set JE=... where ID=..." for every requisition whose Σ SL × DJ of its lines (with
// the new costs of its ledger rows) differs from its stored amount. Requisitions without lines
// are not listed.
std::vector<std::string> RequisitionTotalStatements(std::span<const RequisitionLine> lines,
                                                    std::span<const LedgerRow> rows,
                                                    std::span<const IssueCost> costs);

struct RecomputeResult {
    bool ok = false;
    QString error;             // the server's message when the rewrite failed (nothing was written)
    std::int64_t changed = 0;  // requisitions whose amount changed
};

// 计算成本价格: the server rewrites every requisition header's amount from its lines (Σ quantity ×
// price) in one transaction. Typed prices, sales costs and the ledger stay as they are; the
// first-in-first-out costs of requisitions are set when each is saved.
RecomputeResult RecomputeCosts(ClientDataSet& query, wire::RemoteConnection& connection);

// The message for the result: "重新计算成本成功！", or the failure with the server's reason.
QString RecomputeMessage(const RecomputeResult& result);

}  // namespace qz::client

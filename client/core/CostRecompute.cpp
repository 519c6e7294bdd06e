#include "client/core/CostRecompute.h"

#include <QHash>
#include <QLoggingCategory>

#include <cmath>
#include <exception>
#include <utility>

#include "client/core/ComFun.h"
#include "client/core/SqlFloat.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "common/FifoCost.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RemoteConnection.h"

Q_LOGGING_CATEGORY(lcCost, "qz.client.cost")

namespace qz::client {

bool IsCostedIssue(const QString& billType) {
    return billType.compare(QLatin1StringView("LL"), Qt::CaseInsensitive) == 0 || billType.compare(QLatin1StringView("XS"), Qt::CaseInsensitive) == 0;
}

bool IsFifoLayer(const QString& billType) {
    static const char* const kLayers[] = {"aExport", "CS", "KCPD", "KCTZ", "TL"};
    for (const char* t : kLayers)
        if (billType.compare(QLatin1StringView(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

double RoundCost(double value) { return costing::roundCost(value); }

double FifoUnitCost(std::span<const CostLayer> layers, double issuedBefore, double quantity) {
    return costing::fifoUnitCost(layers, issuedBefore, quantity);
}

double FifoIssueCost(std::span<const CostLayer> layers, double issuedBefore, double quantity, double purchasePrice) {
    return costing::fifoIssueCost(layers, issuedBefore, quantity, purchasePrice);
}

double AverageUnitCost(double receivedQuantity, double receivedValue, double purchasePrice) {
    double price = receivedQuantity == 0 ? 0 : receivedValue / receivedQuantity;
    if (price == 0 || !std::isfinite(price)) price = purchasePrice;
    return RoundCost(price);
}

namespace {

// Opens the SQL and fetches every row; the server's message is raised.
void openAll(ClientDataSet& query, const QString& sql) {
    if (!OpenSQL(query, sql)) throw std::runtime_error(lastSqlError().toStdString());
    query.fetchAll();
}

}  // namespace

double GetFifoCost(const QString& warehouseId, const QString& dateText, const QString& goodsId,
                   const QString& quantity, ClientDataSet& query) {
    const double q = TextToFloat(quantity);
    const QString where = " and RQ <=" + EndOfDayText(dateText) + " and ckid=" + sqlNumberText(warehouseId) +
                          " and hpid=" + sqlNumberText(goodsId);
    openAll(query, " select sum(sl) From Inv_ItemList  where Billtype in ('LL','XS')" + where);
    const double issued = query.visibleRowCount() > 0 ? query.valueAt(0, 0).asFloat() : 0;
    openAll(query, " select sl,dj from Inv_ItemList where BillType in('aExport','CS','KCPD','KCTZ','TL')" + where +
                       " order by rq,id");
    std::vector<CostLayer> layers;
    for (int i = 0, n = query.visibleRowCount(); i < n; ++i)
        layers.push_back({query.valueAt(i, 0).asFloat(), query.valueAt(i, 1).asFloat()});
    double price = 0;
    if (layers.empty()) {
        openAll(query, "select JJ from hp where ID=" + sqlNumberText(goodsId));
        if (query.visibleRowCount() > 0) price = query.valueAt(0, 0).asFloat();
    }
    query.close();
    return FifoIssueCost(layers, issued, q, price);
}

void SetFifoCosts(ClientDataSet& header, ClientDataSet& lines, ClientDataSet& query) {
    const QString warehouse = header.fieldByName(QStringLiteral("CKID")).asString();
    const QString date = header.fieldByName(QStringLiteral("RQ")).asString();
    lines.disableControls();
    try {
        for (lines.first(); !lines.eof(); lines.next()) {
            if (lines.fieldByName(QStringLiteral("HPHSFSID")).asInteger() != kCostFirstInFirstOut) continue;
            const double cost = GetFifoCost(warehouse, date, lines.fieldByName(QStringLiteral("HPID")).asString(),
                                            lines.fieldByName(QStringLiteral("SL")).asString(), query);
            lines.edit();
            lines.fieldByName(QStringLiteral("DJ")).setAsFloat(cost);
            lines.post();
        }
    } catch (...) {
        lines.enableControls();
        throw;
    }
    lines.enableControls();
}

namespace {

double dayOf(double serial) { return std::floor(serial); }

// The rows [begin, end) of one warehouse and goods, walked day by day: `receive` sees every row of
// the day first, then `issue` each issue of the day in order.
template <class Receive, class Issue>
void walkDays(std::span<const LedgerRow> rows, std::size_t begin, std::size_t end, Receive receive, Issue issue) {
    for (std::size_t i = begin; i < end;) {
        const double day = dayOf(rows[i].rq);
        std::size_t j = i;
        for (; j < end && dayOf(rows[j].rq) == day; ++j) receive(rows[j]);
        for (std::size_t k = i; k < j; ++k)
            if (IsCostedIssue(rows[k].billType)) issue(k);
        i = j;
    }
}

void walkFifo(std::span<const LedgerRow> rows, std::size_t begin, std::size_t end, double purchasePrice,
              std::vector<IssueCost>& out) {
    std::vector<CostLayer> layers;
    std::size_t usedUp = 0;  // layers that earlier issues took whole
    double taken = 0;        // what earlier issues took beyond those layers
    walkDays(
        rows, begin, end,
        [&](const LedgerRow& r) {
            if (IsFifoLayer(r.billType)) layers.push_back({r.sl, r.dj});
        },
        [&](std::size_t k) {
            const double q = rows[k].sl;
            double cost = purchasePrice;
            if (!layers.empty()) {
                while (usedUp < layers.size() && layers[usedUp].sl <= taken) taken -= layers[usedUp++].sl;
                cost = FifoUnitCost(std::span<const CostLayer>(layers).subspan(usedUp), taken, q);
            }
            taken += q;
            out.push_back({k, cost});
        });
}

void walkAverage(std::span<const LedgerRow> rows, std::size_t begin, std::size_t end, double purchasePrice,
                 std::vector<IssueCost>& out) {
    double quantity = 0, value = 0;
    walkDays(
        rows, begin, end,
        [&](const LedgerRow& r) {
            if (r.flag == 1) {
                quantity += r.sl;
                value += r.sl * r.dj;
            }
        },
        [&](std::size_t k) { out.push_back({k, AverageUnitCost(quantity, value, purchasePrice)}); });
}

}  // namespace

std::vector<IssueCost> WalkIssueCosts(std::span<const LedgerRow> rows,
                                      const std::unordered_map<std::int64_t, GoodsCosting>& goods) {
    std::vector<IssueCost> out;
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && rows[end].ckid == rows[begin].ckid && rows[end].hpid == rows[begin].hpid) ++end;
        const auto g = goods.find(rows[begin].hpid);
        if (g != goods.end()) {
            if (g->second.method == kCostFirstInFirstOut)
                walkFifo(rows, begin, end, g->second.purchasePrice, out);
            else if (g->second.method == kCostMovingAverage)
                walkAverage(rows, begin, end, g->second.purchasePrice, out);
        }
        begin = end;
    }
    return out;
}

QString DocumentLineKey(const QString& billType, const QString& djbh, std::int64_t hh) {
    return billType.toUpper() + u'\x1f' + djbh + u'\x1f' + QString::number(hh);
}

std::vector<std::string> IssueCostStatements(std::span<const LedgerRow> rows, std::span<const IssueCost> costs,
                                             const DocumentLineIds& lineIds) {
    std::vector<std::string> out;
    for (const IssueCost& c : costs) {
        const LedgerRow& r = rows[c.row];
        const QString cost = sqlFloat(c.cost);
        const bool requisition = r.billType.compare(QLatin1StringView("LL"), Qt::CaseInsensitive) == 0;
        if (requisition) {
            if (sqlFloat(r.dj) == cost && sqlFloat(r.cbdj) == cost) continue;
            out.push_back(("update Inv_ItemList set DJ=" + cost + ",CBDJ=" + cost + ",JE=" + sqlFloat(r.sl * c.cost) +
                           " where ID=" + sqlNumber(r.id))
                              .toStdString());
        } else {
            if (sqlFloat(r.cbdj) == cost) continue;
            out.push_back(("update Inv_ItemList set CBDJ=" + cost + " where ID=" + sqlNumber(r.id)).toStdString());
        }
        const auto recid = lineIds.constFind(DocumentLineKey(r.billType, r.djbh, r.hh));
        if (recid == lineIds.constEnd()) continue;
        out.push_back(((requisition ? "update LL set DJ=" : "update XSKD set CBDJ=") + cost +
                       " where RECID=" + sqlQuote(*recid))
                          .toStdString());
    }
    return out;
}

std::vector<std::string> RequisitionTotalStatements(std::span<const RequisitionLine> lines,
                                                    std::span<const LedgerRow> rows,
                                                    std::span<const IssueCost> costs) {
    QHash<QString, double> newCost;
    for (const IssueCost& c : costs) {
        const LedgerRow& r = rows[c.row];
        if (r.billType.compare(QLatin1StringView("LL"), Qt::CaseInsensitive) == 0)
            newCost.insert(DocumentLineKey(r.billType, r.djbh, r.hh), c.cost);
    }
    struct Total {
        std::int64_t id = 0;
        double je = 0;
        double stored = 0;
    };
    std::vector<Total> totals;
    QHash<std::int64_t, std::size_t> index;
    for (const RequisitionLine& l : lines) {
        auto it = index.find(l.headerId);
        if (it == index.end()) {
            it = index.insert(l.headerId, totals.size());
            totals.push_back({l.headerId, 0, l.headerJe});
        }
        const auto cost = newCost.constFind(DocumentLineKey(QStringLiteral("LL"), l.djbh, l.hh));
        totals[*it].je += l.sl * (cost == newCost.constEnd() ? l.dj : *cost);
    }
    std::vector<std::string> out;
    for (const Total& t : totals) {
        const QString je = sqlFloat(t.je);
        if (je == sqlFloat(t.stored)) continue;
        out.push_back(("update LLZB set JE=" + je + " where ID=" + sqlNumber(t.id)).toStdString());
    }
    return out;
}

RecomputeResult RecomputeCosts(ClientDataSet&, wire::RemoteConnection& connection) {
    RecomputeResult result;
    try {
        result.changed = connection.call("UpdateRequisitionTotals", {}).result.asInteger();
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        qCWarning(lcCost).noquote() << "rewriting the requisition totals failed:" << result.error;
        return result;
    }
    result.ok = true;
    return result;
}

QString RecomputeMessage(const RecomputeResult& result) {
    if (result.ok) return QStringLiteral("重新计算成本成功！");
    return QStringLiteral("重新计算成本失败，没有写入任何数据：\n") + result.error;
}

}  // namespace qz::client

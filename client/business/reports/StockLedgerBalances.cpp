#include "client/business/reports/StockLedgerBalances.h"

#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "client/business/reports/ReportSql.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

namespace {

// Above this many goods the sums are read for the whole ledger rather than a list of IDs.
constexpr std::size_t kListedGoods = 500;

// A sum that stays Null until a value is added, as SQL's sum does.
struct RunningSum {
    std::optional<double> quantity, value;
    void add(const Field& q, const Field& v) {
        if (!q.isNull()) quantity = quantity.value_or(0) + q.asFloat();
        if (!v.isNull()) value = value.value_or(0) + v.asFloat();
    }
};

// A goods and date as a key that keeps the date's whole value: its serial, or the text of a
// date read as text.
struct GoodsDay {
    std::int64_t goods = 0;
    double serial = 0;
    QString text;
    bool operator<(const GoodsDay& o) const { return std::tie(goods, serial, text) < std::tie(o.goods, o.serial, o.text); }
    bool operator==(const GoodsDay& o) const { return goods == o.goods && serial == o.serial && text == o.text; }
};

GoodsDay goodsDay(const Field& goods, const Field& date) {
    if (date.kind() == FieldKind::DateTime || date.kind() == FieldKind::Date) return {goods.asInteger(), date.asFloat(), {}};
    return {goods.asInteger(), 0, date.asString()};
}

Value nullable(const std::optional<double>& v) { return v ? Value(*v) : Value(); }

}  // namespace

bool FillStockLedgerBalances(ClientDataSet& report, ClientDataSet& scratch, int dbType, const QString& filter, const QDate& start,
                             const QDate& end) {
    Field* goods = report.findField(QStringLiteral("HPID"));
    Field* date = report.findField(QStringLiteral("RQ"));
    Field* sld = report.findField(QStringLiteral("SLD"));
    Field* djd = report.findField(QStringLiteral("DJD"));
    Field* jed = report.findField(QStringLiteral("JED"));
    if (!goods || !date || !sld || !djd || !jed || !report.active()) return true;
    report.fetchAll();
    std::set<std::int64_t> ids;
    for (report.first(); !report.eof(); report.next())
        if (!date->isNull() && !goods->isNull()) ids.insert(goods->asInteger());
    if (ids.empty()) return true;
    QString listed;
    if (ids.size() <= kListedGoods) {
        QStringList list;
        for (std::int64_t id : ids) list << QString::number(id);
        listed = QStringLiteral(" and M.HPID in (") + list.join(u',') + u')';
    }
    // Before start per goods (from the ledger's month sums where the filter allows), then every
    // movement of the period in goods and date order (the ledger's index gives the goods; a sort
    // per goods the dates), added up through each date.
    std::map<std::int64_t, RunningSum> running;
    ReportSqlEnv env;
    env.dbType = dbType;
    const std::optional<QString> sums = LedgerMonthSumsSQL(env, filter, start, start, {"N", "SLA", "JEA"});
    const QString opening = sums ? QStringLiteral("select J.HPID, sum(J.SLA) as S, sum(J.JEA) as J from (") + *sums +
                                       QStringLiteral(") J group by J.HPID having sum(J.N) > 0")
                                 : QStringLiteral("select M.HPID, sum(M.SL*M.Flag) as S, sum(M.SL*M.CBDJ*M.Flag) as J") +
                                       StockLedgerSumFrom(filter + QStringLiteral(" and M.RQ <") + SqlDate(dbType, start) + listed) +
                                       QStringLiteral(" group by M.HPID");
    if (!OpenSQL(scratch, opening)) return false;
    scratch.fetchAll();
    for (scratch.first(); !scratch.eof(); scratch.next())
        if (!scratch.field(0)->isNull()) running[scratch.field(0)->asInteger()].add(*scratch.field(1), *scratch.field(2));
    if (!OpenSQL(scratch, QStringLiteral("select M.HPID, M.RQ, M.SL*M.Flag as S, M.SL*M.CBDJ*M.Flag as J") +
                              StockLedgerSumFrom(filter + ReportDateRange(dbType, true, start, end) + listed) +
                              QStringLiteral(" order by M.HPID, M.RQ")))
        return false;
    scratch.fetchAll();
    std::map<GoodsDay, RunningSum> upTo;
    auto last = upTo.end();
    for (scratch.first(); !scratch.eof(); scratch.next()) {
        if (scratch.field(0)->isNull()) continue;
        GoodsDay key = goodsDay(*scratch.field(0), *scratch.field(1));
        RunningSum& r = running[key.goods];
        r.add(*scratch.field(2), *scratch.field(3));
        if (last != upTo.end() && last->first == key) last->second = r;
        else last = upTo.insert_or_assign(upTo.end(), std::move(key), r);
    }
    scratch.close();

    // The sums are the report's own columns: stored as read, outside the change log.
    report.disableControls();
    for (report.first(); !report.eof(); report.next()) {
        if (date->isNull()) continue;
        RunningSum r;
        if (!goods->isNull()) {
            const auto it = upTo.find(goodsDay(*goods, *date));
            if (it != upTo.end()) r = it->second;
        }
        const bool zero = r.quantity && *r.quantity == 0;
        report.storeAsRead(report.currentRow(),
                           {{sld, nullable(r.quantity)},
                            {djd, zero ? Value(0.0) : r.quantity && r.value ? Value(*r.value / *r.quantity) : Value()},
                            {jed, zero ? Value(0.0) : nullable(r.value)}});
    }
    report.first();
    report.enableControls();
    return true;
}

}  // namespace qz::client

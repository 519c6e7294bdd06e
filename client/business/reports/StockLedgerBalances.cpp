#include "client/business/reports/StockLedgerBalances.h"

#include <QStringList>

#include <map>
#include <optional>
#include <set>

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

// A date as a key that keeps its whole value.
QString dateKey(const Field& f) {
    return f.kind() == FieldKind::DateTime || f.kind() == FieldKind::Date ? QString::number(f.asFloat(), 'g', 17) : f.asString();
}

Value nullable(const std::optional<double>& v) { return v ? Value(*v) : Value(); }

}  // namespace

bool FillStockLedgerBalances(ClientDataSet& report, ClientDataSet& scratch, int dbType, const QDate& start, const QDate& end) {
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
        listed = QStringLiteral(" and HPID in (") + list.join(u',') + u')';
    }
    const QString sums = QStringLiteral("select HPID%1, sum(SL*Flag) as S, sum(SL*CBDJ*Flag) as J from Inv_ItemList where ");
    // Before start per goods, then per goods and date through the period in date order.
    std::map<std::int64_t, RunningSum> running;
    if (!OpenSQL(scratch, sums.arg(QString()) + QStringLiteral("RQ <") + SqlDate(dbType, start) + listed + QStringLiteral(" group by HPID")))
        return false;
    scratch.fetchAll();
    for (scratch.first(); !scratch.eof(); scratch.next())
        if (!scratch.field(0)->isNull()) running[scratch.field(0)->asInteger()].add(*scratch.field(1), *scratch.field(2));
    if (!OpenSQL(scratch, sums.arg(QStringLiteral(",RQ")) + QStringLiteral("RQ >=") + SqlDate(dbType, start) + QStringLiteral(" and RQ <") +
                              SqlDate(dbType, end.addDays(1)) + listed + QStringLiteral(" group by HPID,RQ order by HPID,RQ")))
        return false;
    scratch.fetchAll();
    std::map<std::pair<std::int64_t, QString>, RunningSum> upTo;
    for (scratch.first(); !scratch.eof(); scratch.next()) {
        if (scratch.field(0)->isNull()) continue;
        const std::int64_t id = scratch.field(0)->asInteger();
        RunningSum& r = running[id];
        r.add(*scratch.field(2), *scratch.field(3));
        upTo[{id, dateKey(*scratch.field(1))}] = r;
    }
    scratch.close();

    // The sums are the report's own columns: written in place and kept out of the change log.
    const bool readOnly = report.readOnly, fieldsReadOnly = sld->readOnly;
    report.readOnly = false;
    for (Field* f : {sld, djd, jed}) f->readOnly = false;
    report.disableControls();
    for (report.first(); !report.eof(); report.next()) {
        if (date->isNull()) continue;
        RunningSum r;
        if (!goods->isNull()) {
            const auto it = upTo.find({goods->asInteger(), dateKey(*date)});
            if (it != upTo.end()) r = it->second;
        }
        const bool zero = r.quantity && *r.quantity == 0;
        report.edit();
        sld->setValue(nullable(r.quantity));
        djd->setValue(zero ? Value(0.0) : r.quantity && r.value ? Value(*r.value / *r.quantity) : Value());
        jed->setValue(zero ? Value(0.0) : nullable(r.value));
        report.post();
    }
    report.mergeChangeLog();
    report.first();
    report.enableControls();
    report.readOnly = readOnly;
    for (Field* f : {sld, djd, jed}) f->readOnly = fieldsReadOnly;
    return true;
}

}  // namespace qz::client

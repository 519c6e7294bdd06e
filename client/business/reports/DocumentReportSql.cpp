#include "client/business/reports/DocumentReportSql.h"

#include "client/core/ComFun.h"

namespace qz::client {

namespace {

// The receipt lines (M headers, D lines) with the joins cond uses, audited (flagTest "M.uFlag=";
// "M.uFlag+0=" keeps the period index, which leads with the flag, out of the plan).
QString receiptLinesFrom(const ReportSqlEnv& env, const QString& cond, const QString& flagTest) {
    const std::vector<JoinStep> steps = {{"K", "", QStringLiteral("GYS K on K.ID = M.GYSID")},
                                         {"Y", "", QStringLiteral("YG Y on M.YGID=Y.ID")},
                                         {"H", "", QStringLiteral("HP H on D.HPID=H.ID")},
                                         {"L", "H", QStringLiteral("Pub_ItemType L on H.HPLBID=L.ItemType")}};
    return QStringLiteral(" from ") + LeftJoinsFor(QStringLiteral("CGSHZB M left join  CGSH D on M.ID = D.ZBID"), steps, cond) +
           QStringLiteral(" where ") + flagTest + env.auditedFlag() + cond;
}

// The requisition lines (M headers, D lines) with the joins cond uses, audited.
QString requisitionLinesFrom(const ReportSqlEnv& env, const QString& cond) {
    const std::vector<JoinStep> steps = {{"H", "", QStringLiteral("HP H on D.HPID=H.ID")},
                                         {"Y", "", QStringLiteral("YG Y on M.YGID=Y.ID")},
                                         {"C", "Y", env.deptFrom + QStringLiteral(" on Y.BMID = C.ID")},
                                         {"L", "H", QStringLiteral("Pub_ItemType L on H.HPLBID=L.ItemType")}};
    return QStringLiteral(" from ") + LeftJoinsFor(QStringLiteral("llzb M left join LL  D on M.Id=d.ZBID"), steps, cond) +
           QStringLiteral(" where M.uFlag=") + env.auditedFlag() + cond;
}

// The receipt amounts per group of keys (columns under M or D): the amount with tax is each
// line's SL*DJ*NZK*(1+NSL/100); its part before tax is SL*DJ*NZK itself (what dividing the line's
// amount by 1+NSL/100 gives back), for the lines that have a tax rate; the tax is the difference.
// One grouping on the keys alone (no grouping by rate).
QString receiptSums(const ReportSqlEnv& env, const QStringList& keys, const QString& cond, bool withQuantity,
                    const QString& flagTest = QStringLiteral("M.uFlag=")) {
    const QString net = QStringLiteral("D.SL*D.DJ*D.NZK");
    const QString taxed = SqlCaseWhen(env.dbType, QStringLiteral("isnull(D.NSL)"), QStringLiteral("Null"), net);
    const QString je = QStringLiteral("sum(") + net + QStringLiteral("*(1+D.NSL/100))");
    return QStringLiteral(" select ") + keys.join(u',') + (withQuantity ? QStringLiteral(", sum(D.SL) as SL") : QString()) +
           QStringLiteral(", sum(") + taxed + QStringLiteral(") as JEA, ") + je + QStringLiteral("-sum(") + taxed +
           QStringLiteral(") as JEB, ") + je + QStringLiteral(" as JEC") + receiptLinesFrom(env, cond, flagTest) + QStringLiteral(" group by ") +
           keys.join(u',');
}

// The amounts of receiptSums rows (alias S) summed again per key (a column of those rows).
QString receiptSumsPer(const QString& key, const QString& rows) {
    return QStringLiteral(" select S.") + key + QStringLiteral(", sum(S.JEA) as JEA, sum(S.JEC)-sum(S.JEA) as JEB, sum(S.JEC) as JEC from (") +
           rows + QStringLiteral(") S group by S.") + key;
}

}  // namespace

QString PurchaseAmounts(const QString& alias, bool summed) {
    const QString je = alias + QStringLiteral("JE"), rate = alias + QStringLiteral("NSL");
    const QString net = je + QStringLiteral("/(1+") + rate + QStringLiteral("/100)");
    const QString tax = je + QStringLiteral("-") + net;
    auto col = [&](const QString& x, const char* name) {
        return (summed ? QStringLiteral(" sum(") + x + u')' : QStringLiteral(" ") + x) + QStringLiteral(" as ") + QLatin1String(name);
    };
    return col(net, "JEA") + u',' + col(tax, "JEB") + u',' + col(je, "JEC") + u' ';
}

QString BuildPurchaseByGoodsSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& end) {
    // Without attribute columns and filtered by goods alone the server's sums per goods and day
    // serve: summed from the lines, every line of the period was sorted by goods.
    const bool fromDaySums = env.attrFields.isEmpty() && FiltersGoodsAlone(filter);
    const QString sums =
        fromDaySums ? GoodsDaySumsSQL(env, {QStringLiteral("CGSH")},
                                      QStringLiteral("sum(S.SL) as SL, sum(S.JEA) as JEA, sum(S.JEX)-sum(S.JEA) as JEB, sum(S.JEX) as JEC"),
                                      start, end, filter) +
                          QStringLiteral(" group by S.HPID")
                    : receiptSums(env, (QStringLiteral("D.HPID") + env.attrFieldsOf(QStringLiteral("D"))).split(u','),
                                  filter + ReportDateRange(env.dbType, true, start, end), true);
    const QString goods = fromDaySums ? QStringLiteral("J.k") : QStringLiteral("J.HPID");
    const QString attrs = env.attrFieldsOf(QStringLiteral("J"));
    return QStringLiteral(" select L.TypeName,H.BH,H.PM,H.GG,H.DW, sum(J.SL) as SL, sum(J.JEA) as JEA, sum(J.JEB) as JEB, sum(J.JEC) as JEC") +
           attrs + QStringLiteral(" from ((") + sums + QStringLiteral(") J left join HP H on ") + goods +
           QStringLiteral("=H.ID) left join Pub_ItemType L on H.HPLBID=L.ItemType group by L.TypeName,H.BH,H.PM,H.GG,H.DW") + attrs;
}

QString BuildPurchaseBySupplierSQL(const ReportSqlEnv& env, const QString& cond) {
    // Summed per day and supplier along the headers' index by date and supplier first: summed per
    // supplier alone, every line of the period was sorted.
    const QString perDay = receiptSums(env, {QStringLiteral("M.RQ"), QStringLiteral("M.GYSID")}, cond, false, QStringLiteral("M.uFlag+0="));
    return QStringLiteral(" select J.GYSID,K.BH as GYSBH,K.MC as GYSMC,J.JEA,J.JEB,J.JEC from (") +
           receiptSumsPer(QStringLiteral("GYSID"), perDay) + QStringLiteral(") J left join GYS K on K.ID = J.GYSID order by K.BH");
}

QString BuildPurchaseByBuyerSQL(const ReportSqlEnv& env, const QString& cond) {
    // Summed per receipt first, along the period index (date, ID, supplier, buyer: no sort), then
    // per buyer: summed per buyer alone, every line of the period was sorted by the buyer's name.
    const QString perReceipt = receiptSums(
        env, {QStringLiteral("M.RQ"), QStringLiteral("M.ID"), QStringLiteral("M.GYSID"), QStringLiteral("M.YWY")}, cond, false);
    return receiptSumsPer(QStringLiteral("YWY"), perReceipt) + QStringLiteral(" order by S.YWY");
}

QString BuildRequisitionByDepartmentSQL(const ReportSqlEnv& env, const QString& cond, bool perCategory) {
    // Goods before employee: SQLite sorts the lines to group them and mostly compares the first
    // key alone, which the goods decide more often (a fifth fewer instructions at a million rows).
    const QString keys = perCategory ? QStringLiteral("D.HPID, M.YGID") : QStringLiteral("M.YGID");
    const QString sums = QStringLiteral(" select ") + keys + QStringLiteral(", sum(D.SL) as SL, sum(D.SL*D.DJ) as JE") +
                         requisitionLinesFrom(env, cond) + QStringLiteral(" group by ") + keys;
    if (!perCategory)
        return QStringLiteral(" select C.MC, sum(J.SL) as SL, sum(J.JE) as JE from ((") + sums +
               QStringLiteral(") J left join YG Y on J.YGID=Y.ID) left join ") + env.deptFrom +
               QStringLiteral(" on Y.BMID = C.ID group by C.MC");
    // The sums per employee and goods are summed per department and category ID first: naming
    // each of them and grouping on the names cost as much as summing the lines.
    const QString byIds = QStringLiteral(" select Y.BMID, H.HPLBID, sum(J.SL) as SL, sum(J.JE) as JE from ((") + sums +
                          QStringLiteral(") J left join YG Y on J.YGID=Y.ID) left join HP H on J.HPID=H.ID group by Y.BMID, H.HPLBID");
    return QStringLiteral(" select C.MC,L.TypeName, sum(K.SL) as SL, sum(K.JE) as JE from ((") + byIds +
           QStringLiteral(") K left join ") + env.deptFrom + QStringLiteral(" on K.BMID = C.ID) left join Pub_ItemType L on K.HPLBID=L.ItemType") +
           QStringLiteral(" group by C.MC,L.TypeName order by C.MC,L.TypeName");
}

QString BuildRequisitionByEmployeeSQL(const ReportSqlEnv& env, const QString& cond) {
    // A line without quantity or price (or a requisition without lines) adds no amount; Val of
    // its empty text would stop the report.
    const QString cents = SqlCaseWhen(env.dbType, QStringLiteral("isnull(D.SL*D.DJ)"), QStringLiteral("Null"),
                                      QStringLiteral("val(Format(D.SL*D.DJ, '0.00'))"));
    const QString sums = QStringLiteral(" select M.YGID, D.HPID, sum(D.SL) as SL, sum(") + cents + QStringLiteral(") as JE") +
                         requisitionLinesFrom(env, cond) + QStringLiteral(" group by M.YGID, D.HPID");
    return QStringLiteral(" select Y.BH as YGBH,Y.XM,H.BH,H.PM, sum(J.SL) as SL, sum(J.JE) as JE from ((") + sums +
           QStringLiteral(") J left join YG Y on J.YGID=Y.ID) left join HP H on J.HPID=H.ID") +
           QStringLiteral(" group by Y.BH,Y.XM,H.BH,H.PM order by Y.XM");
}

}  // namespace qz::client

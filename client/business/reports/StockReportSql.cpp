/*
 * Builds the SQL text of the stock reports: the item ledger with its title, opening, movement and
 * closing rows, the stock alarm, the warehouse list, stock per warehouse up to a day, and the
 * stocktake differences. The builders take a ReportSqlEnv for the database type and the goods'
 * attribute columns. The filter they take is a string of " and ..." conditions appended to a where
 * clause. Sums before a day come from LedgerMonthSumsSQL when it returns a query for the filter,
 * and otherwise from StockLedgerSumFrom over the ledger itself.
 */
#include "client/business/reports/StockReportSql.h"

#include "client/core/ComFun.h"
#include "client/core/SqlQuote.h"

namespace qz::client {

// Fourteen bill types with their names; billTypeNameSwitch turns each code into the LX text of the
// ledger report.
const std::vector<LedgerBillType>& LedgerBillTypes() {
    static const std::vector<LedgerBillType> types = {
        {"CS", u"采购收货"}, {"CT", u"采购退货"}, {"XS", u"销售出库"},   {"XT", u"销售退货"},   {"CKDB", u"仓库调拨"},
        {"KCPD", u"盘亏盘盈"}, {"KCTZ", u"库存调整"}, {"LL", u"领料"},     {"TL", u"退料"},       {"CJ", u"产品进仓"},
        {"QB", u"库存变动"},   {"PS", u"零售"},       {"HPZZ", u"货品组装"}, {"HPCF", u"货品拆分"},
    };
    return types;
}

namespace {

// Empty attribute columns of the right type for the rows that are not movements.
QString emptyAttributeColumns(const ReportSqlEnv& env) {
    QString sx;
    // Only attributes named in env.attrFields are produced, SX1 to SX3 as text and SX4 to SX6 as
    // numbers; with SX2 and SX5 present the result is ,'' as SX2,0 as SX5. The match is a
    // case-insensitive substring test on the whole list.
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("SX") + QString::number(n);
        if (!env.attrFields.contains(name, Qt::CaseInsensitive)) continue;
        sx += (n < 4 ? QStringLiteral(",'' as ") : QStringLiteral(",0 as ")) + name;
    }
    return sx;
}

QString billTypeNameSwitch() {
    // Produces switch(BillType='CS','采购收货',...) as LX, with one condition and name per bill type,
    // in table order.
    QStringList pairs;
    for (const LedgerBillType& t : LedgerBillTypes())
        pairs << QStringLiteral("BillType='%1','%2'").arg(QLatin1String(t.billType), QString::fromUtf16(t.name));
    return QStringLiteral(" switch(") + pairs.join(u',') + QStringLiteral(") as LX,");
}

// The zero columns of the rows that carry no movement.
const QString kZeroMovements = QStringLiteral(" 0.0 as SLB,0.0 as DJB,0.0 as JEB,0.0 as SLC,0.0 as DJC,0.0 as JEC,");

}  // namespace

QString BuildStockLedgerReportSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& end,
                                  bool inOutOnly) {
    const int db = env.dbType;
    const QString sx = emptyAttributeColumns(env);
    // Only the movement rows use the start to end range; the other parts apply the filter with
    // their own cut-off day.
    const QString period = filter + ReportDateRange(db, true, start, end);
    // Quantity, value and average cost per goods of the ledger rows under filter before a day:
    // from the month sums and the days of the day's month where the filter allows, else summed
    // along the ledger's covering index.
    auto perGoods = [&](const QDate& before, const char* qty, const char* value, const char* price) {
        // The month-sum form keeps only goods that have contributing rows (sum of N above 0); in
        // both forms the price is 0 where the quantity sums to 0, instead of dividing by it.
        if (const std::optional<QString> sums = LedgerMonthSumsSQL(env, filter, before, before, {"N", "SLA", "JEA"}))
            return QStringLiteral(" select J.HPID as hpid,sum(J.SLA) as %1,sum(J.JEA) as %2,").arg(QLatin1String(qty), QLatin1String(value)) +
                   SqlCaseWhen(db, QStringLiteral("sum(J.SLA)=0"), QStringLiteral("0"), QStringLiteral("sum(J.JEA)/sum(J.SLA)")) +
                   QStringLiteral(" as ") + QLatin1String(price) + QStringLiteral(" from (") + *sums +
                   QStringLiteral(") J group by J.HPID having sum(J.N) > 0");
        return QStringLiteral(" select M.HPID as hpid,sum(M.SL*M.Flag) as %1,sum(M.SL*M.CBDJ*M.Flag) as %2,")
                   .arg(QLatin1String(qty), QLatin1String(value)) +
               SqlCaseWhen(db, QStringLiteral("sum(M.SL*M.Flag)=0"), QStringLiteral("0"),
                           QStringLiteral("sum(M.SL*M.CBDJ*M.Flag)/sum(M.SL*M.Flag)")) +
               QStringLiteral(" as ") + QLatin1String(price) + StockLedgerSumFrom(filter + QStringLiteral(" and M.RQ <") + SqlDate(db, before)) +
               QStringLiteral(" group by M.HPID");
    };
    // Summing before the day after end takes in every row up to and including end.
    const QDate after = end.addDays(1);
    const QString blanks = QStringLiteral(",'' as DW,'' as TypeName,'' as LX,");

    // One title row per item that has ledger rows up to the end (the union keeps one per code and
    // name). Rows without an employee or category keep their title.
    const QString a = QStringLiteral(" select distinct (BH+'_'+PM ) as BHPM,'' as ZBID_BH,Null as RQ,'0000' as RQ_orderby,-2 as id, '' as "
                                     "DJ, BH,PM,'' as GG ") +
                      sx + blanks + QStringLiteral(" 0.0 as SLA,0.0 as DJA,0.0 as JEA,") + kZeroMovements +
                      QStringLiteral("0.0 as SLD,0.0 as DJD,0.0 as JED,0 as HPID") + QStringLiteral(" from (") +
                      perGoods(after, "SLT", "JET", "DJT") + QStringLiteral(") g left join HP H on g.HPID=H.ID");
    // The opening row sorts after the title ('0001', id -1) and appears only for goods whose
    // quantity before start is not 0.
    const QString b = QStringLiteral(" select distinct '' as BHPM,'期初结存' as ZBID_BH,Null as RQ,'0001' as RQ_orderby,-1 as id, '' as "
                                     "DJ,BH,PM,'' as GG ") +
                      sx + blanks + QStringLiteral(" SLA,DJA,JEA,") + kZeroMovements +
                      QStringLiteral("0.0 as SLD,0.0 as DJD,0.0 as JED,0 as HPID") + QStringLiteral(" from (") +
                      perGoods(start, "SLA", "JEA", "DJA") +
                      QStringLiteral(" ) a left join hp b on a.hpid=b.id where SLA <> 0");
    // Only the in/out listing fills BHPM on movement rows, as code_name.
    const QString h = inOutOnly ? QStringLiteral(" select (BH+'_'+PM ) as BHPM") : QStringLiteral("select '' as BHPM");
    // Movement rows sort by date within each BH and then by ledger id. Receipts (flag 1) fill the
    // B columns and issues (flag -1) fill the C columns, with 0 on the other side. SLD, DJD and
    // JED stay 0 here for FillStockLedgerBalances to fill.
    const QString c = h + QStringLiteral(",DJBH as ZBID_BH, RQ, RQ as RQ_orderby,id,DJ,BH,PM,GG") + env.attrFields +
                      QStringLiteral(",DW,TypeName,") + billTypeNameSwitch() + QStringLiteral(" 0.0 as SLA,0.0 as DJA,0.0 as JEA,") +
                      // Receipts at cost, as the running balance counts them: a sales return comes
                      // back at its cost, not at the price it was sold for.
                      QStringLiteral(" switch(flag=1,SL,Flag=-1,0) as SLB,switch(flag=1,CBDJ,Flag=-1,0) as DJB,switch(flag=1,SL*CBDJ,"
                                     "Flag=-1,0) as JEB,") +
                      QStringLiteral(" switch(flag=1,0,Flag=-1,SL) as SLC,switch(flag=1,0,Flag=-1,CBDJ) as DJC,switch(flag=1,0,"
                                     "Flag=-1,SL*CBDJ) as JEC,") +
                      QStringLiteral(" 0.0 as SLD,0.0 as DJD,0.0 as JED,HPID") + QStringLiteral(" from (") +
                      BuildStockLedgerSQL(period) + QStringLiteral(") b");
    // The in/out listing is the movements alone, with no title, opening or closing rows.
    if (inOutOnly) return c + QStringLiteral(" order by BH,RQ,id");
    // The closing row sorts last ('zzzz', id 999999) and is kept even when the closing quantity is
    // 0; JED is then forced to 0, so SLD 0 with a summed JED of 12 shows 0.
    const QString d = QStringLiteral(" select distinct '' as BHPM,'期末结存' as ZBID_BH,Null as RQ,'zzzz' as RQ_orderby,999999 as id, '' as "
                                     "DJ,BH,PM,'' as GG") +
                      sx + blanks + QStringLiteral(" 0.0 as SLA,0.0 as DJA,0.0 as JEA,") + kZeroMovements + QStringLiteral("SLD,DJD,") +
                      SqlCaseWhen(db, QStringLiteral("SLD=0"), QStringLiteral("0"), QStringLiteral("JED")) +
                      QStringLiteral(",0 as HPID from (") +
                      perGoods(after, "SLD", "JED", "DJD") + QStringLiteral(" ) a left join hp b on a.hpid=b.id ");
    // The parts cannot share a row (the movements have a date and a ledger ID, the other rows
    // differ in ZBID_BH), so each part drops its own repeats and the whole is not searched again.
    return QStringLiteral("select * from (") + a + QStringLiteral(" union all ") + b + QStringLiteral(" union all ") + c +
           QStringLiteral(" union all ") + d + QStringLiteral(") k ") + QStringLiteral(" order by BH,RQ_orderby,id");
}

// Stock is summed over all of Inv_Itemlist, with no date. SX acts as a floor (qty < SX), and XX
// acts as a ceiling (qty > XX) only when XX > 0.
QString BuildStockAlarmSQL(const ReportSqlEnv& env, const QString& filter, int mode) {
    const int db = env.dbType;
    // Goods without ledger rows get a Null B.Qty from the left join, which is passed through
    // SqlIsNull.
    const QString qty = SqlIsNull(db, QStringLiteral("B.Qty"));
    const QString under = QStringLiteral(" and ") + qty + QStringLiteral(" <SX ");
    const QString over = QStringLiteral(" and XX > 0 and ") + qty + QStringLiteral(" >XX ");
    // Mode 1 narrows the list to goods under SX and mode 2 to goods over XX; any other mode keeps
    // both. Every mode also requires SX > 0.
    QString c = filter;
    if (mode == 1) c += under;
    if (mode == 2) c += over;
    return QStringLiteral(" select H.BH ,H.PM  ,H.GG ,H.DW , XX  ,") + qty + QStringLiteral(" as Qty ,SX ") + env.attrFields +
           QStringLiteral(" from hp H left join (select hpid,sum(SL*Flag) as Qty from Inv_Itemlist group by hpid ) as  b on "
                          "H.id=b.hpid") +
           QStringLiteral(" where 1=1 ") + QStringLiteral(" and SX>0") + QStringLiteral(" and ((XX > 0 and ") + qty +
           QStringLiteral(" >XX) or ") + qty + QStringLiteral(" <SX)") + c + QStringLiteral(" order by H.BH");
}

QString WarehouseListSQL(const QString& pickedIds) {
    // Surrounding parentheses are dropped, so "(3,5)" and "3,5" give the same id list.
    QString ids = pickedIds.trimmed();
    if (ids.startsWith(u'(') && ids.endsWith(u')')) ids = ids.mid(1, ids.size() - 2);
    // No picked ids means every warehouse.
    if (ids.trimmed().isEmpty()) return QStringLiteral("select id,mc from ck order by id ");
    // A list that sqlNumberList rejects with SqlValueError also falls back to every warehouse.
    try {
        return QStringLiteral("select id,mc from ck where id in(") + sqlNumberList(ids.split(u',')) +
               QStringLiteral(") order by id ");
    } catch (const SqlValueError&) {
        return QStringLiteral("select id,mc from ck order by id ");
    }
}

QString BuildPerWarehouseStockSQL(const ReportSqlEnv& env, const QString& filter, const QDate& end,
                                  const std::vector<WarehouseColumn>& warehouses) {
    // The ledger summed per goods and warehouse in the order of its index, then spread over the
    // warehouse columns (a few rows per goods), then joined to the goods.
    QString columns, total;
    // Each warehouse gets a conditional sum of a.SL for its id, and AllQty adds those sums, so
    // AllQty counts only the given warehouses.
    for (const WarehouseColumn& w : warehouses) {
        const QString sum = QStringLiteral("sum(") +
                            SqlCaseWhen(env.dbType, QStringLiteral("a.CKID=") + QString::number(w.id), QStringLiteral("a.SL"),
                                        QStringLiteral("0")) +
                            u')';
        columns += sum + QStringLiteral(" as ") + w.field() + u',';
        total += (total.isEmpty() ? QString() : QStringLiteral("+")) + sum;
    }
    // With no warehouses AllQty is 0, and the AllQty <> 0 condition then leaves no rows.
    if (total.isEmpty()) total = QStringLiteral("0");
    const QDate after = end.addDays(1);
    // This gives stock up to and including end, from the month sums when available and otherwise
    // from the ledger with no start date.
    const std::optional<QString> monthSums = LedgerMonthSumsSQL(env, filter, after, after, {"SLA"});
    const QString stock = monthSums ? QStringLiteral(" select S.HPID,S.CKID,S.SLA as SL from (") + *monthSums + QStringLiteral(") S")
                                    : QStringLiteral(" select M.HPID,M.CKID,sum(M.SL*M.Flag) as SL") +
                                          StockLedgerSumFrom(filter + ReportDateRange(env.dbType, false, {}, end)) +
                                          QStringLiteral(" group by M.HPID,M.CKID");
    const QString inner = QStringLiteral(" select a.HPID,") + columns + total + QStringLiteral(" as AllQty from (") + stock +
                          QStringLiteral(") a group by a.HPID");
    QString picked;
    for (const WarehouseColumn& w : warehouses) picked += QStringLiteral(",a.") + w.field();
    // The join with hp drops ledger goods that have no hp row, and only goods with a nonzero total
    // are listed.
    return QStringLiteral(" select b.BH, b.PM, b.GG,b.DW") + picked + QStringLiteral(",a.AllQty ") + env.attrFieldsOf(QStringLiteral("b")) +
           QStringLiteral(" from (") + inner + QStringLiteral(") a, hp b ") + QStringLiteral(" where a.hpid=b.id ") +
           QStringLiteral(" and AllQty <> 0") + QStringLiteral(" order by bh");
}

// Lists only the stocktake rows (KCPD, 盘亏盘盈) of the ledger under where, with the amount taken as
// DJ*SL.
QString BuildCountDifferenceSQL(const QString& where) {
    return QStringLiteral(" select CKMC,TypeName,BH, PM, GG,DW,DJ,SL,DJ*SL AS JE from (") + BuildStockLedgerSQL(where) +
           QStringLiteral(") M") + QStringLiteral(" where billtype='KCPD'") + QStringLiteral(" order by BH");
}

}  // namespace qz::client

// The rewritten stock-report texts return the rows of the texts they replace: the same columns
// and kinds, the same rows (in any order where the old order left ties), sums equal to 1e-9, on a
// ledger with several warehouses, attributes, discounts, goods and employees that do not exist,
// and rows at the period's edges. The replaced texts are kept here only to compare.
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

#include <sqlite3.h>

#include "ReportFixture.h"
#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/CashReportSql.h"
#include "client/business/reports/DocumentReportSql.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportSql.h"
#include "client/business/reports/StockLedgerBalances.h"
#include "client/business/reports/StockReportSql.h"
#include "server/db/Database.h"

namespace qz::client::testing {
namespace {

// The replaced texts.
QString OldStockSumSQL(const QString& cond) {
    // Sums each combination of goods, warehouse and the six attribute columns over the ledger rows
    // that cond lets through. Quantity is SL*Flag and value is SL*DJ*Flag, so issues (Flag -1)
    // subtract from receipts. OldPerWarehouseStockSQL builds its per-warehouse columns on these
    // sums.
    return QStringLiteral(" select  HPID,CKID,SX1,SX2,SX3,SX4,SX5,SX6, sum(M.SL*Flag) as SL,  sum(M.SL*DJ*Flag) as JE  from (") +
           BuildStockLedgerSQL(cond) + QStringLiteral(") M") + QStringLiteral(" group by HPID,CKID,SX1,SX2,SX3,SX4,SX5,SX6");
}


// Empty attribute columns of the right type for the rows that are not movements.
QString emptyAttributeColumns(const ReportSqlEnv& env) {
    // Builds one placeholder per attribute column the report shows. The title, opening and closing
    // rows of the ledger union then line up, column for column, with the movement rows, which
    // select env.attrFields.
    QString sx;
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("SX") + QString::number(n);
        // contains is a substring test on the attribute list's text and ignores case. A column
        // that is not in the list gets no placeholder.
        if (!env.attrFields.contains(name, Qt::CaseInsensitive)) continue;
        // SX1 to SX3 get an empty text and SX4 to SX6 a zero, so each placeholder has its column's
        // kind. With attrFields ",SX1,SX4" the result is ",'' as SX1,0 as SX4".
        sx += (n < 4 ? QStringLiteral(",'' as ") : QStringLiteral(",0 as ")) + name;
    }
    return sx;
}

// Turns LedgerBillTypes into one switch expression that pairs each BillType code with its display
// name. The expression ends in " as LX," so it drops straight into a select list. A code that is
// not in LedgerBillTypes matches no pair.
QString billTypeNameSwitch() {
    QStringList pairs;
    for (const LedgerBillType& t : LedgerBillTypes())
        pairs << QStringLiteral("BillType='%1','%2'").arg(QLatin1String(t.billType), QString::fromUtf16(t.name));
    return QStringLiteral(" switch(") + pairs.join(u',') + QStringLiteral(") as LX,");
}

// The zero columns of the rows that carry no movement.
const QString kZeroMovements = QStringLiteral(" 0.0 as SLB,0.0 as DJB,0.0 as JEB,0.0 as SLC,0.0 as DJC,0.0 as JEC,");


// The stock ledger report is a union of four kinds of row per item: a title, the opening balance,
// each movement with its running balance, and the closing balance. Their RQ_orderby keys '0000',
// '0001', the movement date and 'zzzz' sort in that order as text. Ordering by BH, RQ_orderby and
// id therefore lays out each item from title to closing.
QString OldStockLedgerReportSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& end,
                                  bool inOutOnly) {
    const int db = env.dbType;
    const QString sx = emptyAttributeColumns(env);
    // untilEnd keeps every filtered row up to end, and period keeps only the rows inside the
    // period. The boolean passed to ReportDateRange chooses between the two.
    const QString untilEnd = filter + ReportDateRange(db, false, start, end);
    const QString period = filter + ReportDateRange(db, true, start, end);
    // The average cost is value over quantity. It falls back to 0 when the quantity sums to zero,
    // so no division by zero is done. A01's opening is 25 over 14, which shows as 1.78571428571 in
    // the frozen rows.
    const QString avg = SqlCaseWhen(db, QStringLiteral("sum(sl*flag)=0"), QStringLiteral("0"),
                                    QStringLiteral("sum(sl*cbdj*flag)/sum(sl*flag)"));
    // The rows that are not movements have no unit, category or kind, so these columns stay empty.
    const QString blanks = QStringLiteral(",'' as DW,'' as TypeName,'' as LX,");

    // One title row per item that has ledger rows up to the end (the union keeps one). The ledger
    // is joined as everywhere else, so that rows without an employee or category keep their title.
    const QString a = QStringLiteral(" select (BH+'_'+PM ) as BHPM,'' as ZBID_BH,Null as RQ,'0000' as RQ_orderby,-2 as id, '' as "
                                     "DJ, BH,PM,'' as GG ") +
                      sx + blanks + QStringLiteral(" 0.0 as SLA,0.0 as DJA,0.0 as JEA,") + kZeroMovements +
                      QStringLiteral("0.0 as SLD,0.0 as DJD,0.0 as JED") + QStringLiteral(" from (") + BuildStockLedgerSQL(untilEnd) +
                      QStringLiteral(") m");
    // The opening per item comes only from filtered ledger rows dated before start. Items whose
    // opening quantity is zero are dropped, which is why A02 and B02 have no 期初结存 row in the
    // frozen rows.
    const QString b = QStringLiteral(" select '' as BHPM,'期初结存' as ZBID_BH,Null as RQ,'0001' as RQ_orderby,-1 as id, '' as "
                                     "DJ,BH,PM,'' as GG ") +
                      sx + blanks + QStringLiteral(" SLA,DJA,JEA,") + kZeroMovements +
                      QStringLiteral("0.0 as SLD,0.0 as DJD,0.0 as JED") + QStringLiteral(" from (") +
                      QStringLiteral(" select hpid,sum(sl*flag) as SLA,sum(sl*cbdj*flag) as JEA,") + avg +
                      QStringLiteral(" as DJA ") + QStringLiteral(" from (") + BuildStockLedgerSQL(QString()) + filter +
                      QStringLiteral(" and M.RQ <") + SqlDate(db, start) + QStringLiteral(") m") + QStringLiteral(" group by hpid") +
                      QStringLiteral(" ) a left join hp b on a.hpid=b.id where SLA <> 0");
    // The balance of the item's ledger rows under the report's filter up to the row's date.
    const QString upTo = StockLedgerSumFrom(filter + QStringLiteral(" and M.hpid=a.hpid and M.rq<=a.rq"));
    // Each movement gets two correlated sums over every filtered ledger row of its item dated up
    // to its own date, so rows of one day share one balance. The LL and TL rows of 2024-02-10 both
    // show 17.5 and 34.5.
    const QString running = QStringLiteral(" select a.*, (select sum(M.sl*M.flag)") + upTo + QStringLiteral(") as SLD, (select sum(M.sl*M.cbdj*M.flag)") +
                            upTo + QStringLiteral(") as JED from (") + BuildStockLedgerSQL(period) + QStringLiteral(") a");
    // With inOutOnly there are no title rows, so each movement carries its item's number and name
    // in BHPM itself. Otherwise BHPM is empty and the title row holds it.
    const QString h = inOutOnly ? QStringLiteral(" select (BH+'_'+PM ) as BHPM") : QStringLiteral("select '' as BHPM");
    // In movement rows, receipts fill SLB/DJB/JEB and issues fill SLC/DJC/JEC. The running unit
    // cost DJD is JED/SLD. Both DJD and JED read 0 when the running quantity SLD is 0, so an
    // emptied item shows no leftover value.
    const QString c = h + QStringLiteral(",DJBH as ZBID_BH, RQ, RQ as RQ_orderby,id,DJ,BH,PM,GG") + env.attrFields +
                      QStringLiteral(",DW,TypeName,") + billTypeNameSwitch() + QStringLiteral(" 0.0 as SLA,0.0 as DJA,0.0 as JEA,") +
                      // Receipts at cost, as the balance counts them.
                      QStringLiteral(" switch(flag=1,SL,Flag=-1,0) as SLB,switch(flag=1,CBDJ,Flag=-1,0) as DJB,switch(flag=1,SL*CBDJ,"
                                     "Flag=-1,0) as JEB,") +
                      QStringLiteral(" switch(flag=1,0,Flag=-1,SL) as SLC,switch(flag=1,0,Flag=-1,CBDJ) as DJC,switch(flag=1,0,"
                                     "Flag=-1,SL*CBDJ) as JEC,") +
                      QStringLiteral(" SLD,") + SqlCaseWhen(db, QStringLiteral("SLD=0"), QStringLiteral("0"), QStringLiteral("JED/SLD")) +
                      QStringLiteral(" as DJD,") + SqlCaseWhen(db, QStringLiteral("SLD=0"), QStringLiteral("0"), QStringLiteral("JED")) +
                      QStringLiteral(" as JED") + QStringLiteral(" from (") + running + QStringLiteral(") b");
    // With inOutOnly the result is only the movements, ordered by goods number, date and ledger
    // id, with no opening or closing rows.
    if (inOutOnly) return c + QStringLiteral(" order by BH,RQ,id");
    // The closing per item comes from all filtered rows up to end. Unlike the opening there is no
    // nonzero test, so B02, moved in and out again, still has a closing row of zeros.
    const QString d = QStringLiteral(" select '' as BHPM,'期末结存' as ZBID_BH,Null as RQ,'zzzz' as RQ_orderby,999999 as id, '' as "
                                     "DJ,BH,PM,'' as GG") +
                      sx + blanks + QStringLiteral(" 0.0 as SLA,0.0 as DJA,0.0 as JEA,") + kZeroMovements + QStringLiteral("SLD,DJD,") +
                      SqlCaseWhen(db, QStringLiteral("SLD=0"), QStringLiteral("0"), QStringLiteral("JED")) + QStringLiteral(" from (") +
                      QStringLiteral(" select hpid,sum(sl*flag) as SLD,sum(sl*cbdj*flag) as JED,") + avg +
                      QStringLiteral(" as DJD") + QStringLiteral(" from (") + BuildStockLedgerSQL(untilEnd) +
                      QStringLiteral(") m") + QStringLiteral(" group by hpid") +
                      QStringLiteral(" ) a left join hp b on a.hpid=b.id ");
    // union, not union all, collapses into one row the title that part a yields once for every
    // ledger row of an item. The outer order then interleaves the four parts per item.
    return QStringLiteral("select * from (") + a + QStringLiteral(" union ") + b + QStringLiteral(" union ") + c +
           QStringLiteral(" union ") + d + QStringLiteral(") k ") + QStringLiteral(" order by BH,RQ_orderby,id");
}


// Builds the stock totals in one pass over the ledger. Conditional sums split each row into
// opening (before start, signed), receipts and issues (from start on, chosen by Flag), all at
// CBDJ. The outer select derives the closing as opening plus receipts minus issues. For A01
// without attributes that is 10 + 6 - 6 = 10 pieces and 20 + 17.5 - 15 = 22.5.
QString OldStockBalanceSQL(const ReportSqlEnv& env, const QString& cond, const QDate& start, bool perWarehouse) {
    const int db = env.dbType;
    const QString before = QStringLiteral("RQ < ") + SqlDate(db, start);
    auto from = [&](int flag) {
        // Only the lower date bound is written here. Rows after the period are kept out by the
        // date range the caller puts into cond.
        return QStringLiteral("M.Flag = %1 and RQ >= ").arg(flag) + SqlDate(db, start);
    };
    // Every value at the ledger's cost: the opening too (not at today's purchase price), and a
    // sale's discount and tax left to its price.
    const QString value = QStringLiteral("SL * CBDJ");
    // The opening keeps the sign of each earlier row, so transfers in and out of the same goods
    // cancel.
    const QString QCJCSL = SqlCaseWhen(db, before, QStringLiteral("SL * Flag  "), QStringLiteral("0"));
    const QString QCJCJE = SqlCaseWhen(db, before, QStringLiteral("SL * CBDJ*Flag  "), QStringLiteral("0"));
    const QString BQSRSL = SqlCaseWhen(db, from(1), QStringLiteral("SL  "), QStringLiteral("0"));
    const QString BQSRJE = SqlCaseWhen(db, from(1), value + QStringLiteral("  "), QStringLiteral("0"));
    const QString BQFCSL = SqlCaseWhen(db, from(-1), QStringLiteral("SL  "), QStringLiteral("0"));
    const QString BQFCJE = SqlCaseWhen(db, from(-1), value, QStringLiteral("0"));
    // Per warehouse, CKID and CKMC are both selected and grouped, so each goods gets one row per
    // warehouse it touched.
    const QString w = perWarehouse ? QStringLiteral(",CKID,CKMC") : QString();
    const QString& a = env.attrFields;
    const QString inner = QStringLiteral(" select HPID,BH, PM, GG,DW,TypeName, sum(") + QCJCSL + QStringLiteral(") as QCJCSL, ") +
                          QStringLiteral(" sum(") + QCJCJE + QStringLiteral(") as QCJCJE, ") + QStringLiteral(" sum(") + BQSRSL +
                          QStringLiteral(") as BQSRSL, ") + QStringLiteral(" sum(") + BQSRJE + QStringLiteral(") as BQSRJE, ") +
                          QStringLiteral(" sum(") + BQFCSL + QStringLiteral(") as BQFCSL, ") + QStringLiteral(" sum(") + BQFCJE +
                          QStringLiteral(") as BQFCJE, ") + QStringLiteral(" 0.00 as SLD , ") + QStringLiteral(" 0.00 as JED ") + a +
                          w + QStringLiteral(" from (") + BuildStockLedgerSQL(cond) + QStringLiteral(") M") +
                          QStringLiteral(" group by HPID,BH, PM, GG,DW,TypeName ") + a + w;
    // Passes each sum through SqlIsNull for the database type before the outer select adds and
    // subtracts them.
    auto isNull = [&](const char* x) { return SqlIsNull(db, QLatin1String(x)); };
    const QString middle = QStringLiteral(" select BH, PM, GG,DW,TypeName, ") + isNull("J.QCJCSL") + QStringLiteral("as SLA, ") +
                           isNull("J.QCJCJE") + QStringLiteral("as JEA, ") + isNull("J.BQSRSL") + QStringLiteral("as SLB, ") +
                           isNull("J.BQSRJE") + QStringLiteral("as JEB, ") + isNull("J.BQFCSL") + QStringLiteral("as SLC, ") +
                           isNull("J.BQFCJE") + QStringLiteral("as JEC ") + a + w + QStringLiteral(" from (") + inner +
                           QStringLiteral(") J");
    // Groups with no opening, receipt or issue are dropped. The order is by goods number alone, so
    // rows that share a number come in no set order, which is why the test sorts them.
    return QStringLiteral(" select BH, PM, GG,DW,TypeName,SLA,JEA,SLB,JEB,SLC,JEC,(SLA+SLB-SLC) as SLD,") + isNull("JEA") +
           QStringLiteral("+") + isNull("JEB") + QStringLiteral("-") + isNull("JEC") + QStringLiteral(" as JED ") + a + w +
           QStringLiteral(" from (") + middle + QStringLiteral(") H ") +
           QStringLiteral(" where SLA <> 0 or SLB <> 0 or SLC <> 0 ") + QStringLiteral(" order by H.BH");
}

// Gives the quantity per goods in each chosen warehouse as columns: one conditional sum of
// OldStockSumSQL's SL per warehouse, plus their total as AllQty. Goods whose total is 0 are
// dropped. For A01 the frozen row gives 7.5, 5 and 3 for a total of 15.5.
QString OldPerWarehouseStockSQL(const ReportSqlEnv& env, const QString& where, const std::vector<WarehouseColumn>& warehouses) {
    QString columns, total;
    for (const WarehouseColumn& w : warehouses) {
        const QString sum = QStringLiteral("sum(") +
                            SqlCaseWhen(env.dbType, QStringLiteral("a.CKID=") + QString::number(w.id), QStringLiteral("a.SL"),
                                        QStringLiteral("0")) +
                            u')';
        columns += sum + QStringLiteral(" as ") + w.field() + u',';
        total += (total.isEmpty() ? QString() : QStringLiteral("+")) + sum;
    }
    // With no warehouse chosen, the total is the literal 0. The text stays valid, and every goods
    // row is then filtered out by AllQty <> 0.
    if (total.isEmpty()) total = QStringLiteral("0");
    const QString inner = QStringLiteral(" select a.hpid,") + columns + total + QStringLiteral(" as AllQty from (") +
                          OldStockSumSQL(where) + QStringLiteral(") a group by a.hpid");
    QString picked;
    for (const WarehouseColumn& w : warehouses) picked += QStringLiteral(",a.") + w.field();
    // The sums are joined to HP by ID, so the ledger's goods 99, which HP lacks, gets no row here.
    // Attribute columns are read from HP through attrFieldsOf.
    return QStringLiteral(" select b.BH, b.PM, b.GG,b.DW") + picked + QStringLiteral(",a.AllQty ") + env.attrFieldsOf(QStringLiteral("b")) +
           QStringLiteral(" from (") + inner + QStringLiteral(") a, hp b ") + QStringLiteral(" where a.hpid=b.id ") +
           QStringLiteral(" and AllQty <> 0") + QStringLiteral(" order by bh");
}


// The replaced document-report texts: the line unions grouped as the reports show them.
QString OldPurchaseByGoodsSQL(const ReportSqlEnv& env, const QString& cond) {
    // Groups purchase lines by category and goods, with the attribute columns both selected and
    // grouped. The amount columns come from PurchaseAmounts with the prefix "M.".
    const QString a = env.attrFields;
    return QStringLiteral(" select TypeName,M.BH, PM, GG,DW,  sum(M.SL) as SL, ") + PurchaseAmounts(QStringLiteral("M."), true) + a +
           QStringLiteral(" from (") + BuildPurchaseSQL(env, cond, 0) + QStringLiteral(") M ") +
           QStringLiteral(" group by TypeName,M.BH, PM,GG,DW") + a;
}

QString OldPurchaseBySupplierSQL(const ReportSqlEnv& env, const QString& cond) {
    // Groups by supplier ID, number and name, and orders by number. Supplier 9, which GYS lacks,
    // still gets its own row, with null number, name and amounts in the frozen rows.
    return QStringLiteral(" select GYSID,GYSBH,GYSMC, ") + PurchaseAmounts(QStringLiteral("K."), true) + QStringLiteral(" from (") +
           BuildPurchaseSQL(env, cond, 0) + QStringLiteral(") K ") + QStringLiteral(" group by GYSID,GYSBH,GYSMC") +
           QStringLiteral(" order by GYSBH");
}

QString OldPurchaseByBuyerSQL(const ReportSqlEnv& env, const QString& cond) {
    // Groups by the buyer's text YWY. In the frozen rows the buyers 'abc' and 'ABC' come out as
    // the one row ABC.
    return QStringLiteral(" select YWY, ") + PurchaseAmounts(QStringLiteral("M."), true) + QStringLiteral(" from (") +
           BuildPurchaseSQL(env, cond, 0) + QStringLiteral(") M ") + QStringLiteral(" group by YWY") + QStringLiteral(" order by YWY");
}

QString OldRequisitionByCategorySQL(const ReportSqlEnv& env, const QString& cond) {
    // Sums requisition quantity and amount per department name MC and goods category, ordered by
    // both.
    return QStringLiteral(" select MC,TypeName,sum(SL) as SL, sum(SL*DJ) as JE from (") + BuildRequisitionSQL(env, cond, 0) +
           QStringLiteral(") a") + QStringLiteral(" Group by MC,TypeName") + QStringLiteral(" order by MC,TypeName");
}

// 部门领用金额占库存比 over a stock value of 100.
QString ShareOf(const QString& perDepartment) {
    // Rate is the department's amount as a percentage of that amount plus a stock value of 100.
    // 生产部's 22.669 gives 2266.9 / 122.669 = 18.4798115253, as in the frozen rows.
    return QStringLiteral(" select MC,JE,JE*100/(JE+100) as Rate from (") + perDepartment + QStringLiteral(") b ");
}

QString OldRequisitionByDepartmentSQL(const ReportSqlEnv& env, const QString& cond) {
    // Gives only the amount per department name. The text has no order, so the comparison sorts
    // its rows.
    return QStringLiteral(" select MC,sum(SL * DJ) as JE") + QStringLiteral(" from (") + BuildRequisitionSQL(env, cond, 0) +
           QStringLiteral(") a") + QStringLiteral(" Group by a.MC");
}

QString OldRequisitionByEmployeeSQL(const ReportSqlEnv& env, const QString& cond) {
    // Each line's amount is rounded to two decimals through Format and val before it is summed.
    // 张三's 3 × 1.333 = 3.999 therefore counts as 4.
    return QStringLiteral(" select YGBH,XM,BH,PM,sum(SL) as SL,sum(val(Format(SL*DJ, '0.00'))) as JE from (") +
           BuildRequisitionSQL(env, cond, 0) + QStringLiteral(") a") + QStringLiteral(" Group by YGBH,XM,BH,PM") +
           QStringLiteral(" order by XM");
}

// These are the ten branches of the money flow, one per document kind. JEA is money in and JEB
// money out, returns carry negative amounts, and %1 stands for the audit test. The two transfer
// branches read YHCKQK with 1=1 instead, so each transfer shows once into ZRZHID and once out of
// ZCZHID, without an audit test.
const char16_t* const kOldAccountFlowBranches[] = {
    u"select '采购收货' as LX, ZHID,SFKFSID, RQ, ID, DJBH, 0.000 as JEA, XFJE as JEB, JE as JYJE from CGSHZB M where %1 and XFJE <> 0 ",
    u"select '采购付款' as LX, ZHID,SFKFSID, RQ, ID, DJBH, 0.000 as JEA, FKJE as JEB, JE as JYJE from CGFKZB M where %1 ",
    u"select '采购退货' as LX, ZHID,SFKFSID, RQ, ID, DJBH, 0.000 as JEA, -XFJE as JEB, JE as JYJE from CGTHZB M where  %1 and XFJE <> 0 ",
    u"select '销售出库' as LX, ZHID,SFKFSID, RQ, ID, DJBH, XSJE as JEA, 0.000 as JEB, JE as JYJE  from XSKDZB M where  %1 and XSJE <> 0 ",
    u"select '销售收款' as LX, ZHID,SFKFSID, RQ, ID, DJBH, FKJE as JEA, 0.000 as JEB, JE as JYJE  from XSSKZB M where   %1 ",
    u"select '销售退货' as LX, ZHID,SFKFSID, RQ, ID, DJBH, -XSJE as JEA, 0.000 as JEB, JE as JYJE  from XSTHZB M where  %1 and XSJE <> 0 ",
    u"select '费用开支' as LX, ZHID,SFKFSID, RQ, ID, DJBH, 0.000 as JEA, JE as JEB, JE as JYJE from FYKZZB M   where  %1 ",
    u"select '其它收入' as LX, ZHID,SFKFSID, RQ, ID, DJBH, JE as JEA, 0.000 as JEB, JE as JYJE from QTSRZB M where  %1 ",
    u"select '帐户转入' as LX, ZRZHID as ZHID,0 as SFKFSID, RQ, ID, '' as DJBH, JE as JEA, 0.000 as JEB, JE as JYJE  from YHCKQK M where 1=1 ",
    u"select '帐户转出' as LX, ZCZHID as ZHID,0 as SFKFSID, RQ, ID, '' as DJBH, 0.000 as JEA, JE as JEB, JE as JYJE from YHCKQK M where 1=1 ",
};

// Unites the branches over the period when start is given, or over everything up to end on RQ when
// it is not.
QString OldAccountFlowSQL(const ReportSqlEnv& env, const QDate& end, const std::optional<QDate>& start) {
    const QString c = start ? ReportDateRange(env.dbType, true, *start, end)
                            : ReportDateRange(env.dbType, false, {}, end, QStringLiteral("RQ"));
    QStringList parts;
    // The audit test compares uFlag with the value env.auditedFlag() gives for the environment's
    // audit setting.
    const QString audited = QStringLiteral("uFlag = ") + env.auditedFlag();
    for (const char16_t* branch : kOldAccountFlowBranches)
        parts << QString::fromUtf16(branch).replace(QStringLiteral("%1"), audited) + c;
    // union all keeps every branch row, equal ones included.
    return parts.join(QStringLiteral(" union all "));
}

// Per account, the opening is money in minus money out before start, and income and expense come
// from start on, all from the flow up to end. Each ZH account is left joined, and its own QCJE is
// added to the opening. The closing JED is JEA + JEB - JEC, and rows of all zeros are dropped. For
// 现金, 115 + 29 - 82 = 62; 空户 shows only because of its 7 out.
QString OldCashTotalsSQL(const ReportSqlEnv& env, const QDate& start, const QDate& end, const QString& typeCond) {
    const int db = env.dbType;
    const QString before = QStringLiteral("RQ < ") + SqlDate(db, start);
    const QString from = QStringLiteral("RQ >= ") + SqlDate(db, start);
    const QString opening = SqlCaseWhen(db, before, QStringLiteral("JEA - JEB"), QStringLiteral("0"));
    const QString income = SqlCaseWhen(db, from, QStringLiteral("JEA"), QStringLiteral("0"));
    const QString expense = SqlCaseWhen(db, from, QStringLiteral("JEB"), QStringLiteral("0"));
    const QString f = OldAccountFlowSQL(env, end, std::nullopt);
    // typeCond restricts the flow rows before they are summed. Inside J, JEB holds the income and
    // JEC the expense, taken from the flow's JEA and JEB.
    const QString j = QStringLiteral(" select ZHID,  sum(") + opening + QStringLiteral(") as QCJE, ") + QStringLiteral(" sum(") +
                      income + QStringLiteral(") as JEB, ") + QStringLiteral(" sum(") + expense + QStringLiteral(") as JEC") +
                      QStringLiteral(" from (") + f + QStringLiteral(") M ") + QStringLiteral(" where 1=1 ") + typeCond +
                      QStringLiteral(" group by ZHID");
    // Accounts with no flow rows get nulls in J's columns from the left join, so each J value and
    // QCJE goes through SqlIsNull.
    const QString zq = SqlIsNull(db, QStringLiteral("Z.QCJE")), jq = SqlIsNull(db, QStringLiteral("J.QCJE"));
    const QString jb = SqlIsNull(db, QStringLiteral("J.JEB")), jc = SqlIsNull(db, QStringLiteral("J.JEC"));
    const QString b = QStringLiteral(" select Z.ID, Z.MC, Z.YHZH, ") + zq + QStringLiteral("+") + jq + QStringLiteral(" as  JEA, ") +
                      jb + QStringLiteral(" as JEB, ") + jc + QStringLiteral(" as JEC,(") + zq + QStringLiteral("+") + jq +
                      QStringLiteral("+") + jb + QStringLiteral(" - ") + jc + QStringLiteral(") as JED ") +
                      QStringLiteral(" from ZH Z left join (") + j + QStringLiteral(") J on Z.ID = J.ZHID");
    return QStringLiteral(" select *  from (") + b + QStringLiteral(") B ") +
           QStringLiteral(" where JEA <> 0 or JEB <> 0 or JEC <> 0 or JED <> 0 ") + QStringLiteral(" order by ID");
}

// Sums the expense and income lines of BuildExpenseIncomeSQL per kind LX and class. The join to
// SRZCLB is inner, so lines of a class that SRZCLB lacks (the deleted class 9) drop out. Rows are
// ordered by kind and class number.
QString OldExpenseTotalsSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& start, const QDate& end,
                            const QString& typeCond) {
    const QString u = BuildExpenseIncomeSQL(env, classId, end, start);
    const QString i = QStringLiteral("select LX,M.SRZCLBID,sum(M.JEA) as JEA1, sum(M.JEB) as JEB1 from (") + u +
                      QStringLiteral(") M ") + QStringLiteral(" where 1= 1 ") + typeCond +
                      QStringLiteral(" group by LX,M.SRZCLBID");
    return QStringLiteral("select L.ID, B.LX,L.BH,L.MC, B.JEA1 as JEA, B.JEB1 as JEB from SRZCLB L, (") + i +
           QStringLiteral(") as B ") + QStringLiteral("where L.ID = B.SRZCLBID ") + QStringLiteral("order by B.LX,L.BH");
}


// Adds to ReportDb a third warehouse, attribute values and rows at the period's edges. It also
// provides tools that run two report texts on the same data and compare their columns and rows,
// and one that reads the plan SQLite makes for a text.
class ReportSqlRewriteTest : public ReportDb {
protected:
    // The steps of SQLite's plan for a report text, as EXPLAIN QUERY PLAN words them.
    std::vector<std::string> planOf(const QString& text) {
        // Opens the account set's database file directly, beside the client connection, to ask
        // SQLite for plans.
        db::Database db((root_ / "data" / "001" / "QzData.mdb").string());
        // translate turns the report text into the SQL that SQLite runs, and EXPLAIN QUERY PLAN is
        // then put in front of it.
        const std::string sql = "EXPLAIN QUERY PLAN " + db.translate(text.toStdString());
        std::vector<std::string> steps;
        sqlite3_stmt* st = nullptr;
        // If SQLite cannot prepare the text, the test fails here and gets an empty plan, which the
        // callers' plan checks then report too.
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db.handle()) << "\n" << sql;
            return steps;
        }
        while (sqlite3_step(st) == SQLITE_ROW) steps.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return steps;
    }
    // Every step ends in a newline. A search for a name followed by a space or "\n" then matches
    // whole names, and "SCAN S\n" matches only a step that is exactly that.
    static std::string joined(const std::vector<std::string>& steps) {
        std::string out;
        for (const std::string& s : steps) out += s + "\n";
        return out;
    }

    void SetUp() override {
        ReportDb::SetUp();
        // Adds warehouse 3, which the warehouse pick (2,3) in filters() and the per-warehouse
        // columns use.
        exec("insert into CK(ID,MC) values (3,'三仓')");
        // Goods 4 gets a purchase price JJ of 1.1, apart from its ledger cost of 1. A total that
        // valued stock at JJ instead of CBDJ would then differ.
        exec("update HP set JJ=1.1 where ID=4");
        // Attributes, a third warehouse, discounts and tax, an unknown goods (99) and employee (9),
        // a goods without purchase price, rows on the first and the last moment of the period and
        // just outside it, and a row without quantity.
        ledgerRow(30, "2024-01-31 23:59:59", "CS", 1, 1, 3, 4, 1.25, 0.9, 17, 1, "红色", 2);
        // Row 30 falls on the last second of January and so counts in the opening. Row 31 falls on
        // the period's first day, with employee 9, whom YG lacks.
        ledgerRow(31, "2024-02-01", "XS", -1, 1, 3, 1, 1.25, 0.8, 13, 9, "红色", 2);
        ledgerRow(32, "2024-02-01", "CS", 1, 1, 1, 2.5, 1.3, 0, 0, 1, "蓝色", 3);
        // Row 33 falls on the last second of February and is inside the period. Row 34, on 1
        // March, is outside it.
        ledgerRow(33, "2024-02-29 23:59:59", "CS", 1, 2, 3, 3, 0.7, 1, 6, 1, "红色", 2);
        ledgerRow(34, "2024-03-01", "XS", -1, 1, 3, 1, 1.25, 1, 0, 1, "红色", 2);
        // Rows 35 and 36 are for goods 99, which HP lacks, one in the period and one before it.
        // Their report rows carry null goods columns, as the first frozen rows show.
        ledgerRow(35, "2024-02-15", "CS", 1, 99, 1, 5, 2, 1, 0, 1, "", 0);
        ledgerRow(36, "2024-01-15", "CS", 1, 99, 2, 5, 2, 1, 0, 1, "", 0);
        // Rows 37 and 38 move 2 of B02 from 三仓 to 总仓 with attribute 白色, at cost 1 and with no
        // employee.
        ledgerRow(37, "2024-02-16", "CKDB", -1, 4, 3, 2, 1, 0, 0, 0, "白色", 1);
        ledgerRow(38, "2024-02-16", "CKDB", 1, 4, 1, 2, 1, 0, 0, 0, "白色", 1);
        // Row 39 has a zero cost, so C02 gains quantity but no value.
        ledgerRow(39, "2024-02-20", "CS", 1, 6, 3, 1, 0, 1, 0, 1, "", 0);
        // Row 40 has a null quantity. In the frozen 库存明细帐 rows its own quantity and value and its
        // running balance come out null.
        exec("insert into Inv_ItemList(ID,RQ,BillType,Flag,DJBH,HPID,CKID,YGID,SL,CBDJ) values "
             "(40,'2024-02-21','CS',1,'CS2402210001',2,1,1,Null,3)");
        // Row 41 has a null discount NZK, which the discounted amounts must cope with.
        exec("insert into Inv_ItemList(ID,RQ,BillType,Flag,DJBH,HPID,CKID,YGID,SL,CBDJ,NZK) values "
             "(41,'2024-02-22','CS',1,'CS2402220001',2,1,1,2,3,Null)");
    }

    // The chained arg calls fill %1 to %14 in order. '%3-%1' builds the document number from kind
    // and ID, such as "CS-32", and %9 fills both DJ and CBDJ, so price equals cost and JE is sl ×
    // cbdj.
    void ledgerRow(int id, const char* rq, const char* billType, int flag, int hpid, int ckid, double sl, double cbdj,
                   double nzk, double nsl, int ygid, const char* sx1, double sx4) {
        exec(QStringLiteral("insert into Inv_ItemList(ID,RQ,BillType,Flag,DJBH,HPID,HH,NZK,NSL,SL,DJ,CBDJ,JE,CKID,YGID,SX1,SX4) "
                            "values (%1,'%2','%3',%4,'%3-%1',%5,1,%6,%7,%8,%9,%9,%10,%11,%12,'%13',%14)")
                 .arg(id)
                 .arg(QLatin1String(rq), QLatin1String(billType))
                 .arg(flag)
                 .arg(hpid)
                 .arg(nzk)
                 .arg(nsl)
                 .arg(sl)
                 .arg(cbdj)
                 .arg(sl * cbdj)
                 .arg(ckid)
                 .arg(ygid)
                 .arg(QString::fromUtf8(sx1))
                 .arg(sx4));
    }

    // Column names and kinds, and the rows as texts (numbers to 12 digits), sorted when the
    // order is free.
    struct Result {
        // Each column appears as its upper-case NAME:kind number, so a change of field kind fails
        // the comparison just as a change of name does.
        QStringList columns;
        QStringList rows;
    };
    // opened: what the report does with its rows once they are in; its column HPID is left out.
    Result run(const QString& sql, bool sort, const std::function<void(ClientDataSet&)>& opened = {}) {
        // Runs one text through the client's dataset, as the report windows do, so the values are
        // compared after the client's own field conversion.
        ClientDataSet ds;
        ds.setConnection(&data_->cn);
        ds.providerName = "pTmp";
        Result out;
        const bool ok = OpenSQL(ds, sql);
        EXPECT_TRUE(ok) << lastSqlError().toStdString() << "\n" << sql.toStdString();
        if (!ok) return out;
        if (opened) opened(ds);
        // With an opened callback, HPID is left out of both the column list and the cells. Without
        // one, every column shows.
        auto shown = [&](int i) { return !opened || ds.field(i)->fieldName().compare(QLatin1String("HPID"), Qt::CaseInsensitive) != 0; };
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (shown(i)) out.columns << ds.field(i)->fieldName().toUpper() + u':' + QString::number(int(ds.field(i)->kind()));
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int i = 0; i < ds.fieldCount(); ++i) {
                if (!shown(i)) continue;
                const Field* f = ds.field(i);
                // A null prints as "<null>", apart from an empty text, which shows as nothing
                // between the bars.
                if (f->isNull()) cells << QStringLiteral("<null>");
                else if (f->kind() == FieldKind::Float || f->kind() == FieldKind::Currency) {
                    const double v = f->asFloat();
                    // Float and currency values print to 12 significant digits, and anything
                    // smaller than 1e-9 prints as 0. Rounding noise and a negative zero then count
                    // as no difference.
                    cells << QString::number(std::abs(v) < 1e-9 ? 0.0 : v, 'g', 12);
                } else cells << f->asString();
            }
            out.rows << cells.join(u'|');
        }
        // Sorting the row texts compares the results as sets, for reports whose own order leaves
        // ties.
        if (sort) out.rows.sort();
        return out;
    }
    // The number of rows both give.
    qsizetype compare(const QString& before, const QString& after, bool sort,
                      const std::function<void(ClientDataSet&)>& opened = {}) {
        // The first text runs without opened and the second with it. Only the second has its
        // balances filled in by report code.
        const Result a = run(before, sort), b = run(after, sort, opened);
        EXPECT_EQ(a.columns.join(u',').toStdString(), b.columns.join(u',').toStdString());
        EXPECT_EQ(a.rows.join(u'\n').toStdString(), b.rows.join(u'\n').toStdString());
        // Returns the first text's row count, so callers can require that their comparisons
        // covered rows at all.
        return a.rows.size();
    }
    void expectSame(const QString& before, const QString& after, bool sort, const std::function<void(ClientDataSet&)>& opened = {}) {
        // Two empty results would compare equal, so each call also requires at least one row.
        EXPECT_GT(compare(before, after, sort, opened), 0);
    }

    // The filters a report window passes: none, goods, warehouse pick, category, employee.
    static QStringList filters() {
        // Each filter is built by ReportFilterFragment. The category lookup maps any name to 1
        // (原料), so the category filter takes category 1 and its children, such as 钢材.
        return {QString(),
                ReportFilterFragment({"RzButtonEdit_ItemNO", "A01", {}}, {}),
                ReportFilterFragment({"RzButtonEdit_Stock", "分仓,三仓", "(2,3)"}, {}),
                ReportFilterFragment({"CombItemType", "原料", {}}, [](const QString&) { return QStringLiteral("1"); }),
                ReportFilterFragment({"RzButtonEdit_Emp", "张三", {}}, {}),
                ReportFilterFragment({"CombItem", "螺", {}}, {})};
    }
    // The default environment has no attribute columns. The second adds SX1 and SX4, one text
    // column and one numeric.
    static QList<ReportSqlEnv> envs() {
        ReportSqlEnv plain, attributes;
        attributes.attrFields = QStringLiteral(",SX1,SX4");
        return {plain, attributes};
    }
};

// 库存总帐, per goods and per warehouse, with and without attribute columns.
TEST_F(ReportSqlRewriteTest, StockBalanceGivesTheRowsOfTheJoinFirstText) {
    // 2 environments × 6 filters × 2 layouts give 24 comparisons.
    for (const ReportSqlEnv& env : envs())
        for (const QString& f : filters())
            for (bool perWarehouse : {false, true}) {
                SCOPED_TRACE((env.attrFields + f).toStdString() + (perWarehouse ? " per warehouse" : ""));
                // OldStockBalanceSQL takes its date range inside cond, while BuildStockBalanceSQL
                // gets the filter and both dates separately.
                const QString cond = f + ReportDateRange(0, false, start(), end());
                expectSame(OldStockBalanceSQL(env, cond, start(), perWarehouse),
                           BuildStockBalanceSQL(env, f, start(), end(), perWarehouse), true);
            }
}

// 分仓库存汇总表 over all warehouses and a pick of them.
TEST_F(ReportSqlRewriteTest, PerWarehouseSummaryGivesTheRowsOfTheTwoStepText) {
    // All three warehouses, and a pick that leaves out 总仓, which holds most of the stock.
    const std::vector<WarehouseColumn> all = {{1, "总仓"}, {2, "分仓"}, {3, "三仓"}}, picked = {{2, "分仓"}, {3, "三仓"}};
    for (const ReportSqlEnv& env : envs())
        for (const QString& f : filters())
            for (const auto* warehouses : {&all, &picked}) {
                SCOPED_TRACE(f.toStdString());
                const QString cond = f + ReportDateRange(0, false, start(), end());
                // BuildPerWarehouseStockSQL takes only the end date, since the stock is counted as
                // of then.
                expectSame(OldPerWarehouseStockSQL(env, cond, *warehouses), BuildPerWarehouseStockSQL(env, f, end(), *warehouses), true);
            }
}

// 库存明细帐: the running balance of every movement under the report's filter, with all items and
// with each filter, with and without "only movements"; the balances put in by the report code.
TEST_F(ReportSqlRewriteTest, StockLedgerGivesTheBalancesOfTheCorrelatedText) {
    // FillStockLedgerBalances works through this second dataset while it fills the report's rows.
    ClientDataSet scratch;
    scratch.setConnection(&data_->cn);
    scratch.providerName = "pTmp";
    for (const ReportSqlEnv& env : envs())
        for (const QString& f : filters())
            for (bool inOutOnly : {false, true}) {
                SCOPED_TRACE(f.toStdString() + (inOutOnly ? " only movements" : ""));
                // The balances are filled with the same filter and period the text was built with.
                // A false return fails the test.
                const auto fillBalances = [&](ClientDataSet& ds) {
                    EXPECT_TRUE(FillStockLedgerBalances(ds, scratch, 0, f, start(), end()));
                };
                // The rows are sorted, since rows with an equal date and id key within one item
                // can come in either order.
                expectSame(OldStockLedgerReportSQL(env, f, start(), end(), inOutOnly),
                           BuildStockLedgerReportSQL(env, f, start(), end(), inOutOnly), true, fillBalances);
            }
}

// The stock sums read the ledger through its covering index and never its table: a sum that
// needs one more ledger column reads every row at random and is several times slower at a
// million rows. 库存总帐 and 分仓库存汇总表 read whole months from the month sums and seek the rows
// of a month cut by their dates per goods and warehouse of that month's sums: a scan of the
// ledger's index for them costs as much as the ledger path they replace.
TEST_F(ReportSqlRewriteTest, StockSumsReadOnlyTheLedgersCoveringIndex) {
    ReportSqlEnv env;
    // The period runs from 10 to 26 February, so both of its ends cut into a month and need day
    // rows besides the month sums.
    const QDate cutStart = start().addDays(9), cutEnd = end().addDays(-3);
    const struct {
        QString text;
        bool monthSums;
    } cases[] = {{BuildStockBalanceSQL(env, {}, cutStart, cutEnd, false), true},
                 {BuildStockBalanceSQL(env, {}, cutStart, cutEnd, true), true},
                 {BuildPerWarehouseStockSQL(env, {}, cutEnd, {{1, "总仓"}, {2, "分仓"}}), true},
                 {BuildStockAlarmSQL(env, {}, 0), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int ledgerSteps = 0;
        const std::vector<std::string> plan = planOf(c.text);
        for (const std::string& detail : plan) {
            // A plan step counts as a ledger read when it names the ledger table or its
            // Inv_ItemList_Sums index, or when it starts with "SCAN M".
            const bool ledger = detail.find("Inv_ItemList_Sums") != std::string::npos || detail.rfind("SCAN M", 0) == 0 ||
                                detail.find("Inv_Itemlist") != std::string::npos || detail.find("Inv_ItemList") != std::string::npos;
            if (!ledger) continue;
            ++ledgerSteps;
            // Each ledger step must use Inv_ItemList_Sums as a covering index, never the table's
            // rows.
            EXPECT_NE(detail.find("COVERING INDEX Inv_ItemList_Sums"), std::string::npos) << detail;
            // The days of a cut month are sought per goods and warehouse of the month's sums.
            if (c.monthSums) EXPECT_EQ(detail.rfind("SEARCH M", 0), 0u) << detail;
        }
        // At least one ledger step is required, so a text that skips the ledger entirely does not
        // pass.
        EXPECT_GT(ledgerSteps, 0);
        // A scan of S must appear exactly in the month-sum texts; the alarm text must have none.
        EXPECT_EQ(joined(plan).find("SCAN S\n") != std::string::npos, c.monthSums) << joined(plan);
    }
}

// The cash and expense totals read each money document table along its own covering index:
// without them every branch sorts all its documents and the totals are several times slower at
// a million ledger rows. The purchase and requisition summaries seek the period's audited
// headers and read their lines from the indexes alone; the audit flag alone (the cash index)
// would walk every audited header of every year, and the lines' table rows are fetched at random.
TEST_F(ReportSqlRewriteTest, SummariesReadTheDocumentsCoveringIndexes) {
    ReportSqlEnv env;
    // The period range used as the date condition for the purchase and requisition texts.
    const QString period = ReportDateRange(0, true, start(), end());
    const struct {
        QString text;
        std::vector<const char*> indexes;
    } cases[] = {
        {BuildCashTotalsSQL(env, start(), end(), {}),
         {"CGSHZB_Cash", "CGFKZB_Cash", "CGTHZB_Cash", "XSKDZB_Cash", "XSSKZB_Cash", "XSTHZB_Cash", "FYKZZB_Cash", "QTSRZB_Cash",
          "YHCKQK_In", "YHCKQK_Out"}},
        {BuildExpenseTotalsSQL(env, 0, start(), end(), {}), {"FYKZZB_Period", "QTSRZB_Period", "FYKZ_Sums", "QTSR_Sums"}},
        {BuildPurchaseByGoodsSQL(env, QStringLiteral(" and M.GYSID=1"), start(), end()), {"CGSHZB_Period", "CGSH_Sums"}},
        {BuildPurchaseByBuyerSQL(env, period), {"CGSHZB_Period", "CGSH_Sums"}},
        {BuildRequisitionByDepartmentSQL(env, period, true), {"LLZB_Period", "LL_Sums"}},
        {BuildRequisitionByDepartmentSQL(env, period, false), {"LLZB_Period", "LL_Sums"}},
        {BuildRequisitionByEmployeeSQL(env, period), {"LLZB_Period", "LL_Sums"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::string plan = joined(planOf(c.text));
        for (const char* index : c.indexes) {
            const std::string used = std::string("COVERING INDEX ") + index;
            // The index name must end at a space or a line end. A longer index name that begins
            // with it does not count.
            EXPECT_TRUE(plan.find(used + " ") != std::string::npos || plan.find(used + "\n") != std::string::npos) << index << "\n"
                                                                                                                    << plan;
        }
    }
}

// A chart by clerk, department or party, the yearly analysis by supplier and 供应商供货汇总表 sum
// the period's lines per day and key along the header's index by date and key: summed per key alone,
// every line of the period was sorted first (one grouping more in the plan), and they took half as
// long again at a million lines.
TEST_F(ReportSqlRewriteTest, SumsByClerkOrPartyReadTheLinesWithoutASort) {
    ReportSqlEnv env;
    // chart returns an empty text when no chart variant has the caption. The ASSERT in the loop
    // then stops the test.
    const auto chart = [&](const char* caption, const char* dimension) {
        const ChartVariant* v = FindChartVariant(QString::fromUtf8(caption));
        return v ? BuildChartSQL(env, *v, QString::fromUtf8(dimension), 12, start(), end(), v->caption) : QString();
    };
    const auto yearly = [&](const char* caption, const char* key) {
        return BuildYearlyAnalysisSQL(env, *FindYearlyVariant(QString::fromUtf8(caption)), QString::fromUtf8(key), 2024);
    };
    const struct {
        QString text;
        const char* index;
        int groupings;  // those of the sums per key and of the names; none over the lines
    } cases[] = {
        {chart("采购图形分析", "员工"), "CGSHZB_Clerk", 1},   {chart("采购图形分析", "部门"), "CGSHZB_Clerk", 1},
        {chart("采购图形分析", "供应商"), "CGSHZB_Party", 1}, {chart("销售图形分析", "员工"), "XSKDZB_Clerk", 1},
        {chart("销售图形分析", "客户"), "XSKDZB_Party", 1},   {chart("物品领用图形分析", "部门"), "LLZB_Clerk", 1},
        {yearly("年采购量分析", "GYSMC"), "CGSHZB_Party", 2},
        {BuildPurchaseBySupplierSQL(env, ReportDateRange(0, true, start(), end())), "CGSHZB_Party", 1},
        {BuildPurchaseBySupplierSQL(env, QStringLiteral(" and H.PM like '%螺%'") + ReportDateRange(0, true, start(), end())),
         "CGSHZB_Party", 1},
    };
    for (const auto& c : cases) {
        // An empty text means a caption found no variant, so there would be no plan to check.
        ASSERT_FALSE(c.text.isEmpty());
        SCOPED_TRACE(c.text.toStdString());
        const std::vector<std::string> steps = planOf(c.text);
        const std::string plan = joined(steps);
        // The text must read the header's clerk or party index as a covering index.
        EXPECT_NE(plan.find(std::string("COVERING INDEX ") + c.index + " "), std::string::npos) << plan;
        // This is the exact number of grouping sorts. A grouping over the lines themselves would
        // add one more.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "USE TEMP B-TREE FOR GROUP BY"), c.groupings) << plan;
    }
}

// 采购员采购汇总表 sums each receipt along the period index first and sorts those sums by buyer:
// sorted by the buyer's name, every line of the period went through the sort.
TEST_F(ReportSqlRewriteTest, TheBuyerSummarySortsReceiptsNotLines) {
    // Runs without and with a goods filter, which brings HP into the reading of the lines.
    for (const QString& filter : {QString(), QStringLiteral(" and H.PM like '%螺%'")}) {
        const QString text = BuildPurchaseByBuyerSQL(ReportSqlEnv(), filter + ReportDateRange(0, true, start(), end()));
        SCOPED_TRACE(text.toStdString());
        const std::vector<std::string> steps = planOf(text);
        // Finds the first "SCAN S" step and the first grouping step.
        const auto scan = std::find(steps.begin(), steps.end(), "SCAN S");
        const auto grouping = std::find(steps.begin(), steps.end(), "USE TEMP B-TREE FOR GROUP BY");
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "USE TEMP B-TREE FOR GROUP BY"), 1) << joined(steps);
        // The receipts must be scanned before the single grouping appears in the plan, so the sort
        // sees per-receipt sums, not lines.
        EXPECT_TRUE(scan != steps.end() && scan < grouping) << "the grouping sorts the receipts' sums\n" << joined(steps);
    }
}

// The charts by goods or goods category, the yearly analyses per goods and 货品采购汇总表 filtered
// by goods alone read the server's sums per goods and day along their date: summed from the lines,
// every line of the period was sorted by goods (over a second at a million lines for the analyses;
// the summary took as long as PostgreSQL's).
TEST_F(ReportSqlRewriteTest, SumsByGoodsReadTheGoodsDaySums) {
    ReportSqlEnv env;
    QStringList texts;
    for (const char* caption : {"采购图形分析", "销售图形分析", "物品领用图形分析"})
        for (const char* dimension : {"货品", "货品类别"}) {
            const ChartVariant* v = FindChartVariant(QString::fromUtf8(caption));
            ASSERT_NE(v, nullptr);
            texts << BuildChartSQL(env, *v, QString::fromUtf8(dimension), 12, start(), end(), v->caption);
        }
    // The requisition variant is called with the key "pm" in lower case.
    for (const auto& [caption, key] : {std::pair{"年采购量分析", "PM"}, {"年销售量分析", "PM"}, {"物品月领用分析", "pm"}})
        texts << BuildYearlyAnalysisSQL(env, *FindYearlyVariant(QString::fromUtf8(caption)), QString::fromUtf8(key), 2024);
    // The summary without a filter, and with category and goods-name filters only. Other filters
    // read the lines instead.
    texts << BuildPurchaseByGoodsSQL(env, {}, start(), end())
          << BuildPurchaseByGoodsSQL(env, QStringLiteral(" and L.TypeName='原料' and H.PM like '%螺%'"), start(), end());
    for (const QString& text : texts) {
        ASSERT_FALSE(text.isEmpty());
        SCOPED_TRACE(text.toStdString());
        const std::string plan = joined(planOf(text));
        // S must be read by its primary key over a kind and a date range.
        EXPECT_NE(plan.find("SEARCH S USING PRIMARY KEY (Kind=? AND RQ>? AND RQ<?)"), std::string::npos) << plan;
        // No step may seek lines by ZBID, so no header's lines are read.
        EXPECT_EQ(plan.find("ZBID=?"), std::string::npos) << "the lines are read: " << plan;
    }
}

// The price and structure analyses read the period's purchase or sales rows along the ledger's
// index by kind and date, which holds every column they use: scanning the table read every row of
// every period (three times for the price analysis per party, over a second at a million rows),
// and walking the goods index fetched each row at random. The rows that stand for the extremes
// are then sought by their IDs.
TEST_F(ReportSqlRewriteTest, PriceAndStructureAnalysesReadThePeriodAlongTheKindIndex) {
    const QString period = ReportDateRange(0, true, start(), end());
    ReportSqlEnv withAttributes;
    withAttributes.attrFields = QStringLiteral(",SX2,SX5");
    std::vector<QString> texts;
    // Covers both sides and the three contents of the price analysis, the structure total, and the
    // structure with and without attributes.
    for (int side : {0, 1}) {
        for (int content : {0, 1, 2}) texts.push_back(BuildPriceAnalysisSQL(period, side, content));
        texts.push_back(BuildStructureTotalSQL(period, side));
        texts.push_back(BuildStructureSQL(ReportSqlEnv(), period, side, 100));
        texts.push_back(BuildStructureSQL(withAttributes, period, side, 100));
    }
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const std::vector<std::string> steps = planOf(text);
        const std::string plan = joined(steps);
        // The ledger alias M must be searched through the covering index Inv_ItemList_Kind by bill
        // type and date range.
        EXPECT_NE(plan.find("SEARCH M USING COVERING INDEX Inv_ItemList_Kind (BillType=? AND RQ>? AND RQ<?)"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("Inv_ItemList_Sums"), std::string::npos) << plan;
        // There must be no full scan of M and no use of the sums index.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "SCAN M"), 0) << plan;
    }
}

// Documents around the base fixture's: audit levels 1 and 2, rows on the first and the last
// moment of the period and just outside it, a receipt and a requisition without lines, goods,
// suppliers and employees that do not exist, discounts with tax and a line without tax rate,
// attribute values, buyers whose names differ only in case, every cash branch.
class DocumentReportRewriteTest : public ReportSqlRewriteTest {
protected:
    void SetUp() override {
        ReportSqlRewriteTest::SetUp();
        // 王五 becomes employee 3 of department 1. Employee 4 belongs to department 9, which BM
        // lacks.
        exec("insert into YG(ID,BH,XM,BMID) values (3,'Y03','王五',1)");
        exec("insert into YG(ID,BH,XM,BMID) values (4,'Y04','无部门',9)");
        // Receipt 11 falls on the period's last second, 12 on January's last second and 13 on 1
        // March. Receipt 14 has supplier and employee 9 and no lines, 15 is at audit level 2, and
        // 16 is paid from account 3.
        const char* receipts[] = {
            "(11,'CS2402290011','2024-02-29 23:59:59',2,'abc',3,1,2,1,40,40)",
            "(12,'CS2401310012','2024-01-31 23:59:59',1,'abc',1,1,1,1,10,10)",
            "(13,'CS2403010013','2024-03-01',1,'ABC',1,1,1,1,10,10)",
            "(14,'CS2402010014','2024-02-01',9,'ABC',9,1,2,1,0,0)",
            "(15,'CS2402150015','2024-02-15',1,'王五',3,2,1,1,25,25)",
            "(16,'CS2402160016','2024-02-16',2,'王五',1,1,3,1,7,7)",
        };
        for (const char* r : receipts)
            exec(QStringLiteral("insert into CGSHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag,ZHID,SFKFSID,XFJE,JE) values ") + QString::fromUtf8(r));
        // The lines carry discounts with tax rates, attribute values, goods 99 and a tax rate of
        // 0.
        const char* lines[] = {
            "(11,11,1,1,3,2.5,0.8,13,'红色',2)", "(12,11,2,2,4,1.25,1,17,'蓝色',3)", "(13,11,3,99,1,9,1,0,'',0)",
            "(14,12,1,1,5,2,1,0,'红色',2)",      "(15,13,1,2,5,2,1,0,'红色',2)",     "(17,15,1,1,2,3,0.9,13,'红色',2)",
            "(18,15,2,3,6,1.5,1,0,'',1)",
        };
        for (const char* l : lines)
            exec(QStringLiteral("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL,SX1,SX4) values ") + QString::fromUtf8(l));
        // A line whose tax rate NSL is null.
        exec("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL,SX1,SX4) values (19,15,3,1,1,4,1,Null,'红色',2)");
        // Requisition 11 falls on the period's last second and 12 on January's last second.
        // Requisition 13 is for employee 9 and 14 for the employee without a department. 15 is at
        // audit level 2, and 16 is 张三's, with no lines.
        const char* requisitions[] = {
            "(11,'LL2402290011','2024-02-29 23:59:59',3,'王五',1)", "(12,'LL2401310012','2024-01-31 23:59:59',1,'张三',1)",
            "(13,'LL2402010013','2024-02-01',9,'无名',1)",          "(14,'LL2402020014','2024-02-02',4,'无部门',1)",
            "(15,'LL2402030015','2024-02-03',2,'李四',2)",           "(16,'LL2402040016','2024-02-04',1,'张三',1)",
        };
        for (const char* r : requisitions)
            exec(QStringLiteral("insert into LLZB(ID,DJBH,RQ,YGID,JSR,uFlag) values ") + QString::fromUtf8(r));
        const char* requisitionLines[] = {"(11,11,1,1,2,2.555)", "(12,11,2,3,1,1.005)", "(13,12,1,1,9,1)", "(14,13,1,2,2,1.2)",
                                          "(15,14,1,99,1,3)",    "(16,15,1,1,3,2.5)",   "(17,11,3,1,1,2.555)"};
        for (const char* l : requisitionLines) exec(QStringLiteral("insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values ") + QString::fromUtf8(l));
        // Money of every branch, at both audit levels and around the start.
        exec("insert into CGFKZB(ID,DJBH,RQ,GYSID,ZHID,SFKFSID,FKJE,JE,JEA,JEB,uFlag) values "
             "(1,'CF2401310001','2024-01-31 23:59:59',1,1,1,9,9,1,2,1),(2,'CF2402290002','2024-02-29 23:59:59',1,2,1,11,11,1,2,2)");
        // Return 2 is at audit level 2. Return 3 has XFJE 0, which the branch's XFJE <> 0 test
        // leaves out.
        exec("insert into CGTHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag,ZHID,SFKFSID,XFJE,JE) values "
             "(2,'CT2402020002','2024-02-02',1,'王五',1,2,2,1,4,4),(3,'CT2402030003','2024-02-03',1,'王五',1,1,1,1,0,3)");
        // Sale 2 lies before the period at audit level 2. Sale 3 has XSJE 0 and is left out like
        // return 3.
        exec("insert into XSKDZB(ID,DJBH,RQ,KHID,ZHID,SFKFSID,XSJE,JE,uFlag) values "
             "(1,'XS2402010001','2024-02-01',1,1,1,20,20,1),(2,'XS2401150002','2024-01-15',1,4,1,5,5,2),"
             "(3,'XS2402050003','2024-02-05',1,2,1,0,9,1)");
        exec("insert into XSTHZB(ID,DJBH,RQ,KHID,ZHID,SFKFSID,XSJE,JE,uFlag) values (1,'XT2402060001','2024-02-06',1,1,1,3,3,1)");
        // A receipt of money on 1 March, just outside the period.
        exec("insert into XSSKZB(ID,DJBH,RQ,KHID,ZHID,SFKFSID,FKJE,JE,uFlag) values (2,'XK2403010002','2024-03-01',1,2,1,99,99,1)");
        // Expense 2 sits on the period's last second at audit level 2 with supplier 9. Expense 3
        // is split over classes 2 and 1.
        exec("insert into FYKZZB(ID,DJBH,RQ,ZHID,SFKFSID,JSR,JE,uFlag,GYSID) values "
             "(2,'KZ2402290002','2024-02-29 23:59:59',2,1,'李四',8,2,9),(3,'KZ2402010003','2024-02-01',1,1,'张三',6,1,2),"
             "(4,'KZ2402020004','2024-02-02',1,1,'张三',5,1,1)");
        exec("insert into FYKZ(RECID,ZBID,HH,SRZCLBID,JE,ZY) values (3,2,1,1,8,'水电'),(4,3,1,2,2.5,'杂'),(5,3,2,1,3.5,'电')");
        // Income 2 falls before the period, and income 3, at audit level 2, has a second line of
        // class 1.
        exec("insert into QTSRZB(ID,DJBH,RQ,ZHID,SFKFSID,JSR,JE,uFlag,KHID) values "
             "(2,'SR2401310002','2024-01-31 23:59:59',1,1,'李四',4,1,1),(3,'SR2402100003','2024-02-10',2,1,'李四',6,2,9)");
        exec("insert into QTSR(RECID,ZBID,HH,SRZCLBID,JE,ZY) values (2,2,1,2,4,'旧'),(3,3,1,2,6,'新'),(4,3,2,1,1,'退')");
        // A transfer of 12 from 备用金 to 现金 on the period's last second.
        exec("insert into YHCKQK(ID,RQ,ZCZHID,ZRZHID,JE) values (3,'2024-02-29 23:59:59',4,1,12)");
    }

    // Plain, with attribute columns, and with two audit levels.
    static QList<ReportSqlEnv> documentEnvs() {
        // Extends envs() with a third environment that sets auditNum to 2 and has one text
        // attribute, so the audit test is also built for a second level.
        QList<ReportSqlEnv> out = envs();
        ReportSqlEnv twoLevels;
        twoLevels.auditNum = 2;
        twoLevels.attrFields = QStringLiteral(",SX1");
        out << twoLevels;
        return out;
    }
    // The trace label: the attribute list and the audit level.
    static QString env(const ReportSqlEnv& e) { return e.attrFields + QStringLiteral(" audit ") + QString::number(e.auditNum); }

    // The filters of the purchase and requisition windows.
    static QStringList documentFilters() {
        // Besides the stock filters, adds a free-text specification filter whose ID text is the
        // SQL condition itself.
        return {QString(),
                ReportFilterFragment({"RzButtonEdit_ItemNO", "A01", {}}, {}),
                ReportFilterFragment({"CombItemType", "原料", {}}, [](const QString&) { return QStringLiteral("1"); }),
                ReportFilterFragment({"RzButtonEdit_Emp", "张三", {}}, {}),
                ReportFilterFragment({"CombItem", "螺", {}}, {}),
                ReportFilterFragment({"RzButtonEdit_ItemInfor", "规格 = M6", "H.GG = 'M6'"}, {})};
    }
};

// 货品采购汇总表, 供应商供货汇总表 and 采购员采购汇总表: the sums and rows of the grouped line union.
TEST_F(DocumentReportRewriteTest, PurchaseSummariesGiveTheRowsOfTheLineUnion) {
    // Adds supplier filters: a single ID, which gives an equality, a list, which gives "in", and a
    // supplier name.
    QStringList filters = documentFilters();
    filters << ReportFilterFragment({"RzButtonEdit_GYS", "乙供应商", "2"}, {})
            << ReportFilterFragment({"RzButtonEdit_GYS", "甲供应商,乙供应商", "(1,2)"}, {})
            << ReportFilterFragment({"CombVendor", "甲供应商", {}}, {});
    qsizetype rows = 0;
    for (const ReportSqlEnv& e : documentEnvs())
        for (const QString& f : filters) {
            SCOPED_TRACE((env(e) + f).toStdString());
            const QString cond = f + ReportDateRange(0, true, start(), end());
            // The goods summary gets the filter and dates separately. The supplier and buyer
            // summaries take cond with the range already in it.
            rows += compare(OldPurchaseByGoodsSQL(e, cond), BuildPurchaseByGoodsSQL(e, f, start(), end()), true);
            rows += compare(OldPurchaseBySupplierSQL(e, cond), BuildPurchaseBySupplierSQL(e, cond), true);
            rows += compare(OldPurchaseByBuyerSQL(e, cond), BuildPurchaseByBuyerSQL(e, cond), true);
        }
    // 3 environments × 9 filters × 3 summaries give 81 comparisons. More than 150 rows in all
    // means most of them returned rows.
    EXPECT_GT(rows, 150);
}

// 物品类别领用汇总表, 部门领用金额占库存比 and 人员领用汇总表, also with a department pick.
TEST_F(DocumentReportRewriteTest, RequisitionSummariesGiveTheRowsOfTheLineUnion) {
    QStringList filters = documentFilters();
    // A department pick on the department alias C.
    filters << QStringLiteral(" and C.ID in (1)");
    // A requisition without lines: the replaced 人员领用汇总表 stopped with "invalid use of Null";
    // now it adds its employee's empty row, as the other summaries do.
    const QString period = ReportDateRange(0, true, start(), end());
    // 张三's requisition 16 has no lines. The employee summary runs before and after its header is
    // deleted.
    const Result withEmpty = run(BuildRequisitionByEmployeeSQL({}, period), true);
    exec("delete from LLZB where ID=16");
    const Result without = run(BuildRequisitionByEmployeeSQL({}, period), true);
    // Deleting the header removes exactly one row, the Y01|张三 row with null goods and sums, and
    // leaves every other row as it was.
    EXPECT_EQ(withEmpty.rows.size(), without.rows.size() + 1);
    EXPECT_TRUE(withEmpty.rows.contains(QStringLiteral("Y01|张三|<null>|<null>|<null>|<null>"))) << withEmpty.rows.join(u'\n').toStdString();
    for (const QString& r : without.rows) EXPECT_TRUE(withEmpty.rows.contains(r)) << r.toStdString();
    qsizetype rows = 0;
    for (const ReportSqlEnv& e : documentEnvs())
        for (const QString& f : filters) {
            SCOPED_TRACE((env(e) + f).toStdString());
            const QString cond = f + ReportDateRange(0, true, start(), end());
            // The category breakdown is BuildRequisitionByDepartmentSQL with its flag true, and it
            // is compared with OldRequisitionByCategorySQL.
            rows += compare(OldRequisitionByCategorySQL(e, cond), BuildRequisitionByDepartmentSQL(e, cond, true), true);
            // Both department texts pass through the same ShareOf, so the Rate column is compared
            // too.
            rows += compare(ShareOf(OldRequisitionByDepartmentSQL(e, cond)), ShareOf(BuildRequisitionByDepartmentSQL(e, cond, false)), true);
            rows += compare(OldRequisitionByEmployeeSQL(e, cond), BuildRequisitionByEmployeeSQL(e, cond), true);
        }
    // 3 environments × 7 filters × 3 reports give 63 comparisons.
    EXPECT_GT(rows, 150);
}

// 现金银行总帐 for each type filter, 现金银行明细帐's flow, 费用开支及其它收入汇总表 per class and type.
TEST_F(DocumentReportRewriteTest, CashAndExpenseTotalsGiveTheRowsOfTheFlowUnion) {
    qsizetype rows = 0;
    for (const ReportSqlEnv& e : documentEnvs()) {
        SCOPED_TRACE(env(e).toStdString());
        // No type filter, then each single flow kind.
        for (const char* type : {"", "采购收货", "采购付款", "销售出库", "帐户转入", "帐户转出", "其它收入"}) {
            SCOPED_TRACE(type);
            const QString t = TypeCondition(QString::fromUtf8(type));
            // Compared unsorted, since both texts order by account ID.
            rows += compare(OldCashTotalsSQL(e, start(), end(), t), BuildCashTotalsSQL(e, start(), end(), t), false);
        }
        // The flow itself, for the period and then for everything up to end. It has no order of
        // its own, so it is sorted.
        expectSame(OldAccountFlowSQL(e, end(), start()), BuildAccountFlowSQL(e, end(), start()), true);
        expectSame(OldAccountFlowSQL(e, end(), std::nullopt), BuildAccountFlowSQL(e, end(), std::nullopt), true);
        // Class 0 and classes 1 and 2, each with no type, with expenses only and with income only.
        for (std::int64_t classId : {0, 1, 2})
            for (const char* type : {"", "费用开支", "其它收入"}) {
                SCOPED_TRACE(std::to_string(classId) + type);
                // TypeCondition is called with true for the expense and income totals.
                const QString t = TypeCondition(QString::fromUtf8(type), true);
                // Compared unsorted, since both texts order by kind and class number.
                rows += compare(OldExpenseTotalsSQL(e, classId, start(), end(), t),
                                BuildExpenseTotalsSQL(e, classId, start(), end(), t), false);
            }
    }
    // 3 environments × 16 comparisons must give more than 60 rows.
    EXPECT_GT(rows, 60);
}

// The rewritten reports' rows on the fixture, as the replaced texts gave them (the comparisons
// above check each against its replaced text; these keep the rows once the old texts go).
struct FrozenReport {
    const char* name;
    // The function builds the report text for the environment it is given.
    std::function<QString(const ReportSqlEnv&)> sql;
    bool ledger;  // the item ledger, with the balances put in by the report code
    // The expected rows in sorted order: cells joined by '|', null as <null>, numbers to 12
    // digits, as run() prints them.
    std::vector<const char*> rows;
};

// The expected rows of each Build* text on DocumentReportRewriteTest's data, with attribute
// columns SX1 and SX4, over February 2024. The builders capture the dates by value, since they are
// called after this function returns.
std::vector<FrozenReport> frozenReports() {
    // The same dates as ReportDb's start() and end(), which this free function cannot call.
    const QDate start(2024, 2, 1), end(2024, 2, 29);
    const QString untilEnd = ReportDateRange(0, false, start, end), period = ReportDateRange(0, true, start, end);
    // One entry per report. The entry "货品采购汇总表 from the sums per goods and day" ignores the
    // environment it is given and runs without attributes.
    return {
        {"库存总帐", [=](const ReportSqlEnv& e) { return BuildStockBalanceSQL(e, {}, start, end, false); }, false,
         {
             "<null>|<null>|<null>|<null>|<null>|5|10|5|10|0|0|10|20||0",
             "A01|螺丝|M6|个|钢材|0|0|2.5|3.25|0|0|2.5|3.25|蓝色|3",
             "A01|螺丝|M6|个|钢材|10|20|6|17.5|6|15|10|22.5|<null>|0",
             "A01|螺丝|M6|个|钢材|4|5|0|0|1|1.25|3|3.75|红色|2",
             "A02|螺母|M6|个|原料|0|0|2|6|0|0|2|6|<null>|0",
             "A02|螺母|M6|个|原料|0|0|3|2.1|0|0|3|2.1|红色|2",
             "B01|50%折扣件||件|其它|3|15|0|0|0|0|3|15|<null>|0",
             "B02|调拨件||件|其它|0|0|2|2|2|2|0|0|白色|1",
             "B02|调拨件||件|其它|0|0|5|5|5|5|0|0|<null>|0",
             "C02|无下限||件|其它|0|0|1|0|0|0|1|0||0",
             "C02|无下限||件|其它|100|0|0|0|0|0|100|0|<null>|0",
             "C03|超储件||件|其它|10|10|0|0|0|0|10|10|<null>|0"}},
        {"库存总帐 per warehouse", [=](const ReportSqlEnv& e) { return BuildStockBalanceSQL(e, {}, start, end, true); }, false,
         {
             "<null>|<null>|<null>|<null>|<null>|0|0|5|10|0|0|5|10||0|1|总仓",
             "<null>|<null>|<null>|<null>|<null>|5|10|0|0|0|0|5|10||0|2|分仓",
             "A01|螺丝|M6|个|钢材|0|0|2.5|3.25|0|0|2.5|3.25|蓝色|3|1|总仓",
             "A01|螺丝|M6|个|钢材|0|0|5|15|0|0|5|15|<null>|0|2|分仓",
             "A01|螺丝|M6|个|钢材|10|20|1|2.5|6|15|5|7.5|<null>|0|1|总仓",
             "A01|螺丝|M6|个|钢材|4|5|0|0|1|1.25|3|3.75|红色|2|3|三仓",
             "A02|螺母|M6|个|原料|0|0|2|6|0|0|2|6|<null>|0|1|总仓",
             "A02|螺母|M6|个|原料|0|0|3|2.1|0|0|3|2.1|红色|2|3|三仓",
             "B01|50%折扣件||件|其它|3|15|0|0|0|0|3|15|<null>|0|1|总仓",
             "B02|调拨件||件|其它|0|0|0|0|2|2|-2|-2|白色|1|3|三仓",
             "B02|调拨件||件|其它|0|0|0|0|5|5|-5|-5|<null>|0|1|总仓",
             "B02|调拨件||件|其它|0|0|2|2|0|0|2|2|白色|1|1|总仓",
             "B02|调拨件||件|其它|0|0|5|5|0|0|5|5|<null>|0|2|分仓",
             "C02|无下限||件|其它|0|0|1|0|0|0|1|0||0|3|三仓",
             "C02|无下限||件|其它|100|0|0|0|0|0|100|0|<null>|0|1|总仓",
             "C03|超储件||件|其它|10|10|0|0|0|0|10|10|<null>|0|1|总仓"}},
        {"分仓库存汇总表",
         [=](const ReportSqlEnv& e) { return BuildPerWarehouseStockSQL(e, {}, end, {{1, "总仓"}, {2, "分仓"}, {3, "三仓"}}); }, false,
         {
             "A01|螺丝|M6|个|7.5|5|3|15.5|<null>|0",
             "A02|螺母|M6|个|2|0|3|5|<null>|0",
             "B01|50%折扣件||件|3|0|0|3|<null>|0",
             "C02|无下限||件|100|0|1|101|<null>|0",
             "C03|超储件||件|10|0|0|10|<null>|0"}},
        {"库存明细帐", [=](const ReportSqlEnv& e) { return BuildStockLedgerReportSQL(e, {}, start, end, false); }, true,
         {
             "<null>||<null>|0000|-2|0|<null>|<null>|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "A01_螺丝||<null>|0000|-2|0|A01|螺丝|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "A02_螺母||<null>|0000|-2|0|A02|螺母|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "B01_50%折扣件||<null>|0000|-2|0|B01|50%折扣件|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "B02_调拨件||<null>|0000|-2|0|B02|调拨件|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "C02_无下限||<null>|0000|-2|0|C02|无下限|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "C03_超储件||<null>|0000|-2|0|C03|超储件|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "|CKDB-37|2024-02-16|2024-02-16|37|1|B02|调拨件||白色|1|件|其它|仓库调拨|0|0|0|0|0|0|2|1|2|0|0|0",
             "|CKDB-38|2024-02-16|2024-02-16|38|1|B02|调拨件||白色|1|件|其它|仓库调拨|0|0|0|2|1|2|0|0|0|0|0|0",
             "|CS-32|2024-02-01|2024-02-01|32|1.3|A01|螺丝|M6|蓝色|3|个|钢材|采购收货|0|0|0|2.5|1.3|3.25|0|0|0|15.5|1.74193548387|27",
             "|CS-33|2024-02-29|2024-02-29 23:59:59|33|0.7|A02|螺母|M6|红色|2|个|原料|采购收货|0|0|0|3|0.7|2.1|0|0|0|5|1.62|8.1",
             "|CS-35|2024-02-15|2024-02-15|35|2|<null>|<null>|<null>||0|<null>|<null>|采购收货|0|0|0|5|2|10|0|0|0|10|2|20",
             "|CS-39|2024-02-20|2024-02-20|39|0|C02|无下限|||0|件|其它|采购收货|0|0|0|1|0|0|0|0|0|101|0|0",
             "|CS2402030001|2024-02-03|2024-02-03|2|3|A01|螺丝|M6|<null>|0|个|钢材|采购收货|0|0|0|5|3|15|0|0|0|20.5|2.0487804878|42",
             "|CS2402210001|2024-02-21|2024-02-21|40|0|A02|螺母|M6|<null>|0|个|原料|采购收货|0|0|0|<null>|3|<null>|0|0|0|<null>|<null>|<null>",
             "|CS2402220001|2024-02-22|2024-02-22|41|0|A02|螺母|M6|<null>|0|个|原料|采购收货|0|0|0|2|3|6|0|0|0|2|3|6",
             "|DB2402050001|2024-02-05|2024-02-05|8|1|B02|调拨件||<null>|0|件|其它|仓库调拨|0|0|0|5|1|5|0|0|0|0|0|0",
             "|DB2402050001|2024-02-05|2024-02-05|9|1|B02|调拨件||<null>|0|件|其它|仓库调拨|0|0|0|0|0|0|5|1|5|0|0|0",
             "|LL2402100001|2024-02-10|2024-02-10|3|2.5|A01|螺丝|M6|<null>|0|个|钢材|领料|0|0|0|0|0|0|4|2.5|10|17.5|1.97142857143|34.5",
             "|TL2402100001|2024-02-10|2024-02-10|4|2.5|A01|螺丝|M6|<null>|0|个|钢材|退料|0|0|0|1|2.5|2.5|0|0|0|17.5|1.97142857143|34.5",
             "|XS-31|2024-02-01|2024-02-01|31|1.25|A01|螺丝|M6|红色|2|个|钢材|销售出库|0|0|0|0|0|0|1|1.25|1.25|15.5|1.74193548387|27",
             "|XS2402290001|2024-02-29|2024-02-29 09:30:00|5|6|A01|螺丝|M6|<null>|0|个|钢材|销售出库|0|0|0|0|0|0|2|2.5|5|15.5|1.90322580645|29.5",
             "|期初结存|<null>|0001|-1|0|<null>|<null>|||0||||5|2|10|0|0|0|0|0|0|0|0|0",
             "|期初结存|<null>|0001|-1|0|A01|螺丝|||0||||14|1.78571428571|25|0|0|0|0|0|0|0|0|0",
             "|期初结存|<null>|0001|-1|0|B01|50%折扣件|||0||||3|5|15|0|0|0|0|0|0|0|0|0",
             "|期初结存|<null>|0001|-1|0|C02|无下限|||0||||100|0|0|0|0|0|0|0|0|0|0|0",
             "|期初结存|<null>|0001|-1|0|C03|超储件|||0||||10|1|10|0|0|0|0|0|0|0|0|0",
             "|期末结存|<null>|zzzz|999999|0|<null>|<null>|||0||||0|0|0|0|0|0|0|0|0|10|2|20",
             "|期末结存|<null>|zzzz|999999|0|A01|螺丝|||0||||0|0|0|0|0|0|0|0|0|15.5|1.90322580645|29.5",
             "|期末结存|<null>|zzzz|999999|0|A02|螺母|||0||||0|0|0|0|0|0|0|0|0|5|1.62|8.1",
             "|期末结存|<null>|zzzz|999999|0|B01|50%折扣件|||0||||0|0|0|0|0|0|0|0|0|3|5|15",
             "|期末结存|<null>|zzzz|999999|0|B02|调拨件|||0||||0|0|0|0|0|0|0|0|0|0|0|0",
             "|期末结存|<null>|zzzz|999999|0|C02|无下限|||0||||0|0|0|0|0|0|0|0|0|101|0|0",
             "|期末结存|<null>|zzzz|999999|0|C03|超储件|||0||||0|0|0|0|0|0|0|0|0|10|1|10"}},
        {"货品采购汇总表", [=](const ReportSqlEnv& e) { return BuildPurchaseByGoodsSQL(e, {}, start, end); }, false,
         {
             "<null>|<null>|<null>|<null>|<null>|1|9|0|9||0",
             "<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
             "原料|A02|螺母|M6|个|10|18|3.06|21.06|<null>|0",
             "原料|A02|螺母|M6|个|4|5|0.85|5.85|蓝色|3",
             "钢材|A01|螺丝|M6|个|3|6|0.78|6.78|红色|2",
             "钢材|A01|螺丝|M6|个|5|15|0|15|<null>|0"}},
        {"货品采购汇总表 from the sums per goods and day",
         [=](const ReportSqlEnv&) { return BuildPurchaseByGoodsSQL(ReportSqlEnv(), {}, start, end); }, false,
         {
             "<null>|<null>|<null>|<null>|<null>|1|9|0|9",
             "原料|A02|螺母|M6|个|14|23|3.91|26.91",
             "钢材|A01|螺丝|M6|个|8|21|0.78|21.78"}},
        {"供应商供货汇总表", [=](const ReportSqlEnv& e) { return BuildPurchaseBySupplierSQL(e, period); }, false,
         {
             "1|G01|甲供应商|15|0|15",
             "2|G02|乙供应商|38|4.69|42.69",
             "9|<null>|<null>|<null>|<null>|<null>"}},
        {"采购员采购汇总表", [=](const ReportSqlEnv& e) { return BuildPurchaseByBuyerSQL(e, period); }, false,
         {
             "ABC|20|1.63|21.63",
             "王五|15|0|15",
             "赵六|18|3.06|21.06"}},
        {"物品类别领用汇总表", [=](const ReportSqlEnv& e) { return BuildRequisitionByDepartmentSQL(e, period, true); }, false,
         {
             "<null>|<null>|1|3",
             "<null>|原料|2|2.4",
             "生产部|<null>|<null>|<null>",
             "生产部|其它|1|1.005",
             "生产部|原料|3|3.999",
             "生产部|钢材|7|17.665",
             "销售部|钢材|1|2.5"}},
        {"部门领用金额占库存比", [=](const ReportSqlEnv& e) { return ShareOf(BuildRequisitionByDepartmentSQL(e, period, false)); }, false,
         {
             "<null>|5.4|5.12333965844",
             "生产部|22.669|18.4798115253",
             "销售部|2.5|2.43902439024"}},
        {"人员领用汇总表", [=](const ReportSqlEnv& e) { return BuildRequisitionByEmployeeSQL(e, period); }, false,
         {
             "<null>|<null>|A02|螺母|2|2.4",
             "Y01|张三|<null>|<null>|<null>|<null>",
             "Y01|张三|A01|螺丝|4|10",
             "Y01|张三|A02|螺母|3|4",
             "Y02|李四|A01|螺丝|1|2.5",
             "Y03|王五|A01|螺丝|3|7.67",
             "Y03|王五|B01|50%折扣件|1|1.01",
             "Y04|无部门|<null>|<null>|1|3"}},
        {"现金银行总帐", [=](const ReportSqlEnv& e) { return BuildCashTotalsSQL(e, start, end, {}); }, false,
         {
             "1|现金||115|29|82|62",
             "2|银行|6222|-30|137|40|67",
             "3|空户||0|0|7|-7",
             "4|备用金||40|0|12|28"}},
        {"现金银行明细帐", [=](const ReportSqlEnv& e) { return BuildCashLedgerSQL(e, start, end, {}); }, false,
         {
             "其它收入|2|2024-02-13|1|SR2402130001|7|0|银行|现金",
             "帐户转入|1|2024-02-29|3||12|0|现金|<null>",
             "帐户转入|2|2024-02-15|2||50|0|银行|<null>",
             "帐户转出|1|2024-02-15|2||0|50|现金|<null>",
             "帐户转出|4|2024-02-29|3||0|12|备用金|<null>",
             "费用开支|1|2024-02-01|3|KZ2402010003|0|6|现金|现金",
             "费用开支|1|2024-02-02|4|KZ2402020004|0|5|现金|现金",
             "费用开支|1|2024-02-12|1|KZ2402120001|0|12|现金|现金",
             "采购收货|1|2024-02-03|1|CS2402030001|0|15|现金|现金",
             "采购收货|2|2024-02-29|11|CS2402290011|0|40|银行|现金",
             "采购收货|3|2024-02-16|16|CS2402160016|0|7|空户|现金",
             "采购退货|1|2024-02-25|1|CT2402250001|0|-6|现金|现金",
             "销售出库|1|2024-02-01|1|XS2402010001|20|0|现金|现金",
             "销售收款|2|2024-02-28|1|XK2402280001|80|0|银行|现金",
             "销售退货|1|2024-02-06|1|XT2402060001|-3|0|现金|现金"}},
        {"费用开支及其它收入汇总表", [=](const ReportSqlEnv& e) { return BuildExpenseTotalsSQL(e, 0, start, end, {}); }, false,
         {
             "1|费用开支|01|电费|15.5|0",
             "2|其它收入|02|杂项收入|0|7",
             "2|费用开支|02|杂项收入|2.5|0"}},
    };
}

// Each rewritten report with attribute columns, unfiltered, over February 2024 (rows sorted).
TEST_F(DocumentReportRewriteTest, RewrittenReportsKeepTheFixturesRows) {
    // The second dataset FillStockLedgerBalances needs for the ledger report.
    ClientDataSet scratch;
    scratch.setConnection(&data_->cn);
    scratch.providerName = "pTmp";
    ReportSqlEnv attributes;
    // Every frozen report runs with SX1 and SX4, as its expected rows were taken.
    attributes.attrFields = QStringLiteral(",SX1,SX4");
    for (const FrozenReport& r : frozenReports()) {
        SCOPED_TRACE(r.name);
        std::function<void(ClientDataSet&)> fill;
        // Only the ledger report gets its balances filled. The other reports run as they are.
        if (r.ledger) fill = [&](ClientDataSet& ds) { EXPECT_TRUE(FillStockLedgerBalances(ds, scratch, 0, {}, start(), end())); };
        QStringList expected;
        for (const char* row : r.rows) expected << QString::fromUtf8(row);
        // Both sides are sorted row texts joined by newlines, so a failure shows every row at
        // once.
        EXPECT_EQ(run(r.sql(attributes), true, fill).rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

}  // namespace
}  // namespace qz::client::testing

#include "client/business/reports/AnalysisSql.h"

#include <algorithm>

#include "client/core/ComFun.h"

namespace qz::client {

// --- Yearly analysis ---

const std::vector<YearlyVariant>& YearlyVariants() {
    static const QString sold = QStringLiteral("sl*dj*nzk*(1+nsl/100)");
    const YearlyKey goods = {"PM", QStringLiteral("货品"), "D.HPID", "HP N", "N.PM"};
    const YearlyKey salesman = {"YWY", QStringLiteral("业务员"), "M.YWY", {}, {}};
    static const std::vector<YearlyVariant> variants = {
        {QStringLiteral("年销售量分析"), YearlySource::Sales, {goods, {"KHMC", QStringLiteral("客户"), "M.KHID", "KH N", "N.MC"}, salesman},
         QStringLiteral("sl"), sold, true},
        {QStringLiteral("年采购量分析"), YearlySource::Purchase,
         {goods, {"GYSMC", QStringLiteral("供应商"), "M.GYSID", "GYS N", "N.MC"}, salesman}, QStringLiteral("sl"), sold, true},
        {QStringLiteral("物品月领用分析"), YearlySource::Requisition, {{"pm", QStringLiteral("物品名称"), "D.HPID", "HP N", "N.PM"}},
         QStringLiteral("sl"), QStringLiteral("sl*dj"), false},
        {QStringLiteral("人员月领用分析"), YearlySource::Requisition, {{"JSR", QStringLiteral("员工名称"), "M.JSR", {}, {}}},
         QStringLiteral("sl"), QStringLiteral("sl*dj"), false},
        {QStringLiteral("部门月领用分析"), YearlySource::Requisition, {{"mc", QStringLiteral("部门"), "C.ID", {}, "C.MC"}},
         QStringLiteral("sl"), QStringLiteral("sl*dj"), false},
    };
    return variants;
}

const YearlyVariant* FindYearlyVariant(const QString& caption) {
    for (const YearlyVariant& v : YearlyVariants())
        if (v.caption == caption) return &v;
    return nullptr;
}

namespace {

struct DocumentTables {
    const char *header, *lines;
};

std::vector<DocumentTables> yearlyTables(YearlySource source) {
    if (source == YearlySource::Sales) return {{"XSKDZB", "XSKD"}, {"LSKDZB", "LSKD"}};
    if (source == YearlySource::Requisition) return {{"llzb", "LL"}};
    return {{"CGSHZB", "CGSH"}};
}

// The audited lines of the year's documents of the source, with the key (an expression on the
// header M, the line D and the employee's department C), the date and the line's figures under
// the names the variant's quantity and amount use. Only the department key joins more tables.
QString yearlyLines(const ReportSqlEnv& env, YearlySource source, const QString& key, const QString& cond, const QString& audited) {
    using Part = DocumentTables;
    const bool requisition = source == YearlySource::Requisition;
    const std::vector<Part> parts = yearlyTables(source);
    const QString figures = requisition ? QStringLiteral("D.SL as sl, D.DJ as dj") : QStringLiteral("D.SL as sl, D.DJ as dj, D.NZK as nzk, D.NSL as nsl");
    QStringList texts;
    for (const Part& p : parts) {
        QString from = QStringLiteral("%1 M left join %2 D on M.ID = D.ZBID").arg(QLatin1String(p.header), QLatin1String(p.lines));
        if (key.startsWith(QStringLiteral("C.")))
            from = QStringLiteral("((") + from + QStringLiteral(") left join YG Y on M.YGID=Y.ID) left join ") + env.deptFrom +
                   QStringLiteral(" on Y.BMID = C.ID");
        texts << QStringLiteral(" select ") + key + QStringLiteral(" as k, M.RQ as rq, ") + figures + QStringLiteral(" from ") + from +
                     QStringLiteral(" where ") + audited + env.auditedFlag() + cond;
    }
    return texts.join(QStringLiteral(" union all "));
}

}  // namespace

QString BuildYearlyAnalysisSQL(const ReportSqlEnv& env, const YearlyVariant& variant, const QString& keyColumn, int year) {
    // The year bounds every branch on its header date, so that the date index serves and no row
    // of another year is read. The lines are summed per key (the ID a name stands for) and month
    // first and the sums are named after; the twelve months are then spread over the columns.
    const QString cond = ReportDateRange(env.dbType, true, QDate(year, 1, 1), QDate(year, 12, 31));
    const auto key = std::find_if(variant.keys.begin(), variant.keys.end(), [&](const YearlyKey& k) { return k.column == keyColumn; });
    if (key == variant.keys.end()) return {};
    const bool named = !key->name.isEmpty();
    // Per supplier the lines are summed per day and supplier first, along the receipts' index by
    // date and party ("+0" keeps the period index out of the plan), and the days per month after:
    // summed per key and month at once, every line of the year is sorted. (The sales come from two
    // tables, whose union is sorted in any case.)
    const bool byDay = key->id == QStringLiteral("M.GYSID");
    // Per goods the server's sums per goods and day serve: a few per goods and day of the year
    // where the lines are many.
    const bool byGoods = key->id == QStringLiteral("D.HPID");
    QString sums;
    if (byGoods) {
        QStringList kinds;
        for (const DocumentTables& t : yearlyTables(variant.source)) kinds << QLatin1String(t.lines);
        const QString amount = variant.source == YearlySource::Requisition ? QStringLiteral("S.JE") : QStringLiteral("S.JEX");
        sums = QStringLiteral(" select k, Month(rq) as m, sum(q) as q, sum(a) as a from (") +
               GoodsDaySumsSQL(env, kinds, QStringLiteral("S.RQ as rq, S.SL as q, ") + amount + QStringLiteral(" as a"), QDate(year, 1, 1),
                            QDate(year, 12, 31)) +
               QStringLiteral(") a group by k, Month(rq)");
    } else {
        const QString figures = QStringLiteral("sum(") + variant.quantity + QStringLiteral(") as q, sum(") + variant.amount + QStringLiteral(") as a");
        const QString lines = yearlyLines(env, variant.source, key->id, cond, byDay ? QStringLiteral("M.uFlag+0=") : QStringLiteral("M.uFlag="));
        sums = byDay ? QStringLiteral(" select k, Month(rq) as m, sum(q) as q, sum(a) as a from (select k, rq, ") + figures +
                           QStringLiteral(" from (") + lines + QStringLiteral(") a group by rq, k) d group by k, Month(rq)")
                     : QStringLiteral(" select k, Month(rq) as m, ") + figures + QStringLiteral(" from (") + lines +
                           QStringLiteral(") a group by k, Month(rq)");
    }
    const QString keyed =
        named ? QStringLiteral(" select ") + key->name + QStringLiteral(" as keyid, s.m, s.q, s.a from (") + sums + QStringLiteral(") s left join ") +
                    (key->table.isEmpty() ? env.deptFrom + QStringLiteral(" on C.ID = s.k") : key->table + QStringLiteral(" on N.ID = s.k"))
              : QStringLiteral(" select k as keyid, m, q, a from (") + sums + QStringLiteral(") s");
    QString months;
    for (int m = 1; m <= 12; ++m) {
        auto inMonth = [&](const char* x) {
            return QStringLiteral("sum(") + SqlCaseWhen(env.dbType, QStringLiteral("m=%1").arg(m), QLatin1String(x), QStringLiteral("null")) +
                   u')';
        };
        months += QStringLiteral(", ") + inMonth("q") + QStringLiteral(" as Qty%1").arg(m) + QStringLiteral(", ") + inMonth("a") +
                  QStringLiteral(" as Amount%1").arg(m);
    }
    return QStringLiteral(" select keyid") + months + QStringLiteral(", sum(") +
           SqlCaseWhen(env.dbType, QStringLiteral("1=0"), QStringLiteral("q"), QStringLiteral("null")) + QStringLiteral(") as AllQty, ") +
           SqlIsNull(env.dbType, QStringLiteral("sum(a)")) + QStringLiteral(" as AllAmount from (") + keyed +
           QStringLiteral(") s group by keyid order by keyid");
}

// --- Price analysis ---

QString BuildPriceAnalysisSQL(const QString& cond, int side, int content) {
    // Passes over the period's ledger rows: the extremes, the average and the latest row per
    // group, then the ledger ID that stands for each extreme (the largest at that price); the rows
    // themselves are then read by their IDs. Every pass groups on "hpid+0": grouping on the goods
    // column itself has SQLite walk the ledger's goods index and fetch each row of every period
    // at random, where a scan of the table reads the ledger in a fraction of the time.
    const QString s = BuildLedgerByPartySQL(cond, side);
    const bool byParty = content == 1 || content == 2;
    const QString g = byParty ? QStringLiteral("KHGYS,") : QString();
    const QString groups = QStringLiteral("select ") + g +
                           QStringLiteral("hpid+0 as hpid,Min(dj) as lo,Max(dj) as hi,avg(dj) as dj_avg,Max(id) as idNew from (") + s +
                           QStringLiteral(") a group by ") + g + QStringLiteral("hpid+0");
    // Grouped by the group's keys alone: an average is a float whose last bits depend on the order
    // it was summed in, and a parallel plan may compute the groups once per worker.
    const QString bg = byParty ? QStringLiteral("b.KHGYS,") : QString();
    const QString ids = QStringLiteral("select ") + bg +
                        QStringLiteral("b.hpid,Max(iif(a.dj=b.lo,a.id,null)) as idLo,Max(iif(a.dj=b.hi,a.id,null)) as idHi,"
                                       "Max(b.dj_avg) as dj_avg,Max(b.idNew) as idNew from (") +
                        s + QStringLiteral(") a, (") + groups + QStringLiteral(") b where a.hpid+0=b.hpid") +
                        (byParty ? QStringLiteral(" and a.KHGYS=b.KHGYS") : QString()) + QStringLiteral(" group by ") + bg +
                        QStringLiteral("b.hpid");
    // Per goods the first pass already holds each goods' latest row; per party it holds the
    // party's latest one, and the goods' latest over every party takes a pass of its own.
    const QString latest = QStringLiteral("select hpid+0 as hpid,Max(id) as idNew from (") + s + QStringLiteral(") a group by hpid+0");
    const QString party = side == 0 ? QStringLiteral("KH") : QStringLiteral("GYS");
    const char* order = content == 1 ? " order by H.BH,KL.MC" : content == 2 ? " order by KL.MC,H.BH" : " order by H.BH";
    const QString columns = QStringLiteral(" select lo.ID as id,lo.HPID as hpid,lo.DJ as dj,H.BH,H.PM,H.GG,H.DW,YL.XM as XM,KL.MC as KHGYS,"
                                           "lo.RQ as RQ,P.dj_avg,hi.DJ as dj2,YH.XM as xm2,KH2.MC as KHGYS2,hi.RQ as RQ2,nw.DJ as dj_new from (") +
                            ids + QStringLiteral(") P, ");
    const QString rows = QStringLiteral("Inv_ItemList lo, Inv_ItemList hi, Inv_ItemList nw, HP H, YG YL, YG YH, ") + party +
                         QStringLiteral(" KL, ") + party + QStringLiteral(" KH2 where lo.ID=P.idLo and hi.ID=P.idHi");
    const QString people = QStringLiteral(" and H.ID=lo.HPID and YL.ID=lo.YGID and YH.ID=hi.YGID and KL.ID=lo.CustVendID and KH2.ID=hi.CustVendID") +
                           QLatin1String(order);
    if (!byParty) return columns + rows + QStringLiteral(" and nw.ID=P.idNew") + people;
    return columns + QStringLiteral("(") + latest + QStringLiteral(") N, ") + rows + QStringLiteral(" and N.hpid=P.hpid and nw.ID=N.idNew") + people;
}

// --- Structure analysis ---

namespace {
const QString kLineAmount = QStringLiteral("dj*sl*NZK*(1+NSL/100)");
}

QString BuildStructureTotalSQL(const QString& cond, int side) {
    return QStringLiteral("select sum(") + kLineAmount + QStringLiteral(") as je from (") + BuildLedgerByPartySQL(cond, side) +
           QStringLiteral(")a");
}

QString BuildStructureSQL(const ReportSqlEnv& env, const QString& cond, int side, double total) {
    return QStringLiteral(" select a.BH, a.PM, a.GG,a.DW,sum(sl) as sl_all,sum(") + kLineAmount + QStringLiteral(") as je, (sum(") +
           kLineAmount + QStringLiteral(")*100/") + QString::number(total, 'g', 17) + QStringLiteral(") as Rate") + env.attrFields +
           QStringLiteral(" from (") + BuildLedgerByPartySQL(cond, side) + QStringLiteral(")a group by  a.BH, a.PM, a.GG,a.DW") +
           env.attrFields;
}

// --- Chart reports ---

const std::vector<ChartDimension>& ChartDimensions() {
    static const std::vector<ChartDimension> dims = {
        // By date first: the headers are read in date order, so the dates need no sorting.
        {QStringLiteral("月份"), QStringLiteral("Z.RQ"), QStringLiteral(" Right(left(a.k,7),2)+ '月' "), QString(), QString()},
        {QStringLiteral("部门"), QStringLiteral("Z.YGID"), QStringLiteral("  C.MC "), QStringLiteral(" ,YG AS B,BM as C "),
         QStringLiteral(" and a.k =B.ID and b.bmid=c.id ")},
        {QStringLiteral("员工"), QStringLiteral("Z.YGID"), QStringLiteral("  Y.XM "), QStringLiteral(" ,YG AS Y "), QStringLiteral(" and a.k =Y.ID ")},
        {QStringLiteral("货品"), QStringLiteral("M.HPID"), QStringLiteral("  HP.PM "), QStringLiteral(" ,HP  as HP"), QStringLiteral(" and a.k =HP.ID ")},
        {QStringLiteral("货品类别"), QStringLiteral("M.HPID"), QStringLiteral("  H.TypeName "), QStringLiteral(",HP  as HP,Pub_ItemType as H "),
         QStringLiteral(" and a.k =HP.ID and HP.HPLBID = H.ItemType ")},
        {QStringLiteral("客户"), QStringLiteral("Z.KHID"), QStringLiteral("  K.MC "), QStringLiteral(" ,KH as K "), QStringLiteral(" and a.k =K.ID ")},
        {QStringLiteral("供应商"), QStringLiteral("Z.GYSID"), QStringLiteral("  K.MC "), QStringLiteral(" ,GYS as K "), QStringLiteral(" and a.k =K.ID ")},
    };
    return dims;
}

const ChartDimension* FindChartDimension(const QString& name) {
    for (const ChartDimension& d : ChartDimensions())
        if (d.name == name) return &d;
    return nullptr;
}

const std::vector<ChartVariant>& ChartVariants() {
    const QStringList common = {QStringLiteral("月份"), QStringLiteral("部门"), QStringLiteral("员工"), QStringLiteral("货品"),
                                QStringLiteral("货品类别")};
    static const std::vector<ChartVariant> variants = {
        {QStringLiteral("销售图形分析"), QStringLiteral("XSKDZB"), QStringLiteral("XSKD"), common + QStringList{QStringLiteral("客户")}},
        {QStringLiteral("采购图形分析"), QStringLiteral("CGSHZB"), QStringLiteral("CGSH"), common + QStringList{QStringLiteral("供应商")}},
        {QStringLiteral("物品领用图形分析"), QStringLiteral("LLZB"), QStringLiteral("LL"), common},
    };
    return variants;
}

const ChartVariant* FindChartVariant(const QString& caption) {
    for (const ChartVariant& v : ChartVariants())
        if (v.caption == caption) return &v;
    return nullptr;
}

QString ColumnAlias(const QString& name) {
    QString clean = name;
    clean.remove(u'[').remove(u']');
    return u'[' + clean + u']';
}

QString BuildChartSQL(const ReportSqlEnv& env, const ChartVariant& variant, const QString& dimension, int top,
                      const QDate& start, const QDate& end, const QString& valueTitle) {
    const ChartDimension* d = FindChartDimension(dimension);
    if (!d) return {};
    const QString order = dimension == QStringLiteral("月份") ? QStringLiteral(" order by a.sX  ") : QStringLiteral(" order by sum(a.sY) desc ");
    // The period's audited lines are summed per key first; the few sums are named after. A key of
    // the header is summed per day and key along the header's index by date and key, where a sum
    // per key alone sorts every line of the period. The audit flag is then tested in the sum, not
    // in the search: sought, it takes the period index, which leads with the flag (and an altered
    // flag test misleads PostgreSQL's estimates); a key with no audited line is left out after.
    // Goods and their categories take the server's sums per goods and day.
    const bool headerKey = d->key.startsWith(QStringLiteral("Z.")) && d->key != QStringLiteral("Z.RQ");
    const QString audited = QStringLiteral("Z.uFlag=") + env.auditedFlag();
    const QString figure = headerKey ? SqlCaseWhen(env.dbType, audited, QStringLiteral("M.sl*M.dj"), QStringLiteral("null"))
                                     : QStringLiteral("M.sl*M.dj");
    const bool goodsKey = d->key == QStringLiteral("M.HPID");
    const QString sums =
        goodsKey ? QStringLiteral(" (") +
                       GoodsDaySumsSQL(env, {variant.lines}, QStringLiteral("sum(S.JE) as sY"), start, end) +
                       QStringLiteral(" group by S.HPID) a ")
                 : QStringLiteral(" ( SELECT ") + d->key + QStringLiteral(" AS k, sum(") + figure + QStringLiteral(") as sY FROM ") +
                         variant.header + QStringLiteral(" Z, ") + variant.lines + QStringLiteral(" M WHERE Z.ID=M.ZBID") +
                         (headerKey ? QString() : QStringLiteral(" and ") + audited) +
                         ReportDateRange(env.dbType, true, start, end, QStringLiteral("Z.RQ")) + QStringLiteral(" group by ") +
                         (headerKey ? QStringLiteral("Z.RQ,") : QString()) + d->key + QStringLiteral(") a ");
    const QString named = QStringLiteral(" ( SELECT ") + d->x + QStringLiteral(" AS sX, a.sY FROM ") + sums + d->tables +
                          QStringLiteral(" WHERE 1=1 ") + d->condition + (headerKey ? QStringLiteral(" and a.sY is not null ") : QString()) +
                          QStringLiteral(") a ");
    return QStringLiteral(" select top ") + QString::number(std::max(1, top)) + QStringLiteral(" a.sX as ") + ColumnAlias(dimension) +
           QStringLiteral(",sum(a.sY)  as ") + ColumnAlias(valueTitle) + QStringLiteral(" from  ") + named +
           QStringLiteral(" group by a.sX  ") + order;
}

QString BuildHeadCountSQL(const QString& dimension, const QString& valueTitle) {
    const QString d = ColumnAlias(dimension), t = ColumnAlias(valueTitle);
    auto byColumn = [&](const char* column) {
        return QStringLiteral(" select a.%1 as ").arg(QLatin1String(column)) + d + QStringLiteral(",count(*) as ") + t +
               QStringLiteral(" from yg a group by a.%1").arg(QLatin1String(column));
    };
    if (dimension == QStringLiteral("部门"))
        return QStringLiteral(" select b.mc as ") + d + QStringLiteral(",count(*) as ") + t + QStringLiteral(" from yg a,bm b ") +
               QStringLiteral(" where a.bmid=b.id ") + QStringLiteral(" group by  b.mc  ");
    if (dimension == QStringLiteral("性别")) return byColumn("XB");
    if (dimension == QStringLiteral("名族")) return byColumn("MZ");
    if (dimension == QStringLiteral("职务")) return byColumn("ZW");
    if (dimension == QStringLiteral("专业")) return byColumn("ZUANYE");
    if (dimension == QStringLiteral("婚否"))
        return QStringLiteral(" select iif(a.HF, '已婚', '未婚') as ") + d + QStringLiteral(",count(*) as ") + t +
               QStringLiteral(" from yg a group by a.HF");
    return {};
}

}  // namespace qz::client

/*
 * Builds the SQL texts of the stock, purchase, requisition, account-flow and expense reports from
 * a ReportSqlEnv: database type, audit level, goods-attribute columns and department source.
 * Conditions arrive as ready fragments that begin with " and ", and the builders append them.
 * Where a query sums rows before naming them, ConditionAliases reads which table aliases a
 * condition uses, so that LeftJoinsFor joins only those tables. The stock balance takes whole
 * months from LedgerMonthSums and only the cut days from the ledger rows when the filter allows;
 * otherwise it sums the ledger directly. Date ranges end before the day after end.
 */
#include "client/business/reports/ReportSql.h"

#include <QStringList>

#include <algorithm>

#include "client/core/ComFun.h"
#include "client/core/Global.h"

namespace qz::client {

// Every "SX" in the text gets the alias, not only those at the start of a name. For a text such as
// ",SX1,SX2" with alias "D", the result is ",D.SX1,D.SX2".
QString ReportSqlEnv::attrFieldsOf(const QString& alias) const {
    QString out = attrFields;
    return out.replace(QStringLiteral("SX"), alias + QStringLiteral(".SX"));
}

// An audit level below 1 counts as 1. So auditNum 0 gives "1", and 3 gives "3".
QString ReportSqlEnv::auditedFlag() const { return QString::number(std::max(1, auditNum)); }

ReportSqlEnv ReportSqlEnv::OfUser() {
    ReportSqlEnv env;
    if (!Global) return env;
    const TSystemFunctionRight& r = Global->Right;
    // auditNum and attrFields are copied as they are; only a blank DeptFrom keeps the default.
    env.auditNum = r.AuditNum;
    env.attrFields = r.AttrFields;
    if (!r.DeptFrom.trimmed().isEmpty()) env.deptFrom = r.DeptFrom;
    return env;
}

namespace {

// A ledger row's value at cost: what its goods entered or left the stock at.
const QString kLedgerCost = QStringLiteral("M.SL * M.CBDJ");

// One branch of the account flow: a document's cash part (audited, nonZero <> 0 when given) or
// one side of a bank transfer (no payment method, no number).
struct AccountFlowBranch {
    const char16_t* type;
    const char* table;
    const char* account;
    const char* in;
    const char* out;
    const char* nonZero;
    bool document;
};

// Returns negate their amount ("-XFJE", "-XSJE") so their cash counts the other way. The two
// transfer branches read the same YHCKQK rows, once for each account side. Only receipts, sales
// and their returns skip rows whose amount is zero.
const AccountFlowBranch kAccountFlowBranches[] = {
    {u"采购收货", "CGSHZB", "ZHID", "0.000", "XFJE", "XFJE", true},
    {u"采购付款", "CGFKZB", "ZHID", "0.000", "FKJE", "", true},
    {u"采购退货", "CGTHZB", "ZHID", "0.000", "-XFJE", "XFJE", true},
    {u"销售出库", "XSKDZB", "ZHID", "XSJE", "0.000", "XSJE", true},
    {u"销售收款", "XSSKZB", "ZHID", "FKJE", "0.000", "", true},
    {u"销售退货", "XSTHZB", "ZHID", "-XSJE", "0.000", "XSJE", true},
    {u"费用开支", "FYKZZB", "ZHID", "0.000", "JE", "", true},
    {u"其它收入", "QTSRZB", "ZHID", "JE", "0.000", "", true},
    {u"帐户转入", "YHCKQK", "ZRZHID", "JE", "0.000", "", false},
    {u"帐户转出", "YHCKQK", "ZCZHID", "0.000", "JE", "", false},
};

// The branch's where: audited documents, a non-zero cash part, the dates.
QString flowWhere(const ReportSqlEnv& env, const AccountFlowBranch& b, const QString& dates) {
    // Only document branches test the audit flag; transfers have none.
    QString w = b.document ? QStringLiteral(" where uFlag = ") + env.auditedFlag() : QStringLiteral(" where 1=1");
    // An empty nonZero adds no test.
    if (*b.nonZero) w += QStringLiteral(" and ") + QLatin1String(b.nonZero) + QStringLiteral(" <> 0");
    return w + dates;
}

QString flowDates(const ReportSqlEnv& env, const QDate& end, const std::optional<QDate>& start) {
    // With a start, both bounds go on ReportDateRange's default column. Without one, only the
    // upper bound is set, on RQ.
    return start ? ReportDateRange(env.dbType, true, *start, end) : ReportDateRange(env.dbType, false, {}, end, QStringLiteral("RQ"));
}

// The joins of the requisition and return texts, with the user's department expression.
QString requisitionFrom(const ReportSqlEnv& env, const char* header, const char* lines) {
    // The department is reached through the employee: the document's YGID leads to YG, and the
    // employee's BMID leads to deptFrom. So deptFrom must name its table C, as the default " BM C
    // " does.
    return QStringLiteral(" from ((((%1 M left join %2  D on M.Id=d.ZBID) left join  HP H on D.HPID=H.ID) left join YG Y "
                          "on M.YGID=Y.ID) left join ")
               .arg(QLatin1String(header), QLatin1String(lines)) +
           env.deptFrom + QStringLiteral(" on Y.BMID = C.ID) left join Pub_ItemType L on H.HPLBID=L.ItemType ");
}

QString audited(const ReportSqlEnv& env) { return QStringLiteral(" where uFlag=") + env.auditedFlag(); }

// The modes of a two-part builder: 0 the first, 1 the second, 2 both (the second negated).
QString pickParts(int mode, const QString& first, const QString& second) {
    // Any mode other than 0 or 1 gives both parts.
    if (mode == 0) return first;
    if (mode == 1) return second;
    return first + QStringLiteral(" union all ") + second;
}

}  // namespace

QString ReportDateRange(int dbType, bool withStart, const QDate& start, const QDate& end, const QString& column) {
    QString s;
    // The upper bound is "<" the day after end, so rows at any time on the end day count. An end
    // of day N gives "< day N+1".
    if (withStart) s = QStringLiteral(" and ") + column + QStringLiteral(" >=") + SqlDate(dbType, start);
    return s + QStringLiteral(" and ") + column + QStringLiteral(" <") + SqlDate(dbType, end.addDays(1));
}

QString BuildAccountFlowSQL(const ReportSqlEnv& env, const QDate& end, const std::optional<QDate>& start) {
    const QString dates = flowDates(env, end, start);
    QStringList parts;
    // Fully audited documents, as in every other report: with several audit levels a document at
    // the first level has not passed them all.
    for (const AccountFlowBranch& b : kAccountFlowBranches)
        parts << QStringLiteral("select '%1' as LX, %2 as ZHID, %3 as SFKFSID, RQ, ID, %4 as DJBH, %5 as JEA, %6 as JEB, JE as JYJE from %7 M")
                         .arg(QString::fromUtf16(b.type), QLatin1String(b.account),
                              b.document ? QStringLiteral("SFKFSID") : QStringLiteral("0"),
                              b.document ? QStringLiteral("DJBH") : QStringLiteral("''"), QLatin1String(b.in), QLatin1String(b.out),
                              QLatin1String(b.table)) +
                     flowWhere(env, b, dates);
    return parts.join(QStringLiteral(" union all "));
}

QString BuildAccountFlowSumsSQL(const ReportSqlEnv& env, const QDate& end, const QDate& start) {
    const int db = env.dbType;
    const QString dates = flowDates(env, end, std::nullopt);
    // Only the upper date bound is set, so rows before start are read. QCJE sums in minus out
    // before start, giving the opening balance; JEB and JEC sum in and out from start on.
    const QString before = QStringLiteral("RQ < ") + SqlDate(db, start), from = QStringLiteral("RQ >= ") + SqlDate(db, start);
    QStringList parts;
    for (const AccountFlowBranch& b : kAccountFlowBranches) {
        const QString in = u'(' + QLatin1String(b.in) + u')', out = u'(' + QLatin1String(b.out) + u')';
        // Each branch gives one row per account. The same account appears once in each branch that
        // has rows for it.
        parts << QStringLiteral("select '%1' as LX, %2 as ZHID, sum(").arg(QString::fromUtf16(b.type), QLatin1String(b.account)) +
                     SqlCaseWhen(db, before, in + QStringLiteral(" - ") + out, QStringLiteral("0")) + QStringLiteral(") as QCJE, sum(") +
                     SqlCaseWhen(db, from, in, QStringLiteral("0")) + QStringLiteral(") as JEB, sum(") +
                     SqlCaseWhen(db, from, out, QStringLiteral("0")) + QStringLiteral(") as JEC from ") + QLatin1String(b.table) +
                     QStringLiteral(" M") + flowWhere(env, b, dates) + QStringLiteral(" group by ") + QLatin1String(b.account);
    }
    return parts.join(QStringLiteral(" union all "));
}

namespace {

// The audit, dates and class of the expense and income documents (headers Z, lines M).
QString expenseWhere(const ReportSqlEnv& env, std::int64_t classId, const QDate& end, const QDate& start) {
    // A classId of 0 adds no class test.
    QString c = QStringLiteral(" where  uFlag= ") + env.auditedFlag() + ReportDateRange(env.dbType, true, start, end, QStringLiteral("Z.RQ"));
    if (classId != 0) c += QStringLiteral(" and M.SRZCLBID = ") + QString::number(classId);
    return c;
}

}  // namespace

QString BuildExpenseIncomeSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& end, const QDate& start) {
    const QString w = expenseWhere(env, classId, end, start);
    // An expense puts its amount in JEA and its summary in ZYA; an income uses JEB and ZYB. The
    // other column of each pair is zero or ''.
    return QStringLiteral(" select '费用开支' as LX, JSR,Z.RQ, Z.ID as ZBID, Z.DJBH, M.SRZCLBID,M.ZY as ZYA, '' as ZYB,G.MC AS "
                          "Vender, M.JE as JEA, 0.00000 as JEB  from (FYKZZB Z left join  FYKZ M on M.ZBID = Z.ID) left join GYS G "
                          "on Z.GYSID=G.ID") +
           w + QStringLiteral(" union all ") +
           QStringLiteral(" select '其它收入' as LX,JSR,Z.RQ,Z.ID as ZBID, Z.DJBH, M.SRZCLBID,'' as ZYA,M.ZY as ZYB,K.MC AS Vender,") +
           QStringLiteral(" 0.00000 as JEA, M.JE as JEB ") +
           QStringLiteral(" from (QTSRZB Z left join QTSR M on M.ZBID = Z.ID) left join KH K on Z.KHID=K.ID") + w;
}

QString BuildExpenseIncomeSumsSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& end, const QDate& start) {
    // The group by follows the where, so both halves are summed per class.
    const QString w = expenseWhere(env, classId, end, start) + QStringLiteral(" group by M.SRZCLBID");
    return QStringLiteral(" select '费用开支' as LX, M.SRZCLBID, sum(M.JE) as JEA, sum(0.00000) as JEB from FYKZZB Z left join FYKZ M "
                          "on M.ZBID = Z.ID") +
           w + QStringLiteral(" union all ") +
           QStringLiteral(" select '其它收入' as LX, M.SRZCLBID, sum(0.00000) as JEA, sum(M.JE) as JEB from QTSRZB Z left join QTSR M "
                          "on M.ZBID = Z.ID") +
           w;
}

// All four tables are always joined. cond follows "where 1=1", so it must begin with " and ".
QString StockLedgerFrom(const QString& cond) {
    return QStringLiteral(" from (((Inv_ItemList  M left join  HP H on M.HPID=H.ID) left join Pub_ItemType L on  "
                          "H.HPLBID=L.ItemType) left join CK C on M.CKID=C.ID) left join YG Y on M.YGID=Y.ID  where 1=1 ") +
           cond;
}

namespace {

// The aliases text qualifies its columns with, added to out; false when it names a column without
// alias, unless inSubquery: there such a column is the subquery's own. A bracketed subquery
// ("(select ...") is read so.
bool collectAliases(const QString& text, bool inSubquery, QStringList& out) {
    // These are the words that may stand unqualified in a condition outside a subquery.
    static const QStringList kWords = {"AND", "OR", "NOT", "IN", "LIKE", "ESCAPE", "IS", "NULL", "BETWEEN", "TRUE", "FALSE"};
    for (qsizetype i = 0; i < text.size();) {
        const QChar ch = text[i];
        // Text between matching quote or # characters is skipped; an unclosed one makes the whole
        // condition unreadable.
        if (ch == u'\'' || ch == u'#' || ch == u'"') {
            const qsizetype close = text.indexOf(ch, i + 1);
            if (close < 0) return false;
            i = close + 1;
        } else if (ch == u'(' && text.mid(i + 1).trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
            qsizetype depth = 0, j = i;
            for (; j < text.size(); ++j) {
                const QChar c = text[j];
                if (c == u'\'' || c == u'#' || c == u'"') {
                    const qsizetype close = text.indexOf(c, j + 1);
                    if (close < 0) return false;
                    j = close;
                } else if (c == u'(') {
                    ++depth;
                } else if (c == u')' && --depth == 0) {
                    break;
                }
            }
            // An unbalanced subquery makes the whole condition unreadable.
            if (j >= text.size() || !collectAliases(text.mid(i + 1, j - i - 1), true, out)) return false;
            i = j + 1;
        } else if (ch.isLetter() || ch == u'_') {
            qsizetype j = i;
            while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == u'_')) ++j;
            const QString word = text.mid(i, j - i).toUpper();
            // A word followed by "." is an alias, and the column name after the dot is skipped.
            // Example: "H.PM like 'x'" gives H.
            if (j < text.size() && text[j] == u'.') {
                if (!out.contains(word)) out << word;
                ++j;
                while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == u'_')) ++j;
            } else if (!inSubquery && !kWords.contains(word)) {
                return false;
            }
            i = j;
        } else if (ch.isDigit()) {
            while (i < text.size() && (text[i].isLetterOrNumber() || text[i] == u'.')) ++i;
        } else {
            ++i;
        }
    }
    return true;
}

}  // namespace

// Returns nullopt when the condition cannot be read. An empty condition, or one made only of
// keywords, gives an empty list.
std::optional<QStringList> ConditionAliases(const QString& cond) {
    QStringList out;
    if (!collectAliases(cond, false, out)) return std::nullopt;
    return out;
}

QString LeftJoinsFor(const QString& base, const std::vector<JoinStep>& steps, const QString& cond) {
    const std::optional<QStringList> used = ConditionAliases(cond);
    QStringList keep = used.value_or(QStringList());
    // A join stays when it is used, or when a later join that stays stands on it.
    std::vector<bool> kept(steps.size(), false);
    // The steps are walked from last to first, so a kept step's needs alias is added before the
    // earlier steps are checked. Example: steps H and L, where L needs H, with a filter that uses
    // only L. L is kept and adds H, so H is kept too.
    for (std::size_t i = steps.size(); i-- > 0;) {
        const QString alias = QLatin1String(steps[i].alias);
        // An unreadable condition keeps every join, since it may use any table.
        kept[i] = !used || keep.contains(alias, Qt::CaseInsensitive);
        if (kept[i] && *steps[i].needs) keep << QLatin1String(steps[i].needs);
    }
    QString from = base;
    // Each join wraps everything before it in brackets. Example: "A" with H and L gives "(A left
    // join HP H ...) left join Pub_ItemType L ...". A base that already contains a join is wrapped
    // before its first added join as well.
    bool joined = base.contains(QLatin1String(" join "), Qt::CaseInsensitive);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!kept[i]) continue;
        from = (joined ? u'(' + from + u')' : from) + QStringLiteral(" left join ") + steps[i].join;
        joined = true;
    }
    return from;
}

QString GoodsDaySumsSQL(const ReportSqlEnv& env, const QStringList& kinds, const QString& figures, const QDate& start,
                        const QDate& end, const QString& filter) {
    const std::vector<JoinStep> steps = {{"H", "", QStringLiteral("HP H on S.HPID=H.ID")},
                                         {"L", "H", QStringLiteral("Pub_ItemType L on H.HPLBID=L.ItemType")}};
    // figures holds the caller's sum terms, keyed per goods as k. The kinds are put between quotes
    // as they stand. filter both chooses the joins and is appended to the where.
    return QStringLiteral(" select S.HPID as k, ") + figures + QStringLiteral(" from ") +
           LeftJoinsFor(QStringLiteral("GoodsDaySums S"), steps, filter) + QStringLiteral(" where S.Kind in ('") +
           kinds.join(QStringLiteral("','")) + QStringLiteral("') and S.uFlag=") + env.auditedFlag() +
           ReportDateRange(env.dbType, true, start, end, QStringLiteral("S.RQ")) + filter;
}

// True only for a readable filter that uses no alias other than H and L. An empty filter is also
// true.
bool FiltersGoodsAlone(const QString& filter) {
    const std::optional<QStringList> aliases = ConditionAliases(filter);
    if (!aliases) return false;
    for (const QString& a : *aliases)
        if (a != QLatin1String("H") && a != QLatin1String("L")) return false;
    return true;
}

QString StockLedgerSumFrom(const QString& cond) {
    const std::vector<JoinStep> steps = {{"H", "", QStringLiteral("HP H on M.HPID=H.ID")},
                                         {"L", "H", QStringLiteral("Pub_ItemType L on H.HPLBID=L.ItemType")},
                                         {"C", "", QStringLiteral("CK C on M.CKID=C.ID")},
                                         {"Y", "", QStringLiteral("YG Y on M.YGID=Y.ID")}};
    // Like StockLedgerFrom, but only the tables cond uses are joined.
    return QStringLiteral(" from ") + LeftJoinsFor(QStringLiteral("Inv_ItemList  M"), steps, cond) + QStringLiteral("  where 1=1 ") + cond;
}

QString BuildStockLedgerSQL(const QString& cond) {
    // The select list names H, L and C columns, so the full join is always needed here.
    return QStringLiteral(" select M.*, H.BH, H.PM, H.GG,H.DW,H.JJ,TypeName,C.MC as CKMC") + StockLedgerFrom(cond);
}

QString BuildRequisitionSQL(const ReportSqlEnv& env, const QString& cond, int mode) {
    // Mode 2 negates the returns' quantity and amount, so the union sums to the net figure. Modes
    // 0 and 1 keep returns positive.
    const QString s = mode == 2 ? QStringLiteral("-") : QString();
    const QString requisitions =
        QStringLiteral(" SELECT '领料' as LX,C.ID as BMID,Y.BH as YGBH,Y.XM,C.MC,M.JSR, d.ZBID,M.RQ, M.DJBH AS DH, "
                       "D.HPID,H.BH,H.PM,H.GG,H.DW,D.SL,D.DJ,D.SL*D.DJ as JE,M.BZ,TypeName ") +
        requisitionFrom(env, "llzb", "LL") + audited(env) + cond;
    const QString returns =
        QStringLiteral(" SELECT '退料' as LX,C.ID as BMID,Y.BH as YGBH,Y.XM,C.MC,M.JSR, d.ZBID,M.RQ, M.DJBH AS DH, "
                       "D.HPID,H.BH,H.PM,H.GG,H.DW,") +
        s + QStringLiteral("D.SL,D.DJ,") + s + QStringLiteral("D.SL*D.DJ as JE,M.BZ,TypeName ") +
        requisitionFrom(env, "tlzb", "TL") + audited(env) + cond;
    return pickParts(mode, requisitions, returns);
}

QString BuildPurchaseSQL(const ReportSqlEnv& env, const QString& cond, int mode) {
    const QString s = mode == 2 ? QStringLiteral("-") : QString();
    const QString attrs = env.attrFieldsOf(QStringLiteral("D"));
    auto from = [](const char* header, const char* lines) {
        return QStringLiteral(" from ((((%1 M left join  %2 D on M.ID = D.ZBID) left join GYS K on K.ID = M.GYSID)  left "
                              "join YG Y on M.YGID=Y.ID) left join  HP H on D.HPID=H.ID) left join Pub_ItemType L on "
                              "H.HPLBID=L.ItemType")
            .arg(QLatin1String(header), QLatin1String(lines));
    };
    const QString receipts =
        QStringLiteral(" SELECT '采购收货' as LX,M.YWY,D.ZBID, M.DJBH, M.RQ, M.GYSID,K.BH as GYSBH,K.MC as GYSMC,L.TypeName,"
                       "D.HPID,H.BH,PM,GG,DW,SL,DJ,SL*DJ*D.NZK*(1+NSL/100) as JE,D.NZK,D.NSl") +
        attrs + from("CGSHZB", "CGSH") + audited(env) + cond;
    const QString returns =
        QStringLiteral(" SELECT '采购退货' as LX,M.YWY,D.ZBID, M.DJBH, M.RQ, M.GYSID,K.BH as GYSBH,K.MC as GYSMC,L.TypeName,"
                       "D.HPID,H.BH,PM,GG,DW,") +
        s + QStringLiteral("SL,DJ,") + s + QStringLiteral(" SL*DJ*D.NZK*(1+NSL/100) as JE,D.NZK,D.NSl") + attrs +
        from("CGTHZB", "CGTH") + audited(env) + cond;
    return pickParts(mode, receipts, returns);
}

QString BuildLedgerByPartySQL(const QString& cond, int side) {
    // Side 0 means customers and BillType 'XS'; any other side means suppliers and 'CS'. The joins
    // are written in the where, so a ledger row without a match in any of these tables is left
    // out.
    const QString billType = side == 0 ? QStringLiteral("'XS'") : QStringLiteral("'CS'");
    const QString table = side == 0 ? QStringLiteral("KH") : QStringLiteral("GYS");
    return QStringLiteral(" select M.*, H.BH, H.PM, H.GG,H.DW,TypeName,C.MC as CKMC,XM,K.MC as KHGYS from Inv_ItemList  M , HP "
                          "H,Pub_ItemType L,CK C,YG Y,") +
           table + QStringLiteral(" K") +
           QStringLiteral(" where M.HPID=H.ID and M.CKID=C.ID and H.HPLBID=L.ItemType and M.YGID=Y.ID and M.CustVendID=K.ID") +
           QStringLiteral(" and BillType =") + billType + cond;
}

QString BuildStockValueSQL(const QString& cond) {
    // Rows with Flag 1 add their cost and rows with Flag -1 subtract it, giving the stock's value
    // at cost.
    return QStringLiteral(" select sum(") + kLedgerCost + QStringLiteral(" * M.Flag) as amount") + StockLedgerSumFrom(cond);
}

namespace {

// One figure of LedgerMonthSumsSQL: what part of the rows it sums (0 those before start, 1 and -1
// the rows of that Flag from start on, 2 all: the count) and its term in the month sums (S) and
// in the ledger rows (R).
struct LedgerFigure {
    const char* name;
    int part;
    const char* months;
    const char* rows;
};
// N counts the rows over all months read. SLA and JEA are the Flag-signed stock before start. SLB,
// JEB and SLC, JEC are the quantities and costs in and out from start on, unsigned.
constexpr LedgerFigure kLedgerFigures[] = {
    {"N", 2, "S.N", "1"},         {"SLA", 0, "S.SL", "R.SL * R.Flag"}, {"JEA", 0, "S.JE", "R.SL * R.CBDJ * R.Flag"},
    {"SLB", 1, "S.SLB", "R.SL"},  {"JEB", 1, "S.JEB", "R.SL * R.CBDJ"}, {"SLC", -1, "S.SLC", "R.SL"},
    {"JEC", -1, "S.JEC", "R.SL * R.CBDJ"},
};

}  // namespace

std::optional<QString> LedgerMonthSumsSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& before,
                                          const QStringList& figures) {
    // Only a filter over H, L and C can run against the month sums. Any other alias, or an
    // unreadable filter, returns nullopt, and the caller then sums the ledger itself.
    const std::optional<QStringList> aliases = ConditionAliases(filter);
    if (!aliases) return std::nullopt;
    for (const QString& a : *aliases)
        if (a != QLatin1String("H") && a != QLatin1String("L") && a != QLatin1String("C")) return std::nullopt;
    const int db = env.dbType;
    // s is the earlier of start and before.
    const QDate s = std::min(start, before);
    auto monthOf = [](const QDate& d) { return QDate(d.year(), d.month(), 1); };
    // Months before startMonth hold stock before start, months from firstWhole to lastMonth
    // movements from start on; the months of start and before, when either cuts them, are read
    // from the ledger. Months from endMonths on hold rows of `before` and later only.
    const QDate startMonth = monthOf(s), firstWhole = s == startMonth ? s : startMonth.addMonths(1);
    const QDate lastMonth = monthOf(before), endMonths = before == lastMonth ? before : lastMonth.addMonths(1);
    std::vector<QDate> cut;
    if (s != startMonth) cut.push_back(startMonth);
    // The check on the last entry keeps a single month from being cut twice when start and before
    // fall in the same month.
    if (before != lastMonth && (cut.empty() || cut.back() != lastMonth)) cut.push_back(lastMonth);
    auto date = [&](const QDate& d) { return SqlDate(db, d); };
    auto sum = [&](const QString& condition, const QString& term, const QString& name) {
        return QStringLiteral(" sum(") + (condition.isEmpty() ? term : SqlCaseWhen(db, condition, term, QStringLiteral("0"))) +
               QStringLiteral(") as ") + name;
    };
    // The stock alone at a month's start needs no condition: every month summed is before it.
    const bool stockAtMonthStart = s == before && cut.empty();
    const QString early = QStringLiteral("S.YM < ") + date(startMonth);
    const QString moving = QStringLiteral("S.YM >= ") + date(firstWhole) + QStringLiteral(" and S.YM < ") + date(lastMonth);
    const QString earlyDay = QStringLiteral("R.RQ < ") + date(s);
    auto moved = [&](int flag) { return QStringLiteral("R.Flag = %1 and R.RQ >= ").arg(flag) + date(s); };
    // Each figure is W's month sum plus D's cut-day sum, passed through SqlIsNull for goods that
    // have no cut-day rows.
    QString wholeFigures, dayFigures, out = QStringLiteral(" select W.HPID, W.CKID");
    for (const LedgerFigure& f : kLedgerFigures) {
        const QString name = QLatin1String(f.name);
        if (!figures.contains(name)) continue;
        // The month condition depends on the figure's part: part 0 reads early months, part 2
        // reads early or moving months, and parts 1 and -1 read moving months.
        const QString monthCondition = stockAtMonthStart ? QString()
                                       : f.part == 0     ? early
                                       : f.part == 2     ? u'(' + early + QStringLiteral(") or (") + moving + u')'
                                                         : moving;
        wholeFigures += u',' + sum(monthCondition, QLatin1String(f.months), name);
        // In the cut days, N counts the rows. Every other figure sums its rows term under earlyDay
        // or under moved(flag).
        dayFigures += u',' + (f.part == 2 ? QStringLiteral(" count(*) as N")
                                          : sum(f.part == 0 ? earlyDay : moved(f.part), QLatin1String(f.rows), name));
        out += QStringLiteral(", W.%1 + ").arg(name) + SqlIsNull(db, QStringLiteral("D.") + name) + QStringLiteral(" as ") + name;
    }
    const std::vector<JoinStep> steps = {{"H", "", QStringLiteral("HP H on S.HPID=H.ID")},
                                         {"L", "H", QStringLiteral("Pub_ItemType L on H.HPLBID=L.ItemType")},
                                         {"C", "", QStringLiteral("CK C on S.CKID=C.ID")}};
    // The cut months add nothing here, but keep their goods and warehouse, which the rows of the
    // cut days then join.
    const QString whole = QStringLiteral(" select S.HPID, S.CKID") + wholeFigures + QStringLiteral(" from ") +
                          LeftJoinsFor(QStringLiteral("LedgerMonthSums S"), steps, filter) + QStringLiteral(" where S.YM < ") +
                          date(endMonths) + filter + QStringLiteral(" group by S.HPID, S.CKID");
    // Without cut months, the month sums alone give the answer under the figures' own names.
    if (cut.empty()) return whole;
    // The ledger rows of the cut months, sought by goods, warehouse and date along the ledger's
    // index from the goods and warehouses of the month's sums.
    QStringList rows;
    for (const QDate& m : cut)
        rows << QStringLiteral(" select M.HPID, M.CKID, M.RQ, M.Flag, M.SL, M.CBDJ from LedgerMonthSums P inner join Inv_ItemList M on "
                               "(M.HPID=P.HPID and M.CKID=P.CKID) where P.YM = ") +
                    date(m) + QStringLiteral(" and M.RQ >= ") + date(m) + QStringLiteral(" and M.RQ < ") +
                    date(std::min(m.addMonths(1), before));
    const QString days = QStringLiteral(" select R.HPID, R.CKID") + dayFigures + QStringLiteral(" from (") +
                         rows.join(QStringLiteral(" union all ")) + QStringLiteral(") R group by R.HPID, R.CKID");
    return out + QStringLiteral(" from (") + whole + QStringLiteral(") W left join (") + days +
           QStringLiteral(") D on (D.HPID=W.HPID and D.CKID=W.CKID)");
}

QString BuildStockBalanceSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& end,
                             bool perWarehouse) {
    const int db = env.dbType;
    // Only the upper date bound is set, so rows before start reach the opening figures.
    const QString cond = filter + ReportDateRange(db, false, start, end);
    const QString before = QStringLiteral("M.RQ < ") + SqlDate(db, start);
    auto from = [&](int flag) {
        return QStringLiteral("M.Flag = %1 and M.RQ >= ").arg(flag) + SqlDate(db, start);
    };
    // A movement's value at the ledger's cost, as 库存明细帐 and its running balance count it: a
    // sale's discount and tax belong to its price, so its goods leave, and a sales return's come
    // back, at their cost alone.
    const QString value = kLedgerCost;
    auto sum = [](const QString& term, const char* name) {
        return QStringLiteral(" sum(") + term + QStringLiteral(") as ") + QLatin1String(name);
    };
    // The ledger is summed per goods (warehouse, attributes) first and joined to the goods after:
    // one pass over the rows, the joins of the filter only where it uses them. The opening value
    // is the ledger's up to the start (not the quantity at today's purchase price), so that a
    // period's closing is the next one's opening. Without attributes to group by, whole months
    // come from the month sums.
    const QString keys = QStringLiteral("M.HPID") + (perWarehouse ? QStringLiteral(",M.CKID") : QString()) + env.attrFieldsOf(QStringLiteral("M"));
    // Month sums are used only when there are no attribute columns and the filter allows them.
    // end.addDays(1) is their exclusive upper bound.
    const std::optional<QString> monthSums =
        env.attrFields.isEmpty()
            ? LedgerMonthSumsSQL(env, filter, start, end.addDays(1), {"SLA", "JEA", "SLB", "JEB", "SLC", "JEC"})
            : std::nullopt;
    const QString byMonth = perWarehouse ? QStringLiteral("J.HPID,J.CKID") : QStringLiteral("J.HPID");
    const QString sums =
        monthSums ? QStringLiteral(" select ") + byMonth + QStringLiteral(", sum(J.SLA) as QCJCSL, sum(J.JEA) as QCJCJE, sum(J.SLB) as "
                                                                          "BQSRSL, sum(J.JEB) as BQSRJE, sum(J.SLC) as BQFCSL, sum(J.JEC) "
                                                                          "as BQFCJE from (") +
                        *monthSums + QStringLiteral(") J group by ") + byMonth
                  : QStringLiteral(" select ") + keys + u',' +
                        sum(SqlCaseWhen(db, before, QStringLiteral("M.SL * M.Flag"), QStringLiteral("0")), "QCJCSL") + u',' +
                        sum(SqlCaseWhen(db, before, value + QStringLiteral(" * M.Flag"), QStringLiteral("0")), "QCJCJE") + u',' +
                        sum(SqlCaseWhen(db, from(1), QStringLiteral("M.SL"), QStringLiteral("0")), "BQSRSL") + u',' +
                        sum(SqlCaseWhen(db, from(1), value, QStringLiteral("0")), "BQSRJE") + u',' +
                        sum(SqlCaseWhen(db, from(-1), QStringLiteral("M.SL"), QStringLiteral("0")), "BQFCSL") + u',' +
                        sum(SqlCaseWhen(db, from(-1), value, QStringLiteral("0")), "BQFCJE") + StockLedgerSumFrom(cond) +
                        QStringLiteral(" group by ") + keys;
    const QString w = perWarehouse ? QStringLiteral(",CKID,CKMC") : QString();
    const QString& a = env.attrFields;
    // The goods, category and warehouse names are joined to the sums after summing, one row per
    // key.
    const QString inner = QStringLiteral(" select J.HPID,H.BH,H.PM,H.GG,H.DW,L.TypeName,J.QCJCSL,J.QCJCJE,J.BQSRSL,"
                                         "J.BQSRJE,J.BQFCSL,J.BQFCJE") +
                          env.attrFieldsOf(QStringLiteral("J")) +
                          (perWarehouse ? QStringLiteral(",J.CKID,C.MC as CKMC from (((") : QStringLiteral(" from ((")) + sums +
                          QStringLiteral(") J left join HP H on J.HPID=H.ID) left join Pub_ItemType L on H.HPLBID=L.ItemType") +
                          (perWarehouse ? QStringLiteral(") left join CK C on J.CKID=C.ID") : QString());
    auto isNull = [&](const char* x) { return SqlIsNull(db, QLatin1String(x)); };
    const QString middle = QStringLiteral(" select BH, PM, GG,DW,TypeName, ") + isNull("J.QCJCSL") + QStringLiteral("as SLA, ") +
                           isNull("J.QCJCJE") + QStringLiteral("as JEA, ") + isNull("J.BQSRSL") + QStringLiteral("as SLB, ") +
                           isNull("J.BQSRJE") + QStringLiteral("as JEB, ") + isNull("J.BQFCSL") + QStringLiteral("as SLC, ") +
                           isNull("J.BQFCJE") + QStringLiteral("as JEC ") + a + w + QStringLiteral(" from (") + inner +
                           QStringLiteral(") J");
    // The closing figures are opening plus in minus out: SLA 10, SLB 5 and SLC 3 give SLD 12. A
    // row whose opening, in and out quantities are all zero is dropped, and the rest are ordered
    // by goods code.
    return QStringLiteral(" select BH, PM, GG,DW,TypeName,SLA,JEA,SLB,JEB,SLC,JEC,(SLA+SLB-SLC) as SLD,") + isNull("JEA") +
           QStringLiteral("+") + isNull("JEB") + QStringLiteral("-") + isNull("JEC") + QStringLiteral(" as JED ") + a + w +
           QStringLiteral(" from (") + middle + QStringLiteral(") H ") +
           QStringLiteral(" where SLA <> 0 or SLB <> 0 or SLC <> 0 ") + QStringLiteral(" order by H.BH");
}

}  // namespace qz::client

/*
 * Builds the SQL text of the cash ledger, cash totals, expense lines and expense totals reports.
 * Each one wraps a flow or expense/income subquery from the ReportSql builders in joins, filters,
 * grouping and ordering. Each takes a ready-made condition string, usually from TypeCondition, and
 * appends it after "where 1=1" or a join predicate, so an empty condition keeps every type.
 */
#include "client/business/reports/CashReportSql.h"

#include "client/business/reports/ReportFilter.h"
#include "client/core/ComFun.h"
#include "client/core/SqlQuote.h"

namespace qz::client {

QString TypeCondition(const QString& typeText, bool spaced) {
    // Text that IsNoFilterText accepts gives an empty condition, so the caller's "where 1=1"
    // stands alone.
    if (IsNoFilterText(typeText)) return {};
    // The type is trimmed and passed through sqlQuote before it is appended; spaced only changes
    // the operator's spacing.
    return (spaced ? QStringLiteral(" and M.LX =") : QStringLiteral(" and M.LX=")) + sqlQuote(typeText.trimmed());
}

QString BuildCashLedgerSQL(const ReportSqlEnv& env, const QDate& start, const QDate& end, const QString& typeCond) {
    // The flow rows (alias M) are left-joined to accounts ZH and payment methods SFKFS, so a flow
    // with no matching account or method still appears with null names; rows are ordered by
    // account name, date and document number.
    const QString f = BuildAccountFlowSQL(env, end, start);
    return QStringLiteral(" select  M.LX, M.ZHID, M.RQ, M.ID, M.DJBH as DH, M.JEA, M.JEB,K.MC as ZHMC,S.MC as SFKFSMC  from  ((") +
           f + QStringLiteral(") M  left outer join  ZH K on M.ZHID=K.ID) ") +
           QStringLiteral(" left join  SFKFS S on M.SFKFSID=S.ID") + QStringLiteral(" where 1=1 ") + typeCond +
           QStringLiteral(" order by K.MC,M.RQ,M.DJBH");
}

QString BuildCashTotalsSQL(const ReportSqlEnv& env, const QDate& start, const QDate& end, const QString& typeCond) {
    // db selects the dialect that SqlIsNull writes for.
    const int db = env.dbType;
    // Each branch is summed per account first; the type filter picks branches.
    const QString j = QStringLiteral(" select ZHID, sum(M.QCJE) as QCJE, sum(M.JEB) as JEB, sum(M.JEC) as JEC from (") +
                      BuildAccountFlowSumsSQL(env, end, start) + QStringLiteral(") M  where 1=1 ") + typeCond +
                      QStringLiteral(" group by ZHID");
    // An account without flows up to the end still shows 0 income and expense and its opening as
    // closing balance.
    const QString zq = SqlIsNull(db, QStringLiteral("Z.QCJE")), jq = SqlIsNull(db, QStringLiteral("J.QCJE"));
    const QString jb = SqlIsNull(db, QStringLiteral("J.JEB")), jc = SqlIsNull(db, QStringLiteral("J.JEC"));
    // JED is the opening plus income minus expense. For example, Z.QCJE 100, J.QCJE 20, JEB 50 and
    // JEC 30 give JEA 120 and JED 140.
    const QString b = QStringLiteral(" select Z.ID, Z.MC, Z.YHZH, ") + zq + QStringLiteral("+") + jq + QStringLiteral(" as  JEA, ") +
                      jb + QStringLiteral(" as JEB, ") + jc + QStringLiteral(" as JEC,(") + zq + QStringLiteral("+") + jq +
                      QStringLiteral("+") + jb + QStringLiteral(" - ") + jc + QStringLiteral(") as JED ") +
                      QStringLiteral(" from ZH Z left join (") + j + QStringLiteral(") J on Z.ID = J.ZHID");
    // B is wrapped as a derived table so that its computed aliases JEA to JED can be tested in the
    // where clause.
    return QStringLiteral(" select *  from (") + b + QStringLiteral(") B ") +
           QStringLiteral(" where JEA <> 0 or JEB <> 0 or JEC <> 0 or JED <> 0 ") + QStringLiteral(" order by ID");
}

QString BuildExpenseLinesSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& start, const QDate& end,
                             const QString& cond) {
    // The inner join with SRZCLB on SRZCLBID drops lines that have no matching class; cond is
    // appended after that join predicate.
    const QString u = BuildExpenseIncomeSQL(env, classId, end, start);
    return QStringLiteral(" select M.LX,JSR, M.ZBID, M.RQ, M.DJBH as DH, M.JEA, M.JEB,M.ZYA,M.ZYB,L.MC,M.Vender  from (") + u +
           QStringLiteral(")  M, SRZCLB L") + QStringLiteral(" where L.ID = M.SRZCLBID ") + cond +
           QStringLiteral(" order by M.RQ, M.DJBH");
}

QString BuildExpenseTotalsSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& start, const QDate& end,
                              const QString& typeCond) {
    // The sums are grouped per business type and class; the JEA1/JEB1 names are mapped back to
    // JEA/JEB after the join with SRZCLB.
    const QString i = QStringLiteral("select LX,M.SRZCLBID,sum(M.JEA) as JEA1, sum(M.JEB) as JEB1 from (") +
                      BuildExpenseIncomeSumsSQL(env, classId, end, start) + QStringLiteral(") M ") + QStringLiteral(" where 1= 1 ") +
                      typeCond + QStringLiteral(" group by LX,M.SRZCLBID");
    // The inner join keeps only classes that have sums, ordered by type and then by class code BH.
    return QStringLiteral("select L.ID, B.LX,L.BH,L.MC, B.JEA1 as JEA, B.JEB1 as JEB from SRZCLB L, (") + i +
           QStringLiteral(") as B ") + QStringLiteral("where L.ID = B.SRZCLBID ") + QStringLiteral("order by B.LX,L.BH");
}

}  // namespace qz::client

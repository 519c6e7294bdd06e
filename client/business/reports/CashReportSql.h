// The SQL of the cash and expense reports: the account ledger and the totals per account over
// the account flow, the expense and income lines and their totals per class. typeCond is the
// business-type condition made by TypeCondition (empty for all types).
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

#include "client/business/reports/ReportSql.h"

namespace qz::client {

// " and M.LX=" + the type quoted, or empty for "所有" or nothing. spaced: " and M.LX =" (the
// expense reports' form).
QString TypeCondition(const QString& typeText, bool spaced = false);

// 现金银行明细帐: the flow rows of the period with account (ZHID, ZHMC) and payment method.
QString BuildCashLedgerSQL(const ReportSqlEnv& env, const QDate& start, const QDate& end, const QString& typeCond);

// 现金银行总帐: per account the opening (the account's QCJE plus every flow before start, JEA),
// the period's income (JEB) and expense (JEC) and the closing (JED); accounts whose four values
// are all 0 are left out.
QString BuildCashTotalsSQL(const ReportSqlEnv& env, const QDate& start, const QDate& end, const QString& typeCond);

// 费用开支及其它收入明细表: the lines of the period with their class (inner join with SRZCLB).
QString BuildExpenseLinesSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& start, const QDate& end,
                             const QString& cond);

// 费用开支及其它收入汇总表: per business type and class the expense (JEA) and income (JEB).
QString BuildExpenseTotalsSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& start, const QDate& end,
                              const QString& typeCond);

}  // namespace qz::client

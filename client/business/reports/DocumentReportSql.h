// The purchase and requisition summaries: the document lines of the period are summed per key
// (goods, supplier, buyer, employee, department, category) first, joined only to the tables the
// filter uses, and named (goods, suppliers, employees, departments, categories) after, so that
// the joins and the text grouping run over the few sums and not over every line. Each returns
// the rows of the line union (BuildPurchaseSQL, BuildRequisitionSQL) grouped as the report shows
// them; cond is the report's condition over the union's aliases.
#pragma once

#include <QString>

#include "client/business/reports/ReportSql.h"

namespace qz::client {

// 进货金额 (JEA), 进货税额 (JEB) and 价税合计 (JEC) of purchase lines whose amount with tax is
// <alias>JE and tax rate <alias>NSL: the amount before tax is JE / (1 + rate), the tax the
// difference. summed: each as a sum.
QString PurchaseAmounts(const QString& alias, bool summed);

// 货品采购汇总表: per category, goods code, name, 规格 (GG), unit (and attribute) the
// quantity (SL) and the amounts of the receipts from start to end; filter is the report's
// condition without the period. Read from the server's sums per goods and day where they serve,
// which leave out an audited receipt without lines (no goods, no amounts: a row of nothing) and
// count a quantity or amount that no line has as 0.
QString BuildPurchaseByGoodsSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& end);
// 供应商供货汇总表: per supplier (GYSID, GYSBH, GYSMC) the amounts, in supplier code order.
QString BuildPurchaseBySupplierSQL(const ReportSqlEnv& env, const QString& cond);
// 采购员采购汇总表: per buyer (YWY) the amounts, in buyer order.
QString BuildPurchaseByBuyerSQL(const ReportSqlEnv& env, const QString& cond);

// Requisitions per department name (MC) and, perCategory, goods category (TypeName): quantity
// (SL) and amount (JE, quantity x price); perCategory in that order.
QString BuildRequisitionByDepartmentSQL(const ReportSqlEnv& env, const QString& cond, bool perCategory);
// 人员领用汇总表: per employee code and name, goods code and name the quantity and the amount
// (each line's rounded to cents), in name order.
QString BuildRequisitionByEmployeeSQL(const ReportSqlEnv& env, const QString& cond);

}  // namespace qz::client

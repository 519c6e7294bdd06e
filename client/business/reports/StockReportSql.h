// The SQL of the stock reports over the ledger Inv_ItemList: the ledger per item with running
// balance, the stock alarm, the per-warehouse summary and the stock-count differences. Pure
// functions of their inputs; the filter texts come from the report base (fragments beginning
// with " and ").
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "client/business/reports/ReportSql.h"

namespace qz::client {

// The document type names of the ledger's bill types, in the order of the ledger's LX column.
struct LedgerBillType {
    const char* billType;
    const char16_t* name;
};
const std::vector<LedgerBillType>& LedgerBillTypes();

// The ledger per item (库存明细帐). filter is the report filter without dates. Per item code: a
// title row (ZBID_BH empty, BHPM "code_name"), the opening before start ("期初结存", only when not
// 0), the movements from start to end, and the closing at end ("期末结存"). inOutOnly: the
// movements alone, each labelled with its item in BHPM. The movements (the rows with a date) carry
// their goods' ID (HPID, 0 on the other rows) and 0 as running balance (SLD, DJD, JED), which
// FillStockLedgerBalances puts in once the rows are read.
QString BuildStockLedgerReportSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& end,
                                  bool inOutOnly);

// The stock alarm (库存报警明细表): goods with a minimum stock SX above 0 whose stock over all
// warehouses and dates lies under SX or (when a maximum XX is set) over XX. mode 0 both, 1 under
// the minimum, 2 over the maximum. Goods never stocked count with stock 0.
QString BuildStockAlarmSQL(const ReportSqlEnv& env, const QString& filter, int mode);

// One warehouse of the per-warehouse summary, in ascending ID order.
struct WarehouseColumn {
    std::int64_t id = 0;
    QString name;
    QString field() const { return QStringLiteral("s") + QString::number(id); }
};
// The warehouses of the summary: those picked (ids "(1,3)" or "2", checked as numbers), or all.
QString WarehouseListSQL(const QString& pickedIds);
// The per-warehouse summary (分仓库存汇总表) in one statement: per goods a column s<ID> with the
// stock at the end date under filter (the report's, without dates) in each warehouse (rows of one
// goods and warehouse added up), and AllQty their sum; goods whose sum is 0 are left out. Read
// from the month sums where the filter allows.
QString BuildPerWarehouseStockSQL(const ReportSqlEnv& env, const QString& filter, const QDate& end,
                                  const std::vector<WarehouseColumn>& warehouses);

// The stock-count rows (KCPD) of the period (盘点差异表).
QString BuildCountDifferenceSQL(const QString& where);

}  // namespace qz::client

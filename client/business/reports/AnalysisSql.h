// The SQL texts of the analysis windows: the yearly table per key and month, the lowest, highest,
// average and latest prices, the goods structure of a period, and the chart rankings. Each
// returns a text and sends nothing; the windows open them through the generic command provider.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "client/business/reports/ReportSql.h"

namespace qz::client {

// --- Yearly analysis (年分析) ---

enum class YearlySource { Sales, Purchase, Requisition };

// One content of a yearly analysis: the key column and its caption, the key on a document's
// header M, line D or the employee's department C, and, for a key that is an ID, the table it
// is named from (alias N; empty: the user's department table, alias C) and the name column.
struct YearlyKey {
    QString column;   // "PM", "KHMC", "YWY", "GYSMC", "pm", "JSR", "mc"
    QString caption;  // "货品", "客户", "物品名称" ...
    QString id, table, name;
};

// A variant of the yearly window: its caption, source, the contents it offers (the first is
// the default) and the quantity and amount of a source row.
struct YearlyVariant {
    QString caption;
    YearlySource source;
    std::vector<YearlyKey> keys;
    QString quantity, amount;
    bool offersContents;  // the 分析内容 combo is shown
};

// The five variants; null when the caption names none.
const std::vector<YearlyVariant>& YearlyVariants();
const YearlyVariant* FindYearlyVariant(const QString& caption);

// One row per key with Qty1..Qty12 and Amount1..Amount12 (null in months without rows), AllQty
// (null) and AllAmount (the sum of the year's amounts): the audited documents of the source
// dated in the year, in one grouped query; empty for a key column the variant does not offer.
QString BuildYearlyAnalysisSQL(const ReportSqlEnv& env, const YearlyVariant& variant, const QString& keyColumn, int year);

// --- Price analysis ---

// content 0 per goods, 1 per goods and counterparty, 2 per counterparty; side 0 sales, 1
// purchase. cond: the report's filter and period (" and ..."). Per group: the lowest price (dj,
// RQ, XM, KHGYS), the highest (dj2, RQ2, XM2, KHGYS2), the average dj_avg and the item's latest
// price dj_new; ties at an extreme are decided by the largest ledger ID.
QString BuildPriceAnalysisSQL(const QString& cond, int side, int content);

// --- Structure analysis ---

// The amount of the period's ledger rows of the side (one value, je).
QString BuildStructureTotalSQL(const QString& cond, int side);
// Per goods: quantity sl_all, amount je and Rate, its percentage of total.
QString BuildStructureSQL(const ReportSqlEnv& env, const QString& cond, int side, double total);

// --- Chart reports ---

// A dimension of the chart window: its name, the key the lines are summed by (on the header Z
// and the line M), and the x expression that names a key (on a.k and the extra tables, joined by
// the condition).
struct ChartDimension {
    QString name, key, x, tables, condition;
};
// 月份, 部门, 员工, 货品, 货品类别, 客户, 供应商.
const std::vector<ChartDimension>& ChartDimensions();
const ChartDimension* FindChartDimension(const QString& name);

// A variant of the chart window: caption, header and line table, and its dimension names.
struct ChartVariant {
    QString caption, header, lines;
    QStringList dimensions;
};
const std::vector<ChartVariant>& ChartVariants();
const ChartVariant* FindChartVariant(const QString& caption);

// The top groups by amount (quantity x price of the lines of audited documents whose header
// date lies in the period), or the months in order; columns named dimension and valueTitle;
// empty for a dimension no chart has.
QString BuildChartSQL(const ReportSqlEnv& env, const ChartVariant& variant, const QString& dimension, int top,
                      const QDate& start, const QDate& end, const QString& valueTitle);

// The head count of the employees by dimension (部门, 性别, 名族, 职务, 专业, 婚否); empty for
// another name.
QString BuildHeadCountSQL(const QString& dimension, const QString& valueTitle);

// A column alias in brackets, so that any caption can name a column.
QString ColumnAlias(const QString& name);

}  // namespace qz::client

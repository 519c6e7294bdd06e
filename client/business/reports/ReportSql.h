// The SQL texts most reports stand on: unions of the document tables of one business area and
// queries over the stock ledger Inv_ItemList. Each builder returns a text and sends nothing; the
// calling report adds its own select, grouping and order and feeds in a condition made by the
// report base (fragments beginning with " and ", inserted verbatim).
//
// Aliases the report filters rely on: headers M (or Z), lines D (or M), goods H, goods categories
// L, employees Y, departments or warehouses C, customers or suppliers K, regions DD.
#pragma once

#include <QDate>
#include <QString>

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace qz::client {

// What the builders take from the logged-in user and the company settings.
struct ReportSqlEnv {
    int dbType = 0;           // 0 Access (Jet), else SQL Server
    int auditNum = 1;         // audit levels; a document is audited at uFlag = max(1, auditNum)
    QString attrFields;       // ",SX2,SX5": the captioned goods attributes
    QString deptFrom = QStringLiteral(" BM C ");  // the user's department table expression (alias C)

    // The attribute columns under an alias (",D.SX2,D.SX5").
    QString attrFieldsOf(const QString& alias) const;
    // The audit level of a fully audited document as SQL text.
    QString auditedFlag() const;

    // From the rights object of the logged-in user (defaults without one).
    static ReportSqlEnv OfUser();
};

// The period condition of a report over column (usually "M.RQ"): " and M.RQ >=" start (withStart
// only) and " and M.RQ <" the day after end, so that rows of the end date carrying a time of day
// are counted.
QString ReportDateRange(int dbType, bool withStart, const QDate& start, const QDate& end,
                        const QString& column = QStringLiteral("M.RQ"));

// Money in (JEA) and out (JEB) of each account (ZHID): fully audited cash parts of
// receipts, payments, returns, deliveries, sales receipts, expenses and other income, and both
// sides of bank transfers. Without a start date only the end bounds the rows.
QString BuildAccountFlowSQL(const ReportSqlEnv& env, const QDate& end, const std::optional<QDate>& start);
// The same flows up to end summed per branch (LX) and account (ZHID): before start (QCJE, in
// minus out), income (JEB) and expense (JEC) from start on.
QString BuildAccountFlowSumsSQL(const ReportSqlEnv& env, const QDate& end, const QDate& start);

// Expense lines (JEA, summary ZYA, supplier as Vender) and other-income lines (JEB, ZYB,
// customer) of audited documents in the period; classId 0 for every class, kNoExpenseClass for
// none (a class name that names no class).
inline constexpr std::int64_t kNoExpenseClass = -1;
QString BuildExpenseIncomeSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& end, const QDate& start);
// The same lines summed per type (LX) and class (SRZCLBID): JEA, JEB.
QString BuildExpenseIncomeSumsSQL(const ReportSqlEnv& env, std::int64_t classId, const QDate& end, const QDate& start);

// Ledger rows with goods (H), category (L), warehouse (C) and employee (Y); cond follows "where 1=1".
QString BuildStockLedgerSQL(const QString& cond);
// The from and where of that text.
QString StockLedgerFrom(const QString& cond);
// The same rows for reading the ledger's own columns (M.*) under the same condition, joined only
// to the tables whose alias cond uses (each join is on a unique key, so leaving one out changes
// no row); all of them when cond names a column without alias.
QString StockLedgerSumFrom(const QString& cond);

// The aliases a condition qualifies its columns with (upper case); nullopt when it names a column
// without alias, so that any table may be meant. Quoted texts and date literals are skipped; in a
// bracketed subquery a column without alias is the subquery's own.
std::optional<QStringList> ConditionAliases(const QString& cond);

// One left join of a chain: the alias it brings, the alias its "on" stands on ("" for the base)
// and its text after "left join".
struct JoinStep {
    const char* alias;
    const char* needs;
    QString join;
};
// base, left-joined to the steps whose alias cond uses, or that a kept step stands on;
// to every step when cond names a column without alias. Each join must be on a unique key, so
// that leaving one out changes no row.
QString LeftJoinsFor(const QString& base, const std::vector<JoinStep>& steps, const QString& cond);

// The audited rows of the period of the server's sums per goods and day (GoodsDaySums S: Kind the
// line table, N lines, SL quantity, JE quantity times price, JEX the amount after discount and tax,
// JEA the part before tax of the lines with a tax rate; quantity times price on requisitions) of
// the line tables `kinds`: the goods as k and the figures asked for. The goods (H) and their
// categories (L) are joined when filter, a condition on them alone, uses them.
QString GoodsDaySumsSQL(const ReportSqlEnv& env, const QStringList& kinds, const QString& figures, const QDate& start,
                        const QDate& end, const QString& filter = {});
// Whether filter names only goods (H) and categories (L), so that the sums per goods and day can
// be filtered by it.
bool FiltersGoodsAlone(const QString& filter);

// Mode 0 requisitions (领料), 1 returns (退料), 2 both with returns negated.
QString BuildRequisitionSQL(const ReportSqlEnv& env, const QString& cond, int mode);
// Mode 0 receipts (采购收货), 1 returns (采购退货), 2 both with returns negated.
QString BuildPurchaseSQL(const ReportSqlEnv& env, const QString& cond, int mode);
// Ledger rows of sales (side 0, bill type XS, customers) or purchases (side 1, CS, suppliers)
// with the counterparty as KHGYS.
QString BuildLedgerByPartySQL(const QString& cond, int side);

// The ledger's figures per goods (HPID) and warehouse (CKID) of its rows under filter dated before
// `before`, those of `figures` among: how many (N), the stock before start (SLA, and JEA at cost,
// SL x CBDJ x Flag) and the receipts (SLB, JEB: Flag 1) and issues (SLC, JEC: Flag -1) from start
// on. Read from the server's sums per goods, warehouse and month (LedgerMonthSums) for whole months
// and from the ledger for the days of a month cut by start or before. A goods and warehouse with
// rows in the month of `before` but none before it may have a row of N 0. nullopt when the sums
// cannot stand for the ledger: filter names anything but goods (H), categories (L) and warehouses
// (C).
std::optional<QString> LedgerMonthSumsSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& before,
                                          const QStringList& figures);

// Per goods (and per warehouse): opening before start (SLA, JEA), receipts (SLB, JEB) and issues
// (SLC, JEC) from start to end, closing (SLD, JED); filter is the report's without dates. Every
// value is the ledger's cost (SL x CBDJ), as in 库存明细帐. Goods without opening, receipt and issue
// are left out. Read from the month sums where the filter and the captioned attributes allow.
QString BuildStockBalanceSQL(const ReportSqlEnv& env, const QString& filter, const QDate& start, const QDate& end,
                             bool perWarehouse);
// The value at cost (SL x CBDJ) of the ledger rows under cond, as one row and column: with cond
// bounding the dates at an end, the stock value 库存总帐 closes with there.
QString BuildStockValueSQL(const QString& cond);

}  // namespace qz::client

// Shared routines through which other windows reach documents: one statement on a dataset, the
// sale price of goods for a customer, a list of texts from a query, the list window of a document
// type and one document by its type name and ID (the drill-down of the reports).
//
// The windows are reached only by their form keys in the window registry. What the openers set on
// a window they did not build:
// - a document window (TfrmComDj): FOpenMode, FLinkOpened and ToolBar1;
// - a list window (TfrmComJbzl): FPendingOnly, then SetBillType with the row's code;
// - the stock count "TFrmpd": its invokable SetPdKind(QString) when it has one, else SetBillType;
// - the deposit view "TfrmYhckqkCk": the Qt property "FDepositID" (an integer), set before it shows.
// Any other window gets the same values as Qt properties of those names.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

namespace qz::client {

class ClientDataSet;

// Closes the dataset, runs sql on it; false when the server refused it (the error is logged, not
// shown).
bool ExecSQLText(ClientDataSet& dataSet, const QString& sql);
// The price of the goods for the customer by the customer's price level (0 when the price is
// empty or the goods unknown). Raises the server's error.
double GetSalePrice(qint64 goodsId, qint64 customerId);
// The first field of every row of sql, in row order; the list is cleared first. Raises the
// server's error (the list then stays empty).
void FillStringsFromSQL(QStringList& strings, const QString& sql);
// The same for lists that may stay empty (a combo's choices): false, and the list empty, when the
// rows cannot be read; nothing is raised.
bool TryFillStringsFromSQL(QStringList& strings, const QString& sql);
// The list window of a document type (a business-type text such as "采购收货"), modal, showing
// only the documents not yet audited to the last level.
void OpenBillList(const QString& typeName);
// One document by the type name and ID of a report row.
void OpenBillById(const QVariant& typeName, const QVariant& id);

// --- The tables behind them ---

// The list window of a type name: its form key and the code given to SetBillType (empty: none).
struct BillListRoute {
    const char* typeNames;  // comma-separated
    const char* formKey;
    const char* billType;
};
// Null for a name of no row.
const BillListRoute* FindBillListRoute(const QString& typeName);

// What opening one document of a type does.
enum class BillOpenKind {
    ReloadOnly,  // the header dataset is reloaded; no window
    View,        // the window read-only, its tool bar disabled, navigation off
    Edit,        // the window editable, navigation on
    StockCount,  // the stock count window with the kind of the type name, editable
    Deposit,     // the deposit view with the ID; no header dataset
    Nothing,     // the type names of stock changes: nothing happens
};

struct BillOpenRoute {
    const char* typeNames;      // comma-separated
    const char* headerDataSet;  // the data module's dataset reloaded with the one document
    const char* headerSelect;   // followed by the ID as text and the ending
    const char* ending;
    const char* formKey;
    BillOpenKind kind;
};
// Null for a name of no row.
const BillOpenRoute* FindBillOpenRoute(const QString& typeName);
// The header SELECT of the row for the document: the select, the ID, the ending (for stock counts
// the kind of the type name quoted before the ordering).
QString BillReloadSql(const BillOpenRoute& route, std::int64_t id, const QString& typeName);
// The BillType of stock counts named by the type name: "KCPD" for "盘亏盘盈" and "库存盘点",
// "KCTZ" for "库存调整".
QString StockCountKind(const QString& typeName);
// The column of HP that holds the price of a price level; empty for "最后销售价" (the customer's
// latest delivery price first).
QString SalePriceColumn(const QString& priceLevel);

}  // namespace qz::client

// Shared routines through which other windows reach documents: one statement on a dataset, the
// sale price of goods for a customer, a list of texts from a query, the list window of a document
// type and one document by its type name and ID (the drill-down of the reports).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qz::client {

class ClientDataSet;

// Closes the dataset, runs sql on it; false when the server refused it (the error is swallowed).
bool ExecSQLText(ClientDataSet& dataSet, const QString& sql);
// The price of the goods for the customer by the customer's price level.
double GetSalePrice(qint64 goodsId, qint64 customerId);
// The first field of every row of sql, in row order; the list is cleared first.
void FillStringsFromSQL(QStringList& strings, const QString& sql);
// The list window of a document type (a business-type text such as "采购收货"), modal, showing
// only the documents not yet audited to the last level.
void OpenBillList(const QString& typeName);
// One document by the type name and ID of a report row.
void OpenBillById(const QVariant& typeName, const QVariant& id);

}  // namespace qz::client

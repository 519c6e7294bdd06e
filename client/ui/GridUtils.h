// The grid and field routines of ComFun: finding a grid column, sorting a grid by a clicked
// title, adding fields to a dataset, and the money formats of price and amount fields.
#pragma once

#include <QString>

#include "client/dataset/Field.h"

namespace qz::client {

class ClientDataSet;
class DBGrid;
class DBGridColumn;

// The first column whose field name equals the name ignoring case; null for an empty (trimmed)
// name or no match.
DBGridColumn* FindGridColumn(DBGrid& grid, const QString& fieldName);

// A click on a title: a dataset sorted by index field names (any) is sorted descending on the
// column through the index "i" + field name; otherwise ascending by the field name. Repeated
// clicks alternate.
void SortGridByColumn(DBGridColumn& column);

// Unless the dataset has a field of that name: closes it and adds a field of the class and kind,
// labelled with its name; a lookup is added as a calculated text field instead.
void AddDataSetField(const QString& fieldName, ClientDataSet& dataSet, FieldClass fieldClass, FieldKind kind);

// Float fields whose names hold "DJ", "PRICE" or "JE" edit with "0.00" and show "￥,0.00".
void SetMoneyFieldFormats(ClientDataSet& dataSet);

}  // namespace qz::client

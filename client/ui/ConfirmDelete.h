// The delete of a list or picker row: asked, then sent to the server at once.
#pragma once

#include <QString>

class QWidget;

namespace qz::client {

class ClientDataSet;

// Asks "确定要删除此项资料吗?" and, on Yes, deletes the current row and applies it; a delete the
// server refuses brings the row back and raises. False when the user answered No.
bool ConfirmAndDeleteRecord(ClientDataSet& dataSet, const QString& caption, QWidget* owner);

}  // namespace qz::client

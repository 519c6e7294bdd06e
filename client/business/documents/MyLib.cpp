#include "client/business/documents/MyLib.h"

namespace qz::client {

bool ExecSQLText(ClientDataSet&, const QString&) { return false; }
double GetSalePrice(qint64, qint64) { return 0; }
void FillStringsFromSQL(QStringList& strings, const QString&) { strings.clear(); }
void OpenBillList(const QString&) {}
void OpenBillById(const QVariant&, const QVariant&) {}

}  // namespace qz::client

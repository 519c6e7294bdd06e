// The running balance of the item ledger (库存明细帐): read from the ledger's sums per goods before
// the period and its movements through the period once the report's rows are in, in one pass
// over the dates instead of a sum per movement.
#pragma once

#include <QDate>
#include <QString>

namespace qz::client {

class ClientDataSet;

// Puts into each movement row of report (opened from BuildStockLedgerReportSQL over start to end
// with filter) the balance of the ledger rows of its goods under filter up to its date, rows of
// one date together: SLD the quantity, JED the value at cost (0 when SLD is 0), DJD JED / SLD.
// The balance follows the report's filter (a warehouse picked, an employee), so that a movement
// row and the closing row of the same rows agree. A movement without goods gets none (Null).
// scratch, on the same account set, reads the sums. False, with the error in lastSqlError(), when
// they could not be read.
bool FillStockLedgerBalances(ClientDataSet& report, ClientDataSet& scratch, int dbType, const QString& filter, const QDate& start,
                             const QDate& end);

}  // namespace qz::client

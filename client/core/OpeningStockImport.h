// ImportOpeningStock: the opening quantities kept on the goods (hp.insl) become one opening stock
// document per warehouse (KCPDZB "期初导入", its lines KCPD and their stock-ledger rows, bill type
// KCPD, Flag +1), written by the server in one transaction at the company's full audit level
// (CompanyInfo.fAuditNum), so that no later audit can post it again.
// Goods without a warehouse (empty or 0) are booked on warehouse 1, in the same document as the
// goods of warehouse 1; the amount is the sum over exactly the rows of the document.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;

struct OpeningStockWarehouseResult {
    std::int64_t ckid = 0;
    QString djbh;
    int lines = 0;
    double je = 0;
    QString error;  // empty when the document was written
};

struct OpeningStockResult {
    QString error;  // the server's refusal or failure: nothing was written
    std::vector<OpeningStockWarehouseResult> warehouses;
    std::int64_t documents = 0;  // the documents written
    bool ok() const;
};

// The server writes every warehouse's document in one transaction on the date (the server's date,
// "YYYY-MM-DD"), and refuses while an earlier import's documents exist: importing twice would
// double every opening quantity. `query` is not used.
OpeningStockResult ImportOpeningStock(ClientDataSet& query, wire::RemoteConnection& connection, const QString& date);

// The message for a run with failures; empty when everything was written.
QString OpeningStockMessage(const OpeningStockResult& result);

}  // namespace qz::client

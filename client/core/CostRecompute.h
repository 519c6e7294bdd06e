// CostRecompute: 计算成本价格 asks the server to rewrite the requisitions' amounts from their lines.
// The first-in-first-out costs of issues are the server's: it sets them when a document is saved.
#pragma once

#include <QString>

#include <cstdint>

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;

struct RecomputeResult {
    bool ok = false;
    QString error;             // the server's message when the rewrite failed (nothing was written)
    std::int64_t changed = 0;  // requisitions whose amount changed
};

// 计算成本价格: the server rewrites every requisition header's amount from its lines (Σ quantity ×
// price) in one transaction. Typed prices, sales costs and the ledger stay as they are; the
// first-in-first-out costs of requisitions are set when each is saved.
RecomputeResult RecomputeCosts(ClientDataSet& query, wire::RemoteConnection& connection);

// The message for the result: "重新计算成本成功！", or the failure with the server's reason.
QString RecomputeMessage(const RecomputeResult& result);

}  // namespace qz::client

/*
 * Sends the recompute request to the server as one remote call and turns the outcome into a
 * RecomputeResult: the changed count on success, or the exception text with ok left false.
 */
#include "client/core/CostRecompute.h"

#include <QLoggingCategory>

#include <exception>

#include "common/RemoteConnection.h"

Q_LOGGING_CATEGORY(lcCost, "qz.client.cost")

namespace qz::client {

RecomputeResult RecomputeCosts(ClientDataSet&, wire::RemoteConnection& connection) {
    RecomputeResult result;
    try {
        // Any exception, remote or local, becomes the error. ok is set only after the call has
        // returned.
        result.changed = connection.call("UpdateRequisitionTotals", {}).result.asInteger();
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        qCWarning(lcCost).noquote() << "rewriting the requisition totals failed:" << result.error;
        return result;
    }
    result.ok = true;
    return result;
}

QString RecomputeMessage(const RecomputeResult& result) {
    if (result.ok) return QStringLiteral("重新计算成本成功！");
    return QStringLiteral("重新计算成本失败，没有写入任何数据：\n") + result.error;
}

}  // namespace qz::client

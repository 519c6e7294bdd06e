/*
 * Runs the opening-stock import as a single remote call, "ImportOpeningStock" with the date, and
 * turns its outcome into a result and a user message. `ImportOpeningStock` fills only `documents`
 * or `error`; it leaves `warehouses` empty.
 */
#include "client/core/OpeningStockImport.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>

#include "common/RemoteConnection.h"

Q_LOGGING_CATEGORY(lcOpeningStock, "qz.client.openingstock")

namespace qz::client {

bool OpeningStockResult::ok() const {
    if (!error.isEmpty()) return false;
    // A run counts as good only when neither the whole call nor any warehouse reports an error.
    return std::all_of(warehouses.begin(), warehouses.end(), [](const auto& w) { return w.error.isEmpty(); });
}

OpeningStockResult ImportOpeningStock(ClientDataSet&, wire::RemoteConnection& connection, const QString& date) {
    OpeningStockResult result;
    try {
        // The call's result is read as the count of documents written.
        result.documents = connection.call("ImportOpeningStock", {Value(date.toStdString())}).result.asInteger();
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        qCWarning(lcOpeningStock).noquote() << "the opening stock was not imported:" << result.error;
    }
    return result;
}

QString OpeningStockMessage(const OpeningStockResult& result) {
    if (result.ok()) return {};
    // A call-level error hides any warehouse errors.
    if (!result.error.isEmpty()) return QStringLiteral("期初库存导入失败：") + result.error;
    QString text = QStringLiteral("期初库存导入失败，以下仓库的期初单没有写入：");
    for (const auto& w : result.warehouses)
        if (!w.error.isEmpty()) text += QStringLiteral("\n仓库 %1：").arg(w.ckid) + w.error;
    return text;
}

}  // namespace qz::client

/*
 * Sales receipt window: a TfrmSettlement set up with SalesReceiptKind and an optional source, plus
 * a customer-card action reachable by Ctrl+K and from the options menu.
 */
#include "client/business/documents/Xssk.h"

#include <QAction>
#include <QMenu>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmXssk>(QStringLiteral("TfrmXssk"));
}

TfrmXssk::TfrmXssk(QWidget* parent, std::unique_ptr<SettlementSource> source)
    : TfrmSettlement(SalesReceiptKind(), parent, std::move(source)) {
    aKhXx = new QAction(QStringLiteral("客户资料(&K)"), this);
    aKhXx->setObjectName(QStringLiteral("aKhXx"));
    aKhXx->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    addAction(aKhXx);
    PopupOpt->addAction(aKhXx);
    connect(aKhXx, &QAction::triggered, this, [this] {
        if (!model() || model()->headerEmpty()) return;
        const Field* khid = model()->header().findField(QStringLiteral("KHID"));
        // The card opens only for a header with a non-zero KHID, keyed by the id as text.
        // Otherwise the action does nothing.
        if (khid && khid->asInteger() != 0) ShowModalWindowByKey(QStringLiteral("TfrmKhXx"), QString::number(khid->asInteger()));
    });
}

}  // namespace qz::client

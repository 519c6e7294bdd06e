/*
 * Registers TfrmQtsr by class name and builds it as a cash document of OtherIncomeKind, passing
 * any given cash source on.
 */
#include "client/business/documents/Qtsr.h"

#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmQtsr>(QStringLiteral("TfrmQtsr"));
}

TfrmQtsr::TfrmQtsr(QWidget* parent, std::unique_ptr<CashSource> source) : TfrmCashBill(OtherIncomeKind(), parent, std::move(source)) {}

}  // namespace qz::client

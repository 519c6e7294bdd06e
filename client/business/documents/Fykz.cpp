/*
 * Registers TfrmFykz by its class name during static initialization and builds it as a cash bill
 * of the expense kind, passing on any given source.
 */
#include "client/business/documents/Fykz.h"

#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmFykz>(QStringLiteral("TfrmFykz"));
}

TfrmFykz::TfrmFykz(QWidget* parent, std::unique_ptr<CashSource> source) : TfrmCashBill(ExpenseKind(), parent, std::move(source)) {}

}  // namespace qz::client

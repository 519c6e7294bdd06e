/*
 * Registers the other-income list TfrmArapQtsrWork by class name. It is a cash list of
 * OtherIncomeKind, and its documents open as TfrmQtsr windows.
 */
#include "client/business/documents/Qtsrzb.h"

#include "client/business/documents/Qtsr.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmArapQtsrWork>(QStringLiteral("TfrmArapQtsrWork"));
}

TfrmArapQtsrWork::TfrmArapQtsrWork(QWidget* parent) : TfrmCashBillList(OtherIncomeKind(), parent) {}

TfrmComDj* TfrmArapQtsrWork::CreateBillForm() { return new TfrmQtsr; }

}  // namespace qz::client

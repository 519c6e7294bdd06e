/*
 * Registers the expense list by class name and makes it a cash bill list of the expense kind,
 * whose documents open as new TfrmFykz windows.
 */
#include "client/business/documents/Fykzzb.h"

#include "client/business/documents/Fykz.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmArapFykzWork>(QStringLiteral("TfrmArapFykzWork"));
}

TfrmArapFykzWork::TfrmArapFykzWork(QWidget* parent) : TfrmCashBillList(ExpenseKind(), parent) {}

TfrmComDj* TfrmArapFykzWork::CreateBillForm() { return new TfrmFykz; }

}  // namespace qz::client

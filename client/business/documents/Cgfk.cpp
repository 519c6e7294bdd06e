/*
 * Builds the purchase payment window on the shared settlement form, with the purchase payment
 * kind, and registers it under its class name.
 */
#include "client/business/documents/Cgfk.h"

#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registers the window under its class name during static initialization; the bool exists only so
// the call runs.
const bool registered = WindowRegistry::add<TfrmCgfk>(QStringLiteral("TfrmCgfk"));
}

// A null source is passed on unchanged; what the settlement form does without one is decided
// there.
TfrmCgfk::TfrmCgfk(QWidget* parent, std::unique_ptr<SettlementSource> source)
    : TfrmSettlement(PurchasePaymentKind(), parent, std::move(source)) {}

}  // namespace qz::client

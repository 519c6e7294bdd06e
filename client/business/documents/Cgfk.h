// TfrmCgfk: the purchase payment (采购付款单): money paid to a supplier, spread over the supplier's
// open credit purchase receipts. Opened by the document helpers by type and ID.
#pragma once

#include "client/business/documents/SettlementForm.h"

namespace qz::client {

class TfrmCgfk : public TfrmSettlement {
    Q_OBJECT
public:
    explicit TfrmCgfk(QWidget* parent = nullptr, std::unique_ptr<SettlementSource> source = nullptr);
};

}  // namespace qz::client

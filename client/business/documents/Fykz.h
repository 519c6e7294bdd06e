// TfrmFykz: the 费用开支 (expense paid to a supplier) document, a cash document of the engine.
#pragma once

#include "client/business/documents/CashForm.h"

namespace qz::client {

class TfrmFykz : public TfrmCashBill {
    Q_OBJECT
public:
    explicit TfrmFykz(QWidget* parent = nullptr, std::unique_ptr<CashSource> source = nullptr);
};

}  // namespace qz::client

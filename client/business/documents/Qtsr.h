// TfrmQtsr: the 其它收入 (income from a customer) document, a cash document of the engine.
#pragma once

#include "client/business/documents/CashForm.h"

namespace qz::client {

class TfrmQtsr : public TfrmCashBill {
    Q_OBJECT
public:
    explicit TfrmQtsr(QWidget* parent = nullptr, std::unique_ptr<CashSource> source = nullptr);
};

}  // namespace qz::client

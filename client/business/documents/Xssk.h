// TfrmXssk: the sales receipt (销售收款单): money received from a customer, spread over the
// customer's open credit deliveries; the purchase payment's twin, with the customer card.
#pragma once

#include "client/business/documents/SettlementForm.h"

namespace qz::client {

class TfrmXssk : public TfrmSettlement {
    Q_OBJECT
public:
    explicit TfrmXssk(QWidget* parent = nullptr, std::unique_ptr<SettlementSource> source = nullptr);

    QAction* aKhXx;  // 客户资料(&K): the customer card of the header's KHID
};

}  // namespace qz::client

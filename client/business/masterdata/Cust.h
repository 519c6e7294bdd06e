// TfrmCust "客户资料": the customer list with its region tree and the editor TfrmCustomEdit. The
// walk-in customer (ID 1) cannot be deleted; in select mode the list hands back the customer's
// price level with its ID and name.
#pragma once

#include "client/business/masterdata/PartyList.h"

namespace qz::client {

class TfrmCust : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmCust(QWidget* parent = nullptr);

    void LoadEditForm(const QString& mode) override;
    void GetSearchModalValue() override;

    QString FSelPriceLevel;

protected:
    bool DeleteRefused(std::int64_t id) override;
};

}  // namespace qz::client

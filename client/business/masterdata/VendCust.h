// TfrmVendCust "供应商资料": the supplier list with its region tree and the editor
// TfrmVendCustEdit.
#pragma once

#include "client/business/masterdata/PartyList.h"

namespace qz::client {

class TfrmVendCust : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmVendCust(QWidget* parent = nullptr);

    void LoadEditForm(const QString& mode) override;
};

}  // namespace qz::client

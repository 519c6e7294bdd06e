// TfrmKhHelp "选择客户": the customer picker. Customers in use that have a region.
#pragma once

#include "client/business/masterdata/PartyHelp.h"

namespace qz::client {

class TfrmKhHelp : public TfrmPartyHelp {
    Q_OBJECT
public:
    explicit TfrmKhHelp(QWidget* parent = nullptr);

    void LoadEditForm(const QString& mode) override;
};

}  // namespace qz::client

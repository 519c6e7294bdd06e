// TfrmGysHelp "选择供应商": the supplier picker. Suppliers in use.
#pragma once

#include "client/business/masterdata/PartyHelp.h"

namespace qz::client {

class TfrmGysHelp : public TfrmPartyHelp {
    Q_OBJECT
public:
    explicit TfrmGysHelp(QWidget* parent = nullptr);

    QLineEdit* Edit7;  // the contact filter under its own name

    void LoadEditForm(const QString& mode) override;
};

}  // namespace qz::client

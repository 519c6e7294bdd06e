// TfrmCustomEdit: the customer editor over the list's dataset Kh: code, names, region, contacts,
// bank, credit limit, opening receivable and the not-in-use flag.
#pragma once

#include "client/business/masterdata/PartyEdit.h"

namespace qz::client {

class TfrmCustomEdit : public TfrmPartyEdit {
    Q_OBJECT
public:
    explicit TfrmCustomEdit(QWidget* parent = nullptr);

    QLineEdit *RzDBEdit_LXR, *RzDBEdit_DH, *RzDBEdit_CZ, *RzDBEdit_DZ, *RzDBEdit_YB, *RzDBEdit_WZ, *RzDBEdit_DY,
        *RzDBEdit_KHYH, *RzDBEdit_YHZH, *RzDBEdit_NSH, *RzDBEdit_XYED, *RzDBEdit_BZ, *RzDBEdit_QCJE;
};

}  // namespace qz::client

// TfrmVendCustEdit: the supplier editor over the list's dataset Gys: code, names, contacts,
// region, mnemonic, opening payable and the not-in-use flag, and a page with the bank. A second
// supplier of the same short name is refused.
#pragma once

#include "client/business/masterdata/PartyEdit.h"

namespace qz::client {

class TfrmVendCustEdit : public TfrmPartyEdit {
    Q_OBJECT
public:
    explicit TfrmVendCustEdit(QWidget* parent = nullptr);

    QLineEdit *RzDBEdit_LXR, *RzDBEdit_DH, *RzDBEdit_CZ, *RzDBEdit_DZ, *RzDBEdit_WZ, *RzDBEdit_DY, *RzDBEdit_YB,
        *DBEzjm, *RzDBEdit_QCJE;
    QWidget* TabSheet_YHXX;
    QLineEdit *RzDBEdit_KHYH, *RzDBEdit_YHZH, *RzDBEdit_NSH, *RzDBEdit_BZ;
};

}  // namespace qz::client

// TfrmZhEdit: the account editor over the list's dataset Zh: name (required, unique), kind
// (bank or cash; the bank and account number only for bank accounts) and opening balance. After a
// save the balance shown is refreshed from the one the database holds.
#pragma once

#include "client/ui/ComEdit.h"

class QLineEdit;

namespace qz::client {

class DBBoolRadioGroup;

class TfrmZhEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmZhEdit(QWidget* parent = nullptr);

    QLineEdit* DBEdit_MC;
    DBBoolRadioGroup* DBRadioGroup1;
    QLineEdit* DBEdit_KHYH;
    QLineEdit* DBEdit_YHZH;
    QLineEdit* DBEdit_QCJE;

    void FormShow() override;
    void SetDuplicateValue() override;
    void MyAfterApplyUpdates() override;
    // The bank edits follow the kind: enabled only for a bank account (item 0).
    void DBRadioGroup1Change();
};

}  // namespace qz::client

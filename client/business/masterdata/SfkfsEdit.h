// TfrmSfkfsEdit: the payment method editor: name (required, unique) and default account (a
// look-up over the accounts; the account's name follows the choice).
#pragma once

#include "client/ui/ComEdit.h"

class QLineEdit;
class QPushButton;

namespace qz::client {

class DBLookupComboBox;

class TfrmSfkfsEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmSfkfsEdit(QWidget* parent = nullptr);

    QLineEdit* DBEdit_MC;
    DBLookupComboBox* DBLookupComboBox_ZHID;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void FormShow() override;
    void SetDuplicateValue() override;
    void sDataChange(Field* field) override;
};

}  // namespace qz::client

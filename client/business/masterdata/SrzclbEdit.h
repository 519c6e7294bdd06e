// TfrmSrzclbEdit: the income and expense class editor: name (required, unique), kind (income or
// expense) and description; the code is numbered from the ID and not shown.
#pragma once

#include "client/ui/ComEdit.h"

class QLineEdit;

namespace qz::client {

class DBBoolRadioGroup;

class TfrmSrzclbEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmSrzclbEdit(QWidget* parent = nullptr);

    QLineEdit* DBEdit_BH;
    QLineEdit* DBEdit_MC;
    DBBoolRadioGroup* DBRadioGroup1;
    QLineEdit* DBEdit_BZ;

    void FormShow() override;
    void SetDuplicateValue() override;
};

}  // namespace qz::client

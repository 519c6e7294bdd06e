// TfrmUserGroupEdit "用户组别": the editor of one user group of Data.AppUserGroup: its name and
// its department (the root of the group's data scope), chosen among the departments in the
// user's scope.
#pragma once

#include "client/ui/ComEdit.h"

namespace qz::client {

class DBLookupComboBox;

class TfrmUserGroupEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmUserGroupEdit(QWidget* parent = nullptr);

    QLineEdit* RzDBEdit_Name;             // 用户组别
    DBLookupComboBox* RzDBLookupCombo_BM; // 所属部门

    void FormShow() override;
    void btnOk_NewClick() override;
    void SetDuplicateValue() override;
    void sDataChange(Field* field) override;
};

}  // namespace qz::client

// TfrmSysUserEdit: the editor of one user of Data.AppUser: login code, name, groups (picked from
// the user groups), employee, and for the administrator a password field that goes straight to
// the server's password method after the row is saved; it is never bound to the row, never
// shown filled and never part of the SQL. A new user made by the administrator must get a
// password; one made by another user administrator gets none and cannot log in until the
// administrator sets one.
#pragma once

#include "client/ui/ComEdit.h"

class QLabel;
class QLineEdit;

namespace qz::client {

class TfrmSysUserEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmSysUserEdit(QWidget* parent = nullptr);

    QLineEdit* RzDBEdit1;              // 用户名称
    QLineEdit* RzDBButtonEdit_Group;   // 用户组 (read-only; its hint holds the gID list)
    QLabel* lbl1;                      // 用户密码
    QLineEdit* RzDBEdit2;              // the new password, administrator only
    QLineEdit* RzDBButtonEdit_YG;      // 对应员工

    void FormShow() override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;
    void dsBeforePost(ClientDataSet& dataSet) override;
    void btnInsert_NewClick() override;
    // An employee's name cleared clears the employee; a password typed alone for a stored user is
    // set without saving the row.
    bool SaveRecord() override;
    void SetDuplicateValue() override;
    void MyAfterApplyUpdates() override;
    void RzDBButtonEdit_GroupButtonClick(QLineEdit* edit);

    bool PasswordShown() const;

protected:
    void RecordMoved() override { takeGroupHint(); }

private:
    void takeGroupHint();
    QString newPassword_;  // between the post and the save of the password only
    bool postingNew_ = false;
};

}  // namespace qz::client

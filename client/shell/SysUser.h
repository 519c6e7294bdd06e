// TfrmSysUser "用户管理": the users of the account set (Data.AppUser) with their groups and
// employees, the editor TfrmSysUserEdit, and the administrator's row that no one changes or
// deletes here. Only the administrator sees the password column, and it shows whether a user
// has a password, never a password.
#pragma once

#include <QSet>

#include <memory>

#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmSysUser : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmSysUser(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void OpenDataSet() override;
    void LoadEditForm(const QString& mode) override;
    void aModifyExecute() override;
    void DBGrid1DblClick() override;
    void aDelExecute() override;

    // Whether the current row is the administrator's (any letter case); tells the user so.
    bool RefusedForAdministrator(const QString& message);
    // Reads again which users have a password (the administrator only).
    void RefreshPasswordStates();

private:
    // Shared with the column's text handler, which may outlive the window on the shared dataset.
    std::shared_ptr<QSet<QString>> withPassword_ = std::make_shared<QSet<QString>>();
};

}  // namespace qz::client

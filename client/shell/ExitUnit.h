// TFrmExit "退出选项": the exit dialog of the main window for a user who may back up. Its
// FExitFlag (1 leave, 0 stay) is what the main window reads after it closed; the property of the
// same name carries it across the window manager.
#pragma once

#include <QString>

#include "client/ui/FrmRoot.h"

class QPushButton;

namespace qz::client {

class TData;

class TFrmExit : public TFrmRoot {
    Q_OBJECT
public:
    // accountNo: the current account set (CurAccountNo), passed to the backup.
    TFrmExit(TData& data, QString accountNo, QWidget* parent = nullptr);

    QPushButton* btnBackup;  // 备份退出
    QPushButton* btnOK;      // 直接退出
    QPushButton* btnCancel;  // 取消退出

    int FExitFlag = 0;

    void FormCreate() override { setExitFlag(0); }
    // Backs up through the server. Only a backup the server reports written closes the dialog
    // with FExitFlag 1; a failed one keeps the dialog open with the reason.
    bool btnBackupClick();
    void btnOKClick();
    void btnCancelClick();

private:
    void setExitFlag(int flag);

    TData& data_;
    QString accountNo_;
};

}  // namespace qz::client

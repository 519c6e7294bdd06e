// TfrmSysPassword "更改密码": the logged-in user changes his own password. The old password is
// checked by the server (SetPassword), not against a copy kept on the client; nothing typed is
// kept once the dialog closes.
#pragma once

#include <QString>

#include "client/ui/FrmRoot.h"

class QLineEdit;
class QPushButton;

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class TfrmSysPassword : public TFrmRoot {
    Q_OBJECT
public:
    // The user of Global's rights object over Data's connection.
    explicit TfrmSysPassword(QWidget* parent = nullptr);
    TfrmSysPassword(wire::RemoteConnection& connection, QString userCode, QWidget* parent = nullptr);

    QLineEdit* Edit1;  // 原 密 码:
    QLineEdit* Edit2;  // 新 密 码:
    QLineEdit* Edit3;  // 核对密码:
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnOkClick();
    void btnCancelClick() { Close(); }
    void FormClose(CloseAction& action) override;

private:
    void build();

    wire::RemoteConnection* connection_ = nullptr;
    QString userCode_;
};

}  // namespace qz::client

// TfrmLogin: "用户登录", the last start-up dialog. Its creation has the server object open the chosen
// account set (ConnectAct); the user picks a code from Data.AppUser and types the password, which
// the server checks (Login). A login fills the logged-in user of the rights object and the globals
// of the main window's unit (CurUserID and the others), and loads the company settings; no
// password is kept anywhere on the client.
// TLoginFlow is the window's logic without the window.
#pragma once

#include <QString>

#include <functional>

#include "client/ui/FrmRoot.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::client {

class TData;
class TNetCardInfo;
class TSystemFunctionRight;

enum class LoginCheck { Accepted, UnknownUser, WrongPassword };

class TLoginFlow {
public:
    TLoginFlow(TNetCardInfo& context, TData& data, TSystemFunctionRight& right);

    // Opens the product's web address on the first start; the default hands it to the desktop.
    std::function<void(const QString& url)> openWebAddress;

    // Creation: (database type 1: ConnectServer first) ConnectAct with the chosen set, then
    // Data.AppUser opens. False when the server refused the set or an error was shown.
    bool Connect();
    // Showing: the folders System (its absence means the first start: the web address opens
    // once) and Reports; answers the user code to propose: the remembered one, else "SYS".
    QString PrepareShow();
    // A user code was remembered from the last login (PrepareShow read it).
    bool UserRemembered() const { return userRemembered_; }
    // OK: the code must be in the user list (any letter case), the server must accept the
    // password; then the user and the company settings are loaded.
    LoginCheck Check(const QString& code, const QString& password);
    // Closing, whatever the answer: the combo's text is remembered, Data.AppUser closes.
    void Close(const QString& code);

private:
    void Fill();

    TNetCardInfo& context_;
    TData& data_;
    TSystemFunctionRight& right_;
    bool userRemembered_ = false;
};

class TfrmLogin : public TFrmRoot {
    Q_OBJECT
public:
    TfrmLogin(TNetCardInfo& context, TData& data, TSystemFunctionRight& right, QWidget* parent = nullptr);

    QLabel* Label1;  // 用户代码:
    QLabel* Label2;  // 登录密码:
    QLabel* Label3;  // 初始密码为空
    QLabel* Label4;  // 直接确定即可
    QComboBox* cbCode;
    QLineEdit* edtPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    TLoginFlow& Flow() { return flow_; }
    // Set by a creation that connected; start-up shows the window only then.
    bool Ready() const { return ready_; }

    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void btnOkClick();

private:
    void FillUserList();

    TNetCardInfo& context_;
    TData& data_;
    TLoginFlow flow_;
    bool ready_ = false;
};

}  // namespace qz::client

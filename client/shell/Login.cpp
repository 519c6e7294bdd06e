/*
 * Drives the login from start-up to close. TLoginFlow holds the steps: Connect runs at window
 * creation, PrepareShow when the window is shown, Check on OK, and Close when the window closes.
 * TfrmLogin wires those steps to its widgets and keeps Connect's result in ready_ to gate the
 * inputs. The steps share the AppUser dataset: Connect opens it, FillUserList, Check and Fill read
 * it, and Close closes it. The remembered user code is kept under key "user" of section "login" in
 * the system configuration file.
 */
#include "client/shell/Login.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/core/SystemFunctionRightUnit.h"
#include "client/shell/Main.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/SeverAdress.h"
#include "common/IniFile.h"

namespace qz::client {

namespace {

// Exception texts are read as UTF-8.
QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Connect, Check, Fill and Close all use this one dataset, so the row that Check locates is the
// row that Fill reads.
ClientDataSet& appUser(TData& data) { return data.dataSet(QStringLiteral("AppUser")); }

QString field(ClientDataSet& ds, const char* name) { return ds.fieldByName(QString::fromLatin1(name)).asString(); }

// The box has no parent window.
void loginMessage(const char* text) {
    ShowMessageBox({QString::fromUtf8(text), QStringLiteral("系统登录"), MsgButtons::Ok, MsgIcon::Error, nullptr});
}

}  // namespace

// --- TLoginFlow ---

TLoginFlow::TLoginFlow(TNetCardInfo& context, TData& data, TSystemFunctionRight& right)
    : context_(context), data_(data), right_(right) {
    // An empty address is ignored; fromUserInput also accepts an address that has no scheme.
    openWebAddress = [](const QString& url) {
        if (!url.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(url));
    };
}

bool TLoginFlow::Connect() {
    // Only the kSqlServerDb type connects to the server first; if that fails, this method shows
    // nothing and answers false.
    if (context_.DataBaseType == kSqlServerDb && !ConnectServer(&data_.cn, context_.SysConfigFile())) return false;
    try {
        // The arguments are the database type, an empty value, the chosen account number, and two
        // more empty values.
        const Value result = data_.cn
                                 .call("ConnectAct", {Value(context_.DataBaseType), Value(""),
                                                      Value(context_.CurAccountNo.toStdString()), Value(""), Value("")})
                                 .result;
        // Only 0 counts as success; any other answer returns false without a message and leaves
        // AppUser closed.
        if (result.asInteger() != 0) return false;
        appUser(data_).open();
        return true;
    } catch (const std::exception& e) {
        showMessage(errorText(e));
        return false;
    }
}

QString TLoginFlow::PrepareShow() {
    namespace fs = std::filesystem;
    // A missing System folder marks the first start. The address opens before the folder is
    // created, so later starts skip it. A filesystem error throws, and FormShow catches and shows
    // it.
    const fs::path system = context_.HomeDir() / "System";
    if (!fs::exists(system)) {
        openWebAddress(context_.VersionInfo.WebAddress);
        fs::create_directories(system);
    }
    const fs::path reports = context_.HomeDir() / "Reports";
    if (!fs::exists(reports)) fs::create_directories(reports);
    // A missing key reads as "", which proposes "SYS" and leaves userRemembered_ false.
    const QString user = QString::fromStdString(IniFile(context_.SysConfigFile()).readString("login", "user", ""));
    userRemembered_ = !user.isEmpty();
    return user.isEmpty() ? QStringLiteral("SYS") : user;
}

LoginCheck TLoginFlow::Check(const QString& code, const QString& password) {
    ClientDataSet& users = appUser(data_);
    LocateOptions ignoreCase;
    ignoreCase.caseInsensitive = true;
    // An inactive dataset (Connect failed) also gives UnknownUser. A successful locate moves the
    // current row to the user.
    if (!users.active() || !users.locate(QStringLiteral("uCode"), {Value(code.toStdString())}, ignoreCase))
        return LoginCheck::UnknownUser;
    // The stored code is sent, not the typed one: typing "sys" that locates "SYS" logs in as
    // "SYS".
    const std::string storedCode = field(users, "uCode").toStdString();
    // Exceptions from the call pass through to btnOkClick, which shows them.
    const std::int64_t id = data_.cn.call("Login", {Value(storedCode), Value(password.toStdString())}).result.asInteger();
    // Only a positive id is accepted; 0 and negative answers both mean a wrong password.
    if (id <= 0) return LoginCheck::WrongPassword;
    Fill();
    return LoginCheck::Accepted;
}

// The user comes from the located AppUser row; the password is nowhere.
void TLoginFlow::Fill() {
    ClientDataSet& users = appUser(data_);
    // The company settings come from the "Tmp" dataset.
    right_.LoadCompanyInfo(data_.dataSet(QStringLiteral("Tmp")));
    right_.UserID = field(users, "ID");
    right_.UserCode = field(users, "uCode");
    right_.UserName = field(users, "uName");
    right_.SetGroupIDs(field(users, "gID"));
    right_.EmployeeID = field(users, "YGID");
    right_.EmployeeName = field(users, "aYGMC");
    // The same ID field is read twice, once as text for the rights object and once as an integer
    // for CurUserID.
    CurUserID = users.fieldByName(QStringLiteral("ID")).asInteger();
    CurUserCode = right_.UserCode;
    CurUserName = right_.UserName;
    CurUserGroup = right_.GroupIDs;
}

void TLoginFlow::Close(const QString& code) {
    // The combo text is written whatever it holds, including an empty code or one that failed to
    // log in.
    IniFile(context_.SysConfigFile()).writeString("login", "user", code.toStdString());
    appUser(data_).close();
}

// --- TfrmLogin ---

TfrmLogin::TfrmLogin(TNetCardInfo& context, TData& data, TSystemFunctionRight& right, QWidget* parent)
    : TFrmRoot(parent), context_(context), data_(data), flow_(context, data, right) {
    setObjectName(QStringLiteral("frmLogin"));
    SetCaption(QStringLiteral("用户登录"));
    // The title bar has no system buttons, so the window can be closed only through the dialog's
    // own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetPosition(FormPosition::ScreenCenter);

    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", "用户代码:");
    Label2 = label("Label2", "登录密码:");
    Label3 = label("Label3", "初始密码为空");
    Label4 = label("Label4", "直接确定即可");
    for (QLabel* red : {Label3, Label4}) {
        QPalette p = red->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        red->setPalette(p);
    }

    cbCode = new QComboBox(this);
    cbCode->setObjectName(QStringLiteral("cbCode"));
    cbCode->setEditable(true);
    // Typed codes are never added to the list.
    cbCode->setInsertPolicy(QComboBox::NoInsert);
    cbCode->setMinimumWidth(150);
    // The popup is a two-column table of code and name; model column 0 makes the edit text the
    // code alone.
    auto* model = new QStandardItemModel(0, 2, cbCode);
    model->setHorizontalHeaderLabels({QStringLiteral("用户代码"), QStringLiteral("用户名称")});
    auto* view = new QTableView(cbCode);
    view->setObjectName(QStringLiteral("cbCodeList"));
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    cbCode->setModel(model);
    cbCode->setView(view);
    cbCode->setModelColumn(0);

    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    Label1->setBuddy(cbCode);
    Label2->setBuddy(edtPassword);

    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Neither button becomes the default just by taking the focus.
    for (QPushButton* b : {btnOk, btnCancel}) b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbCode, 0, 1);
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edtPassword, 1, 1);
    grid->addWidget(Label4, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setTabOrder(cbCode, edtPassword);
    setTabOrder(edtPassword, btnOk);
    setTabOrder(btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TfrmLogin::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK stays disabled while the account set is not connected or the code is empty.
    connect(cbCode, &QComboBox::editTextChanged, this,
            [this](const QString& text) { btnOk->setEnabled(ready_ && !text.isEmpty()); });
}

void TfrmLogin::FormCreate() {
    // Only the kSqlServerDb type puts the version in the caption.
    if (context_.DataBaseType == kSqlServerDb) SetCaption(context_.VersionInfo.TitleWithVersion());
    // When the connection fails, only Cancel stays usable.
    ready_ = flow_.Connect();
    if (!ready_) {
        cbCode->setEnabled(false);
        edtPassword->setEnabled(false);
        btnOk->setEnabled(false);
    }
}

void TfrmLogin::FillUserList() {
    // The model is the QStandardItemModel set in the constructor.
    auto* model = static_cast<QStandardItemModel*>(cbCode->model());
    // The list is emptied first, so showing the window again does not repeat rows.
    model->removeRows(0, model->rowCount());
    ClientDataSet& users = data_.dataSet(QStringLiteral("AppUser"));
    // An AppUser left closed by a failed Connect gives an empty list.
    if (!users.active()) return;
    const Field& code = users.fieldByName(QStringLiteral("uCode"));
    const Field& name = users.fieldByName(QStringLiteral("uName"));
    // All rows are fetched before visibleRowCount is read, so every user is listed.
    users.fetchAll();
    for (int row = 0; row < users.visibleRowCount(); ++row)
        model->appendRow({new QStandardItem(users.textAt(row, code.index())),
                          new QStandardItem(users.textAt(row, name.index()))});
}

void TfrmLogin::FormShow() {
    TFrmRoot::FormShow();
    try {
        FillUserList();
        cbCode->setEditText(flow_.PrepareShow());
    } catch (const std::exception& e) {
        showMessage(errorText(e));
    }
    // The button is re-evaluated here too, so its state is right even when FillUserList or
    // PrepareShow threw and the edit text did not change.
    btnOk->setEnabled(ready_ && !cbCode->currentText().isEmpty());
    // With the code remembered the password is what is typed first: it goes into the hidden field,
    // never into the code in clear.
    if (flow_.UserRemembered() && !cbCode->currentText().isEmpty()) edtPassword->setFocus(Qt::OtherFocusReason);
    else cbCode->setFocus(Qt::OtherFocusReason);
}

void TfrmLogin::btnOkClick() {
    LoginCheck check;
    try {
        // A failed server call shows its text and keeps the dialog open with its fields unchanged.
        check = flow_.Check(cbCode->currentText(), edtPassword->text());
    } catch (const std::exception& e) {
        showMessage(errorText(e));
        return;
    }
    switch (check) {
    case LoginCheck::UnknownUser:
        loginMessage("无效的用户代码,请重新输入!");
        cbCode->setFocus(Qt::OtherFocusReason);
        return;
    case LoginCheck::WrongPassword:
        loginMessage("无效的密码, 请重新输入!");
        edtPassword->setFocus(Qt::OtherFocusReason);
        return;
    case LoginCheck::Accepted: break;
    }
    // The typed password is cleared before the dialog is accepted.
    edtPassword->clear();
    accept();
}

// Not freed on closing: start-up frees the window.
void TfrmLogin::FormClose(CloseAction& action) {
    action = CloseAction::caHide;
    try {
        // A failure to remember the code or close AppUser is shown, but the window still hides.
        flow_.Close(cbCode->currentText());
    } catch (const std::exception& e) {
        showMessage(errorText(e));
    }
}

}  // namespace qz::client

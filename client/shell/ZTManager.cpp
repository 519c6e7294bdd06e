/*
 * Manages account sets through TAccountSetManager, which holds the account list on Data.cn and
 * runs create, delete and rename. Each action asks for its values through a replaceable function
 * member, by default a modal dialog owned by owner. It then calls the server or applies the edit,
 * shows any error with showMessage and answers false. After a create or a delete, Reopen reads the
 * list again and places the cursor. TfrmZTManager shows the list in a grid with a popup menu whose
 * three actions call the manager.
 */
#include "client/shell/ZTManager.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "client/core/ComFun.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/shell/DeleteZTPassword.h"
#include "client/shell/EditZTUnit.h"
#include "client/shell/NetCardInfo.h"

namespace qz::client {

namespace {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Value takes std::string, so every QString argument goes through this.
std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

TAccountSetManager::TAccountSetManager(TNetCardInfo& context, TData& data)
    : cdsAccounts(QStringLiteral("cdsAccounts")), context_(context), data_(data) {
    cdsAccounts.setConnection(&data_.cn);
    cdsAccounts.providerName = QStringLiteral("dspAccounts");
    // The ask functions read owner when they run, not when they are made, so the window's later
    // assignment of owner takes effect. Each answers false on cancel and leaves its argument
    // unchanged.
    askNewAccountSet = [this](NewAccountSet& values) {
        TNewZTFrm dialog(owner);
        dialog.SetValues(values);
        if (ExecModal(dialog) != QDialog::Accepted) return false;
        values = dialog.Values();
        return true;
    };
    askAccountName = [this](QString& name) {
        TEditZTFrm dialog(owner);
        dialog.DBEdit1->setText(name);
        if (ExecModal(dialog) != QDialog::Accepted) return false;
        name = dialog.DBEdit1->text();
        return true;
    };
    askSysPassword = [this](const QString& accountName, QString& password) {
        TDeleteZTPasswordFrm dialog(accountName, owner);
        if (ExecModal(dialog) != QDialog::Accepted) return false;
        password = dialog.Edit1->text();
        return true;
    };
}

bool TAccountSetManager::Open() {
    try {
        // Closing first makes Open read the list again even when it is already active.
        cdsAccounts.close();
        cdsAccounts.open();
        cdsAccounts.first();
        return true;
    } catch (const std::exception& e) {
        showMessage(errorText(e));
        return false;
    }
}

// The list read again, standing on the set of that number, else near the row it stood on.
void TAccountSetManager::Reopen(const QString& accountNo, int recNo) {
    cdsAccounts.close();
    cdsAccounts.open();
    // The set's number wins: after creating "005" the cursor stands on it, whatever row it stood
    // on before.
    if (!accountNo.isEmpty() && cdsAccounts.locate(QStringLiteral("AccountNo"), {Value(text(accountNo))})) return;
    const int count = cdsAccounts.recordCount();
    // The fallback clamps the old row into the new range: deleting row 5 of 5 leaves 4 rows and
    // the cursor on 4, and a recNo of 0 becomes 1.
    if (count > 0) cdsAccounts.setRecNo(std::clamp(recNo, 1, count));
}

bool TAccountSetManager::New() {
    // A session the server refuses is told so before the form is filled.
    try {
        // An empty text means the session may manage sets; any other text is shown as it stands
        // and stops New.
        const QString refusal = QString::fromStdString(data_.cn.call("AccountSetManagementRefusal", {}).result.asText());
        if (!refusal.isEmpty()) {
            showMessage(refusal);
            return false;
        }
    } catch (const std::exception& e) {
        showMessage(errorText(e));
        return false;
    }
    NewAccountSet values;
    if (!askNewAccountSet(values)) return false;
    try {
        data_.cn.call("CreateAccountSet",
                      {Value(text(values.AccountNo)), Value(text(values.AccountName)), Value(text(values.CompanyName)),
                       Value(values.Engine)});
    } catch (const std::exception& e) {
        showMessage(errorText(e));
        return false;
    }
    // A failed re-read is only shown; the set was created, so New still answers true.
    try {
        // Row 1 stands in when the list was not open.
        Reopen(values.AccountNo, cdsAccounts.active() ? cdsAccounts.recNo() : 1);
    } catch (const std::exception& e) {
        showMessage(errorText(e));
    }
    return true;
}

bool TAccountSetManager::Delete() {
    if (!cdsAccounts.active() || cdsAccounts.isEmpty()) return false;
    const QString no = cdsAccounts.fieldByName(QStringLiteral("AccountNo")).asString();
    const QString name = cdsAccounts.fieldByName(QStringLiteral("AccountName")).asString();
    // The set this session works in cannot be deleted; this is checked before the question and the
    // password.
    if (no == context_.CurAccountNo) {
        ShowMessageBox({QStringLiteral("删除帐套出错，帐套正在使用！"), QStringLiteral("错误"), MsgButtons::Ok,
                        MsgIcon::Error, owner});
        return false;
    }
    const MsgAnswer answer =
        ShowMessageBox({QStringLiteral("真的要删除<") + name + QStringLiteral(">帐套吗？"), QStringLiteral("提醒"),
                        MsgButtons::OkCancel, MsgIcon::Question, owner});
    if (answer != MsgAnswer::Ok) return false;
    QString password;
    // The password goes to the server along with the number, and the server's answer decides the
    // deletion.
    if (!askSysPassword(name, password)) return false;
    // The row is taken before the call so Reopen can stand near the deleted set.
    const int recNo = cdsAccounts.recNo();
    try {
        data_.cn.call("DeleteAccountSet", {Value(text(no)), Value(text(password))});
    } catch (const std::exception& e) {
        showMessage(errorText(e));
        return false;
    }
    try {
        // With no number to find, Reopen falls back to the clamped row.
        Reopen({}, recNo);
    } catch (const std::exception& e) {
        showMessage(errorText(e));
    }
    return true;
}

bool TAccountSetManager::Modify() {
    if (!cdsAccounts.active() || cdsAccounts.isEmpty()) return false;
    QString name = cdsAccounts.fieldByName(QStringLiteral("AccountName")).asString();
    if (!askAccountName(name)) return false;
    try {
        cdsAccounts.edit();
        cdsAccounts.fieldByName(QStringLiteral("AccountName")).setAsString(name);
        cdsAccounts.post();
        // The posted rename is sent to the server straight away.
        cdsAccounts.applyUpdates(-1);
        return true;
    } catch (const std::exception& e) {
        // On failure an edit still open is cancelled, and then the posted but unsent change is
        // dropped, so the grid shows the old name again.
        if (cdsAccounts.state() != DataSetState::Browse && cdsAccounts.active()) cdsAccounts.cancel();
        cdsAccounts.cancelUpdates();
        showMessage(errorText(e));
        return false;
    }
}

// --- TfrmZTManager ---

TfrmZTManager::TfrmZTManager(TNetCardInfo& context, TData& data, QWidget* parent)
    : TFrmRoot(parent), manager_(context, data) {
    setObjectName(QStringLiteral("frmZTManager"));
    SetCaption(QStringLiteral("帐套管理"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetPosition(FormPosition::ScreenCenter);
    resize(420, 320);
    // This window owns the manager's dialogs and message boxes.
    manager_.owner = this;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char* name, const char* caption) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MenuNew = action("MenuNew", "新建帐套...");
    MenuDelete = action("MenuDelete", "删除帐套....");
    MenuModify = action("MenuModify", "修改帐套名称....");

    ToolButton1 = new QToolButton(this);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("帐套管理"));
    ToolButton1->setMenu(PopupMenu1);
    // InstantPopup opens the menu on the press itself, with no separate arrow.
    ToolButton1->setPopupMode(QToolButton::InstantPopup);
    ToolButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setDataSet(&manager_.cdsAccounts);
    DBGrid1->addColumn(QStringLiteral("AccountNo"), QStringLiteral("帐套编码"), 100);
    DBGrid1->addColumn(QStringLiteral("AccountName"), QStringLiteral("帐套名称"), 200);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });

    btnOk = new QPushButton(QStringLiteral("关闭(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(ToolButton1);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1);
    layout->addLayout(bottom);

    // The results are ignored; the manager itself shows every failure.
    connect(MenuNew, &QAction::triggered, this, [this] { manager_.New(); });
    connect(MenuDelete, &QAction::triggered, this, [this] { manager_.Delete(); });
    connect(MenuModify, &QAction::triggered, this, [this] { manager_.Modify(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { Close(); });
}

void TfrmZTManager::FormShow() {
    TFrmRoot::FormShow();
    // Open has already shown any error, and the grid gets focus only when there are rows.
    if (manager_.Open() && !manager_.cdsAccounts.isEmpty()) DBGrid1->setFocus(Qt::OtherFocusReason);
}

}  // namespace qz::client

/*
 * Lets the user choose an account set at start-up. TAccountSetChoice owns the account list and
 * does the connecting, the positioning on the remembered set and the confirming; TfrmZTLogin shows
 * the list in a grid and forwards its buttons. The order is fixed: FormCreate connects and enables
 * OK only on success, FormShow positions and focuses, and OK runs the update check, stores the
 * chosen set and accepts. The update check lives in one process-wide slot that answers "no update"
 * until another check is plugged in.
 */
#include "client/shell/ZTLogin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "client/ui/DBGrid.h"
#include "client/core/Dm.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/SeverAdress.h"
#include "common/IniFile.h"

namespace qz::client {

namespace {

// The default check: it never starts an update.
bool noNewVersion(QWidget*) { return false; }

NewVersionCheck& newVersionCheck() {
    // A function-local static, created on first use and shared by every caller.
    static NewVersionCheck check = noNewVersion;
    return check;
}

QString fieldText(ClientDataSet& ds, const char* name) {
    // An inactive or empty list yields an empty text instead of reading a field.
    if (!ds.active() || ds.isEmpty()) return {};
    return ds.fieldByName(QString::fromLatin1(name)).asString();
}

}  // namespace

NewVersionCheck SetNewVersionCheck(NewVersionCheck check) {
    // The current check is moved out first, so the caller gets it back to restore later.
    NewVersionCheck previous = std::move(newVersionCheck());
    // An empty function is replaced by the default, so RunNewVersionCheck never calls an empty
    // std::function, which would throw bad_function_call.
    newVersionCheck() = check ? std::move(check) : NewVersionCheck(noNewVersion);
    return previous;
}

bool RunNewVersionCheck(QWidget* owner) { return newVersionCheck()(owner); }

// --- TAccountSetChoice ---

TAccountSetChoice::TAccountSetChoice(TNetCardInfo& context, TData& data)
    : cdsAccounts(QStringLiteral("cdsAccounts")), context_(context), data_(data) {
    cdsAccounts.setConnection(&data_.cn);
    cdsAccounts.providerName = QStringLiteral("dspAccounts");
}

bool TAccountSetChoice::Connect() {
    if (!ConnectServer(&data_.cn, context_.SysConfigFile())) return false;
    try {
        cdsAccounts.open();
    } catch (const std::exception& e) {
        // The error is shown here, so the caller only sees false.
        showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TAccountSetChoice::GoToRemembered() {
    if (!cdsAccounts.active() || cdsAccounts.isEmpty()) return;
    const QString code =
        QString::fromStdString(IniFile(context_.SysConfigFile()).readString("login", "ztcode", ""));
    // The cursor goes to the first row before locate, so a remembered code with no match leaves it
    // there.
    cdsAccounts.first();
    if (!code.isEmpty()) cdsAccounts.locate(QStringLiteral("AccountNo"), {Value(code.toStdString())});
}

bool TAccountSetChoice::Confirm(QWidget* owner) {
    // The check runs before anything is stored; if it raises, neither the context nor
    // SysConfig.ini changes.
    const bool updateStarted = RunNewVersionCheck(owner);
    context_.CurAccountNo = fieldText(cdsAccounts, "AccountNo");
    context_.CurAccountName = fieldText(cdsAccounts, "AccountName");
    // Written even when an update started; an empty list writes an empty ztcode.
    IniFile(context_.SysConfigFile()).writeString("login", "ztcode", context_.CurAccountNo.toStdString());
    return updateStarted;
}

// --- TfrmZTLogin ---

TfrmZTLogin::TfrmZTLogin(TNetCardInfo& context, TData& data, QWidget* parent)
    : TFrmRoot(parent), choice_(context, data) {
    setObjectName(QStringLiteral("frmZTLogin"));
    SetCaption(context.VersionInfo.TitleWithVersion());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetPosition(FormPosition::ScreenCenter);
    resize(360, 280);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(false);  // Tab (and so Enter) leaves the grid
    DBGrid1->setDataSet(&choice_.cdsAccounts);
    DBGrid1->addColumn(QStringLiteral("AccountNo"), QStringLiteral("帐套编码"), 100);
    DBGrid1->addColumn(QStringLiteral("AccountName"), QStringLiteral("帐套名称"), 200);

    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Neither button becomes the default button when focused, so Enter is not tied to OK or
    // Cancel.
    for (QPushButton* b : {btnOk, btnCancel}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TfrmZTLogin::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click confirms only while OK is enabled, that is after a successful connect.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (btnOk->isEnabled()) btnOkClick();
    });
}

void TfrmZTLogin::FormCreate() {
    // Ready() later answers this same flag.
    ready_ = choice_.Connect();
    btnOk->setEnabled(ready_);
}

void TfrmZTLogin::FormShow() {
    TFrmRoot::FormShow();
    choice_.GoToRemembered();
    // Focus moves to the grid only when there are rows to choose from.
    if (choice_.cdsAccounts.active() && !choice_.cdsAccounts.isEmpty()) DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfrmZTLogin::btnOkClick() {
    try {
        // If Confirm raises, updateStarted_ keeps its earlier value and the window stays open.
        updateStarted_ = choice_.Confirm(this);
    } catch (const std::exception& e) {
        // A failed update check (or an unwritable SysConfig.ini) stops the confirmation.
        showMessage(QString::fromUtf8(e.what()));
        return;
    }
    // Accepted even when an update started; the caller tells the two apart through
    // UpdateStarted().
    accept();
}

}  // namespace qz::client

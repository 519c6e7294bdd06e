/*
 * Implements the modal change-password dialog: three password edits and OK/Cancel buttons. The
 * connection and user code come either from the globals Data and Global or from the caller. OK
 * passes the three texts to ChangeOwnPassword, shows the resulting message and closes only on
 * success. Closing clears the edits and hides the dialog rather than freeing it.
 */
#include "client/shell/SysPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/shell/UserPasswords.h"
#include "client/ui/Icons.h"
#include "client/ui/PasswordEdit.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

const QString kCaption = QStringLiteral("更改密码");

}  // namespace

TfrmSysPassword::TfrmSysPassword(QWidget* parent) : TFrmRoot(parent) {
    // Either global may be null. The dialog is still built, and OK then does nothing.
    if (Data) connection_ = &Data->cn;
    if (Global) userCode_ = Global->Right.UserCode;
    build();
}

TfrmSysPassword::TfrmSysPassword(wire::RemoteConnection& connection, QString userCode, QWidget* parent)
    : TFrmRoot(parent), connection_(&connection), userCode_(std::move(userCode)) {
    build();
}

void TfrmSysPassword::build() {
    setObjectName(QStringLiteral("frmSysPassword"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetPosition(FormPosition::ScreenCenter);
    SetKeyPreview(true);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    // The edits are created before the labels so that each label can name its edit as buddy.
    Edit1 = ui::NewPasswordEdit(this, QStringLiteral("Edit1"));
    Edit2 = ui::NewPasswordEdit(this, QStringLiteral("Edit2"));
    Edit3 = ui::NewPasswordEdit(this, QStringLiteral("Edit3"));
    const char* labels[] = {"原 密 码:", "新 密 码:", "核对密码:"};
    QLineEdit* edits[] = {Edit1, Edit2, Edit3};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setBuddy(edits[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(edits[i], i, 1);
    }
    outer->addLayout(grid);
    outer->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Neither button is auto-default, so pressing Enter in an edit does not press OK.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    // The size is fixed after the layout is filled, overriding whatever the layout would choose.
    setFixedSize(300, 190);

    // OK runs through RunGuarded, while Cancel calls its handler directly.
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TfrmSysPassword::btnOkClick() {
    // Without a connection or a user code, OK returns quietly with no message.
    if (!connection_ || userCode_.isEmpty()) return;
    const PasswordChangeResult result = ChangeOwnPassword(*connection_, userCode_, Edit1->text(), Edit2->text(), Edit3->text());
    const bool changed = result == PasswordChangeResult::Changed;
    // The same message box reports success and failure; only the icon differs, with the text taken
    // from the result.
    ShowMessageBox({PasswordChangeMessage(result), kCaption, MsgButtons::Ok, changed ? MsgIcon::Information : MsgIcon::Warning,
                    this});
    // After a failed change the dialog stays open with the texts as typed, so the user can correct
    // them.
    if (changed) Close();
}

void TfrmSysPassword::FormClose(CloseAction& action) {
    // The edits are cleared before hiding, so the dialog does not show the old passwords when it
    // is opened again.
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->clear();
    action = CloseAction::caHide;  // the opener frees it
}

}  // namespace qz::client

/*
 * Builds the 退出选项 dialog and records the user's choice in FExitFlag and the same-named property.
 * The flag is 1 after a direct exit or a backup the server reports written. It is 0 after cancel,
 * after a failed backup, or when the window is closed any other way.
 */
#include "client/shell/ExitUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/shell/Main.h"
#include "client/ui/Icons.h"
#include "client/ui/WaitMsg.h"

namespace qz::client {

TFrmExit::TFrmExit(TData& data, QString accountNo, QWidget* parent)
    : TFrmRoot(parent), data_(data), accountNo_(std::move(accountNo)) {
    setObjectName(QStringLiteral("FrmExit"));
    SetCaption(QStringLiteral("退出选项"));
    SetPosition(FormPosition::ScreenCenter);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* advice = new QGroupBox(this);
    advice->setObjectName(QStringLiteral("GroupBox1"));
    auto* text = new QLabel(QStringLiteral("推荐您在退出系统前备份数据，\n"
                                           "以便系统或数据发生意外时，\n"
                                           "能够用备份恢复您的数据。"),
                            advice);
    auto* adviceLayout = new QVBoxLayout(advice);
    adviceLayout->addWidget(text);

    btnBackup = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("备份退出"), this);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnOK = new QPushButton(ui::icon(QStringLiteral("exit")), QStringLiteral("直接退出"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("取消退出"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetDefaultButton(btnCancel);  // Enter stays in the program wherever the focus is

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnBackup, btnOK, btnCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(advice);
    layout->addLayout(buttons);
    setFixedSize(360, 170);
    // Focus starts on 直接退出 while the default button stays 取消退出, so Space exits through the focused
    // button but Enter cancels.
    btnOK->setFocus();
    // Starting at 0 means a dialog closed by its title bar reads as stay.
    setExitFlag(0);

    connect(btnBackup, &QPushButton::clicked, this, [this] { btnBackupClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// The member and the property are written together so both readers always see the same value.
void TFrmExit::setExitFlag(int flag) {
    FExitFlag = flag;
    setProperty(kExitFlagProperty, flag);
}

bool TFrmExit::btnBackupClick() {
    QString failure;
    ShowWaitMsg(QStringLiteral("正在备份数据，请稍候..."));
    try {
        // The server writes the backup script and answers 1 once the file is written.
        const Value written = data_.cn.call("BackupData", {Value(accountNo_.toStdString())}).result;
        // Any answer other than 1 counts as a failure.
        if (written.asInteger() != 1) failure = QStringLiteral("服务器没能写出备份文件，请检查服务器的备份目录。");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The wait message is hidden on both paths before any message box appears.
    HideWaitMsg();
    if (!failure.isEmpty()) {
        // The flag is reset and the dialog stays open, so the user can still exit directly or
        // cancel.
        setExitFlag(0);
        ShowMessageBox({QStringLiteral("备份数据失败，系统没有退出：\n") + failure, QStringLiteral("退出选项"), MsgButtons::Ok,
                        MsgIcon::Error, this});
        return false;
    }
    setExitFlag(1);
    Close();
    return true;
}

// A direct exit skips the backup entirely.
void TFrmExit::btnOKClick() {
    setExitFlag(1);
    Close();
}

void TFrmExit::btnCancelClick() {
    setExitFlag(0);
    Close();
}

}  // namespace qz::client

/*
 * Builds the 删除帐套 dialog: a label naming the account set, a masked password edit, and buttons that
 * accept or reject. The typed password stays in Edit1 for the code that ran the dialog.
 */
#include "client/shell/DeleteZTPassword.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/ui/PasswordEdit.h"

namespace qz::client {

TDeleteZTPasswordFrm::TDeleteZTPasswordFrm(const QString& accountName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DeleteZTPasswordFrm"));
    setWindowTitle(QStringLiteral("删除帐套"));

    Label1 = new QLabel(QStringLiteral("请输入<") + accountName + QStringLiteral(">帐套系统管理员(SYS)的密码："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = ui::NewPasswordEdit(this, QStringLiteral("Edit1"));
    // Setting the buddy ties the label to the password edit for mnemonics and accessibility.
    Label1->setBuddy(Edit1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);

    // OK accepts whatever was typed, including an empty edit. No password is checked here.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace qz::client

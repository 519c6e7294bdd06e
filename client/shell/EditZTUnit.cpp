/*
 * Builds the 修改帐套 dialog with one name edit. OK runs btnOkClick, which accepts only a name that
 * CheckAccountName lets through. Cancel rejects directly.
 */
#include "client/shell/EditZTUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/ComFun.h"

namespace qz::client {

// Only an empty name is refused; a name made only of spaces passes.
std::optional<QString> CheckAccountName(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("帐套名称不能为空");
    return std::nullopt;
}

TEditZTFrm::TEditZTFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditZTFrm"));
    setWindowTitle(QStringLiteral("修改帐套"));

    Label1 = new QLabel(QStringLiteral("帐套名称"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The edit cuts input off at 50 characters, so the check never sees a longer name.
    DBEdit1->setMaxLength(50);
    Label1->setBuddy(DBEdit1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(DBEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TEditZTFrm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditZTFrm::btnOkClick() {
    if (const auto refusal = CheckAccountName(DBEdit1->text())) {
        showMessage(*refusal);
        // The dialog stays open and focus returns to the edit so the name can be corrected.
        DBEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

}  // namespace qz::client

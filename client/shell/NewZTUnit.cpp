/*
 * Holds the new-account-set dialog, which pairs a check that refuses an empty number or name with
 * a form whose fields map one to one onto NewAccountSet through Values and SetValues. 创建 runs the
 * check on the current entries and accepts the dialog only when the check passes. 取消 rejects it.
 */
#include "client/shell/NewZTUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "client/core/ComFun.h"

namespace qz::client {

// The number is checked before the name, so when both are empty only the number's message comes
// back. The text is not trimmed, so a single space passes.
std::optional<QString> CheckNewAccountSet(const NewAccountSet& values) {
    if (values.AccountNo.isEmpty()) return QStringLiteral("帐套代码不能为空");
    if (values.AccountName.isEmpty()) return QStringLiteral("帐套名称不能为空");
    return std::nullopt;
}

TNewZTFrm::TNewZTFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NewZTFrm"));
    setWindowTitle(QStringLiteral("新建帐套"));

    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    Label1 = label("Label1", "帐套代码");
    Label2 = label("Label2", "帐套名称");
    Label3 = label("Label3", "单位名称");
    Label4 = label("Label4", "（字母或数字）");
    Label5 = label("Label5", "数据库");
    DBEdit1 = edit("DBEdit1", 50);
    DBEdit2 = edit("DBEdit2", 50);
    DBEdit3 = edit("DBEdit3", 50);
    Label1->setBuddy(DBEdit1);
    Label2->setBuddy(DBEdit2);
    Label3->setBuddy(DBEdit3);
    cbEngine = new QComboBox(this);
    cbEngine->setObjectName(QStringLiteral("cbEngine"));
    // Each engine entry carries its server number as item data, and Values reads it back through
    // currentData.
    cbEngine->addItem(QStringLiteral("服务器上的帐套文件"), kAccountSetFile);
    cbEngine->addItem(QStringLiteral("数据库服务器(PostgreSQL)"), kAccountSetDatabaseServer);
    Label5->setBuddy(cbEngine);

    btnOk = new QPushButton(QStringLiteral("创建"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(Label4, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DBEdit2, 1, 1, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(DBEdit3, 2, 1, 1, 2);
    grid->addWidget(Label5, 3, 0);
    grid->addWidget(cbEngine, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TNewZTFrm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

NewAccountSet TNewZTFrm::Values() const {
    // Each call builds a fresh struct from the widgets, in the order of NewAccountSet's members.
    return {DBEdit1->text(), DBEdit2->text(), DBEdit3->text(), cbEngine->currentData().toInt()};
}

void TNewZTFrm::SetValues(const NewAccountSet& values) {
    DBEdit1->setText(values.AccountNo);
    DBEdit2->setText(values.AccountName);
    DBEdit3->setText(values.CompanyName);
    // findData gives -1 for an engine number not in the list. Clamping that to 0 selects the file
    // engine instead of leaving no selection.
    cbEngine->setCurrentIndex(std::max(0, cbEngine->findData(values.Engine)));
}

void TNewZTFrm::btnOkClick() {
    if (const auto refusal = CheckNewAccountSet(Values())) {
        showMessage(*refusal);
        (Values().AccountNo.isEmpty() ? DBEdit1 : DBEdit2)->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

}  // namespace qz::client

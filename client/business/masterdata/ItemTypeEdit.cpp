/*
 * A small dialog that asks for a goods category's name. FormShow fills the edit from FText in mode
 * "E" and clears it in any other mode. btnOk_NewClick runs one SQL statement and then accepts the
 * dialog. Both read FMode, FKey and FText, so these must be set before either runs.
 */
#include "client/business/masterdata/ItemTypeEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/business/masterdata/HpSql.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/MessageSink.h"

namespace qz::client {

TfrmItemTypeEdit::TfrmItemTypeEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmItemTypeEdit"));
    setWindowTitle(QStringLiteral("编辑商品类型"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称："), this));
    RzEdit_Name = new QLineEdit(this);
    RzEdit_Name->setObjectName(QStringLiteral("RzEdit_Name"));
    RzEdit_Name->setMaxLength(50);
    row->addWidget(RzEdit_Name, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk_New = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk_New->setObjectName(QStringLiteral("btnOk_New"));
    btnOk_New->setDefault(true);
    btnCancel_New = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel_New->setObjectName(QStringLiteral("btnCancel_New"));
    buttons->addWidget(btnOk_New);
    buttons->addWidget(btnCancel_New);
    layout->addLayout(buttons);
    connect(btnOk_New, &QPushButton::clicked, this, [this] { btnOk_NewClick(); });
    connect(btnCancel_New, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    resize(300, 100);
}

void TfrmItemTypeEdit::FormShow() {
    if (FMode == QLatin1String("E")) {
        RzEdit_Name->setText(FText);
        RzEdit_Name->setFocus();
    } else {
        RzEdit_Name->clear();
    }
}

bool TfrmItemTypeEdit::btnOk_NewClick() {
    QString sql;
    try {
        // Only mode "I" inserts a category, with a key newly drawn for pub_ItemType; every other
        // mode renames FKey. A failure to draw the key or to run the statement shows the error and
        // keeps the dialog open with its text.
        sql = FMode == QLatin1String("I") ? NewTopCategorySql(GetNextID(QStringLiteral("pub_ItemType")), RzEdit_Name->text())
                                          : RenameCategorySql(FKey, RzEdit_Name->text());
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    if (!ExecSQL(sql)) {
        showMessage(lastSqlError());
        return false;
    }
    done(QDialog::Accepted);
    return true;
}

}  // namespace qz::client

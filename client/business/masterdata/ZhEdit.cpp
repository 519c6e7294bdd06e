/*
 * Edits one ZH record: MC, the YHL kind through a two-choice radio group, KHYH, YHZH and QCJE. The
 * kind group is bound after the base FormShow. Its change enables the two bank edits only for item
 * 0. SetDuplicateValue passes MC and ID to NameDuplicateValue. After a save, MyAfterApplyUpdates
 * rereads QMJE from the database. When it differs, it writes it back into the dataset, raises ITMP
 * by one, posts and applies again.
 */
#include "client/business/masterdata/ZhEdit.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPalette>

#include "client/business/masterdata/DBBoolRadioGroup.h"
#include "client/business/masterdata/NameDuplicate.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

TfrmZhEdit::TfrmZhEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmZhEdit"));
    setWindowTitle(QStringLiteral("帐户"));
    QFormLayout* form = DetailForm();
    DBEdit_MC = AddLineEdit("DBEdit_MC", 20);
    DBRadioGroup1 = new DBBoolRadioGroup(QStringLiteral("类别"), QStringLiteral("银行存款类"), QStringLiteral("现金类"),
                                         TabSheet_JBXX);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBEdit_KHYH = AddLineEdit("DBEdit_KHYH", 40);
    DBEdit_YHZH = AddLineEdit("DBEdit_YHZH", 20);
    DBEdit_QCJE = AddLineEdit("DBEdit_QCJE", 0);
    DBEdit_QCJE->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("帐户名称"), DBEdit_MC);
    form->addRow(DBRadioGroup1);
    form->addRow(QStringLiteral("开户银行"), DBEdit_KHYH);
    form->addRow(QStringLiteral("银行帐号"), DBEdit_YHZH);
    form->addRow(QStringLiteral("期初余额"), DBEdit_QCJE);
    BindControl(DBEdit_MC, QStringLiteral("MC"));
    BindControl(DBEdit_KHYH, QStringLiteral("KHYH"));
    BindControl(DBEdit_YHZH, QStringLiteral("YHZH"));
    BindControl(DBEdit_QCJE, QStringLiteral("QCJE"));
    // Disabled bank edits keep a white ground.
    for (QLineEdit* e : {DBEdit_KHYH, DBEdit_YHZH}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        e->setPalette(p);
    }
    // Every change of the kind re-runs the enable rule for the bank edits.
    connect(DBRadioGroup1, &DBBoolRadioGroup::changed, this, [this] { DBRadioGroup1Change(); });
    resize(440, 300);
}

void TfrmZhEdit::FormShow() {
    FRequiredFields = QStringLiteral("MC");
    FTableName = QStringLiteral("ZH");
    if (Data && !IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("Zh")), QStringLiteral("ID"));
    TfrmComEdit::FormShow();
    // Bound after the base FormShow, and only when FDataSet is set.
    if (FDataSet) DBRadioGroup1->bind(FDataSet, QStringLiteral("YHL"));
    // Called once on show, so the enabled state matches the loaded record before any click.
    DBRadioGroup1Change();
}

void TfrmZhEdit::DBRadioGroup1Change() {
    // Item 0 enables both bank edits; any other index disables them.
    const bool bank = DBRadioGroup1->itemIndex() == 0;
    DBEdit_KHYH->setEnabled(bank);
    DBEdit_YHZH->setEnabled(bank);
}

void TfrmZhEdit::SetDuplicateValue() {
    FDuplicateValue = NameDuplicateValue(QStringLiteral("帐户名称"), QStringLiteral("ZH"),
                                         FDataSet->fieldByName(QStringLiteral("MC")).asString(),
                                         FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    TfrmComEdit::SetDuplicateValue();
}

void TfrmZhEdit::MyAfterApplyUpdates() {
    ClientDataSet& tmp = Scratch();
    const std::int64_t id = FDataSet->fieldByName(QStringLiteral("ID")).asInteger();
    // Leaves the dataset unchanged when the query fails or the account row is missing.
    if (!OpenSQL(tmp, QStringLiteral("select QMJE from ZH where ID = ") + sqlNumber(id)) || tmp.isEmpty()) return;
    const double held = tmp.field(0)->asFloat();
    tmp.close();
    Field& qmje = FDataSet->fieldByName(QStringLiteral("QMJE"));
    // The values are compared exactly. With 150 held and 100 shown, the record is edited; a null
    // QMJE always takes the held value.
    if (!qmje.isNull() && qmje.asFloat() == held) return;
    FDataSet->edit();
    Field& itmp = FDataSet->fieldByName(QStringLiteral("ITMP"));
    // ITMP goes up by one in the same edit that writes QMJE.
    itmp.setValue(Value(itmp.asInteger() + 1));
    FDataSet->fieldByName(QStringLiteral("QMJE")).setValue(Value(held));
    FDataSet->post();
    // The edit is posted and applied again with applyUpdates(0).
    FDataSet->applyUpdates(0);
}

}  // namespace qz::client

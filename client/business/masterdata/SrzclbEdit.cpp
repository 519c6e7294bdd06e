/*
 * Builds the editor for one SRZCLB record. It has a hidden BH edit, MC and BZ edits that are bound
 * at construction through BindControl, and a two-choice radio group for SRL. The radio group is
 * bound in FormShow only after the base FormShow has run, and only when FDataSet is set.
 * SetDuplicateValue passes the current MC and ID to NameDuplicateValue, then runs the base
 * duplicate handling.
 */
#include "client/business/masterdata/SrzclbEdit.h"

#include <QFormLayout>
#include <QLineEdit>

#include "client/business/masterdata/DBBoolRadioGroup.h"
#include "client/business/masterdata/NameDuplicate.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

TfrmSrzclbEdit::TfrmSrzclbEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmSrzclbEdit"));
    setWindowTitle(QStringLiteral("收入支出类别"));
    QFormLayout* form = DetailForm();
    DBEdit_BH = AddLineEdit("DBEdit_BH", 6);
    // BH stays bound to its field although the user never sees or types it.
    DBEdit_BH->setVisible(false);
    DBEdit_MC = AddLineEdit("DBEdit_MC", 20);
    DBRadioGroup1 = new DBBoolRadioGroup(QStringLiteral("类别"), QStringLiteral("收入类"), QStringLiteral("支出类"),
                                         TabSheet_JBXX);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBEdit_BZ = AddLineEdit("DBEdit_BZ", 32);
    form->addRow(QStringLiteral("名称"), DBEdit_MC);
    form->addRow(DBRadioGroup1);
    form->addRow(QStringLiteral("说明"), DBEdit_BZ);
    BindControl(DBEdit_BH, QStringLiteral("BH"));
    BindControl(DBEdit_MC, QStringLiteral("MC"));
    BindControl(DBEdit_BZ, QStringLiteral("BZ"));
    resize(440, 240);
}

void TfrmSrzclbEdit::FormShow() {
    // These are set before the base FormShow runs. BH is listed as required even though its edit
    // is hidden.
    FRequiredFields = QStringLiteral("BH; MC");
    FTableName = QStringLiteral("SRZCLB");
    // The ID source is set only when none exists yet, so one given by the opener is kept.
    if (Data && !IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("Srzclb")), QStringLiteral("ID"));
    TfrmComEdit::FormShow();
    if (FDataSet) DBRadioGroup1->bind(FDataSet, QStringLiteral("SRL"));
}

void TfrmSrzclbEdit::SetDuplicateValue() {
    FDuplicateValue = NameDuplicateValue(QStringLiteral("名称"), QStringLiteral("SRZCLB"),
                                         FDataSet->fieldByName(QStringLiteral("MC")).asString(),
                                         FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    TfrmComEdit::SetDuplicateValue();
}

}  // namespace qz::client

/*
 * Edits one stock-change type: a name edit bound to MC and a two-choice radio group bound to RKL.
 * FormShow sets the required field, the table name and the dataset before the base runs, and binds
 * the radio group once the dataset is known. New records start with RKL true, and
 * SetDuplicateValue prepares the name-duplicate test from the record's name and ID.
 */
#include "client/business/masterdata/QtkcbdlxEdit.h"

#include <QFormLayout>
#include <QLineEdit>

#include "client/business/masterdata/DBBoolRadioGroup.h"
#include "client/business/masterdata/NameDuplicate.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

TfrmQtkcbdlxEdit::TfrmQtkcbdlxEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmQtkcbdlxEdit"));
    setWindowTitle(QStringLiteral("其它库存变动类型"));
    QFormLayout* form = DetailForm();
    DBEdit_MC = new QLineEdit(TabSheet_JBXX);
    DBEdit_MC->setObjectName(QStringLiteral("DBEdit_MC"));
    // Input is capped at 20 characters.
    DBEdit_MC->setMaxLength(20);
    // The group gets its field in FormShow, once FDataSet is known.
    DBRadioGroup1 = new DBBoolRadioGroup(QStringLiteral("类别"), QStringLiteral("入库类(库存增加)"),
                                         QStringLiteral("出库类(库存减少)"), TabSheet_JBXX);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    form->addRow(QStringLiteral("名称"), DBEdit_MC);
    form->addRow(DBRadioGroup1);
    BindControl(DBEdit_MC, QStringLiteral("MC"));
    resize(440, 220);
}

void TfrmQtkcbdlxEdit::FormShow() {
    // Both are set before the base's FormShow, which opens the editor on them.
    FRequiredFields = QStringLiteral("MC");
    FTableName = QStringLiteral("QTKCBDLX");
    // Uses Data's shared "Qtkcbdlx" dataset by ID unless a source was set already.
    if (Data && !IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("Qtkcbdlx")), QStringLiteral("ID"));
    TfrmComEdit::FormShow();
    // Binding waits until after the base's FormShow and is skipped when no dataset was set.
    if (FDataSet) DBRadioGroup1->bind(FDataSet, QStringLiteral("RKL"));
}

void TfrmQtkcbdlxEdit::dsOnNewRecord(ClientDataSet& dataSet) {
    TfrmComEdit::dsOnNewRecord(dataSet);
    // RKL true is the inbound choice.
    dataSet.fieldByName(QStringLiteral("RKL")).setAsBoolean(true);
    // Refreshed so the group shows the default just written to the field.
    DBRadioGroup1->refresh();
}

void TfrmQtkcbdlxEdit::SetDuplicateValue() {
    // Passes the label, table, typed name and the record's own ID.
    FDuplicateValue = NameDuplicateValue(QStringLiteral("名称"), QStringLiteral("QTKCBDLX"),
                                         FDataSet->fieldByName(QStringLiteral("MC")).asString(),
                                         FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    TfrmComEdit::SetDuplicateValue();
}

}  // namespace qz::client

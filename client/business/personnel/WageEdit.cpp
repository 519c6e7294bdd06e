/*
 * Builds the wage row editor used by the piece-work and time-work windows, which differ only in
 * the WageKind they pass in. The constructor lays out the form and binds each control to a field
 * of the edited row. FormShow opens the item list for the lookup combo before the base class shows
 * the row. When the item field changes during an edit or insert, the item's price and name (and
 * its unit for time work) are read through WagePriceSql into the scratch dataset Tmpl. The button
 * beside the employee code fills in the employee's key, code and name from the picker.
 */
#include "client/business/personnel/WageEdit.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "client/business/personnel/PersonnelControls.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

// copiesUnit false: the price query reads two columns, price and name.
const WageKind kPieceWork{"frmGZ_JJGZEdit", "计件工资", "计件工序：", "数    量：", "Gz_GXu", "Gz_GXu", false};
// copiesUnit true: a third column, the unit, is read and copied into S1.
const WageKind kTimeWork{"frmGZ_JSGZEdit", "计时工资", "计时工种：", "时    间：", "Gz_GongZ", "Gz_GongZ", true};

QString WagePriceSql(const WageKind& kind, const QString& itemID) {
    QString id;
    // sqlNumberText throws SqlValueError on text that is not a number; the empty result makes
    // sDataChange skip the lookup instead of sending the query.
    try {
        id = sqlNumberText(itemID);
    } catch (const SqlValueError&) {
        return {};
    }
    // The column order is relied on: sDataChange reads field 0 as the price, 1 as the name and 2
    // as the unit.
    const QString columns = kind.copiesUnit ? QStringLiteral("F_DJ,F_Name,F_Dw") : QStringLiteral("F_DJ,F_Name");
    return QStringLiteral("select %1 from %2 where id = %3").arg(columns, QString::fromLatin1(kind.itemTable), id);
}

// kind_ is held by reference, so the WageKind passed in must outlive the editor; kPieceWork and
// kTimeWork are namespace-level constants.
TWageEdit::TWageEdit(const WageKind& kind, QWidget* parent) : TfrmComEdit(parent), kind_(kind) {
    setObjectName(QLatin1String(kind.objectName));
    setWindowTitle(QString::fromUtf8(kind.caption));
    QFormLayout* form = DetailForm();
    RzDBEdit_RQ = AddLineEdit("RzDBEdit_RQ", 0);
    form->addRow(QStringLiteral("日    期："), RzDBEdit_RQ);
    ButtonEdit emp = MakeButtonEdit(TabSheet_JBXX, "RzDBButtonEdit1", true, true);
    RzDBButtonEdit1 = emp.edit;
    RzDBButtonEdit1Button = emp.button;
    form->addRow(QStringLiteral("员工编号："), emp.row);
    RzDBEdit_YGName = AddLineEdit("RzDBEdit_YGName", 0);
    RzDBEdit_YGName->setReadOnly(true);
    form->addRow(QStringLiteral("员工姓名："), RzDBEdit_YGName);
    RzDBLookupComboBox1 = new DBLookupComboBox(TabSheet_JBXX);
    RzDBLookupComboBox1->setObjectName(QStringLiteral("RzDBLookupComboBox1"));
    form->addRow(QString::fromUtf8(kind.itemLabel), RzDBLookupComboBox1);
    RzDBEdit_DJ = AddLineEdit("RzDBEdit_DJ", 0);
    form->addRow(QStringLiteral("单    价："), RzDBEdit_DJ);
    RzDBEdit_SL = AddLineEdit("RzDBEdit_SL", 0);
    form->addRow(QString::fromUtf8(kind.quantityLabel), RzDBEdit_SL);
    RzDBEdit_JBGZ = AddLineEdit("RzDBEdit_JBGZ", 0);
    form->addRow(QStringLiteral("加班工资："), RzDBEdit_JBGZ);
    RzDBEdit_JE = AddLineEdit("RzDBEdit_JE", 0);
    RzDBEdit_JE->setReadOnly(true);
    form->addRow(QStringLiteral("合    计："), RzDBEdit_JE);
    RzDBMemo1 = new QPlainTextEdit(TabSheet_JBXX);
    RzDBMemo1->setObjectName(QStringLiteral("RzDBMemo1"));
    RzDBMemo1->setFixedHeight(70);
    form->addRow(QStringLiteral("详细描叙："), RzDBMemo1);

    BindControl(RzDBEdit_RQ, QStringLiteral("RQ"));
    BindControl(RzDBButtonEdit1, QStringLiteral("F_Code"));  // the employee's code; the key stays unseen
    BindControl(RzDBEdit_YGName, QStringLiteral("YG_Name"));
    BindControl(RzDBLookupComboBox1, QStringLiteral("F_GxID"));
    BindControl(RzDBEdit_DJ, QStringLiteral("F_DJ"));
    BindControl(RzDBEdit_SL, QStringLiteral("F_SL"));
    BindControl(RzDBEdit_JBGZ, QStringLiteral("F_JBGZ"));
    BindControl(RzDBEdit_JE, QStringLiteral("JE"));
    BindControl(RzDBMemo1, QStringLiteral("F_Memo"));
    connect(RzDBButtonEdit1Button, &QToolButton::clicked, this, [this] { RunGuarded([this] { RzDBButtonEdit1ButtonClick(); }); });
    resize(460, 470);
}

void TWageEdit::FormShow() {
    FRequiredFields = QStringLiteral("F_Code");  // the code is set with the key, by the picker only
    if (Data) {
        ClientDataSet& items = Data->dataSet(QString::fromLatin1(kind_.itemDataSet));
        // The list is opened only when inactive, so a list already open is not read again.
        if (!items.active()) items.open();
        RzDBLookupComboBox1->setListSource(&items, QStringLiteral("ID"), QStringLiteral("F_Name"));
    }
    TfrmComEdit::FormShow();
}

void TWageEdit::dsOnNewRecord(ClientDataSet& dataSet) {
    TfrmComEdit::dsOnNewRecord(dataSet);
    // The price, quantity and overtime pay start at 0 on a new row.
    for (const char* name : {"F_DJ", "F_SL", "F_JBGZ"}) dataSet.fieldByName(QLatin1String(name)).setAsFloat(0);
}

void TWageEdit::sDataChange(Field* field) {
    TfrmComEdit::sDataChange(field);
    if (!field || !FDataSet) return;
    // Only a change made while editing or inserting copies a price, so rows shown while browsing
    // keep their stored price.
    if (FDataSet->state() != DataSetState::Edit && FDataSet->state() != DataSetState::Insert) return;
    // The name is compared in upper case, so the field matches whatever case its name has.
    if (field->fieldName().toUpper() != QLatin1String("F_GXID")) return;
    const QString value = field->asString();
    if (value.isEmpty() || !Data) return;
    const QString sql = WagePriceSql(kind_, value);
    if (sql.isEmpty()) return;
    ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmpl"));
    // When the query fails, the row keeps its values.
    if (!OpenSQL(tmp, sql)) return;
    if (!tmp.isEmpty()) {
        FDataSet->fieldByName(QStringLiteral("F_DJ")).setAsFloat(tmp.field(0)->asFloat());
        // The list shows the operation's name beside the row from now on, not only once read again.
        if (Field* name = FDataSet->findField(QStringLiteral("Gx_Name"))) SetDisplayValue(*name, tmp.field(1)->asString());
        if (kind_.copiesUnit) FDataSet->fieldByName(QStringLiteral("S1")).setAsString(tmp.field(2)->asString());
    }
    // Tmpl is closed after each lookup, so the next lookup reopens it with its own query.
    tmp.close();
}

void TWageEdit::RzDBButtonEdit1ButtonClick() {
    const auto picked = PickEmployee(this);
    if (!picked || !FDataSet) return;
    // The row is put into edit first so the field writes below are accepted; a row already in edit
    // or insert stays as it is.
    if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
    // Only the key is written as field data; the code and name are set as display values.
    FDataSet->fieldByName(QStringLiteral("F_empID")).setAsString(picked->id);
    if (Field* code = FDataSet->findField(QStringLiteral("F_Code"))) SetDisplayValue(*code, picked->code);
    if (Field* name = FDataSet->findField(QStringLiteral("YG_Name"))) SetDisplayValue(*name, picked->name);
}

}  // namespace qz::client

/*
 * Adds the party fields that customer and supplier editors share to TfrmComEdit and hooks into its
 * steps. The constructor makes the code, name, full-name, region and status controls and binds
 * each one to its field; subclasses then place them with PageGrid, AddControl, AddField and
 * AddRegion. FormShow sets the required fields and the table from kind_ and opens the region list.
 * dsOnNewRecord draws the new ID, sDataChange keeps aDQMC in step with DQID, and
 * MyAfterApplyUpdates rereads the balances after a save.
 */
#include "client/business/masterdata/PartyEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/masterdata/MnemonicHook.h"
#include "client/business/masterdata/NameDuplicate.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComEditModel.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

// Edit and Insert both count as editing. sDataChange does nothing outside these states, and
// RzDBEdit_NameExit calls edit() only when the dataset is in neither.
bool editing(const ClientDataSet& ds) {
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

}  // namespace

TfrmPartyEdit::TfrmPartyEdit(const PartyKind& kind, QWidget* parent) : TfrmComEdit(parent), kind_(kind) {
    // The ID edit stays hidden and read-only; the ID is set by dsOnNewRecord and is never typed.
    RzDBEdit_ID->setVisible(false);
    RzDBEdit_ID->setReadOnly(true);
    RzDBEdit_BH = AddLineEdit("RzDBEdit_BH", 12);
    RzDBEdit_Name = AddLineEdit("RzDBEdit_Name", 20);
    RzDBEdit_QC = AddLineEdit("RzDBEdit_QC", 40);
    BindControl(RzDBEdit_BH, QStringLiteral("BH"));
    BindControl(RzDBEdit_Name, QStringLiteral("MC"));
    BindControl(RzDBEdit_QC, QStringLiteral("QC"));
    RzDBLookupComboBox_DQID = new DBLookupComboBox(TabSheet_JBXX);
    RzDBLookupComboBox_DQID->setObjectName(QStringLiteral("RzDBLookupComboBox_DQID"));
    RzDBLookupComboBox_DQID->setMaxVisibleItems(10);
    BindControl(RzDBLookupComboBox_DQID, QStringLiteral("DQID"));
    ButtonNewItem = new QToolButton(TabSheet_JBXX);
    ButtonNewItem->setObjectName(QStringLiteral("ButtonNewItem"));
    ButtonNewItem->setText(QStringLiteral("…"));
    ButtonNewItem->setToolTip(QStringLiteral("地区资料"));
    ButtonNewItem->setFocusPolicy(Qt::NoFocus);  // a mouse button, as every "…": Enter goes on to the next edit
    RzDBCheckBox_ZT = new QCheckBox(QStringLiteral("非使用中"), TabSheet_JBXX);
    RzDBCheckBox_ZT->setObjectName(QStringLiteral("RzDBCheckBox_ZT"));
    BindControl(RzDBCheckBox_ZT, QStringLiteral("ZT"));
    connect(RzDBEdit_Name, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { RzDBEdit_NameExit(); }); });
    connect(ButtonNewItem, &QToolButton::clicked, this, [this] { RunGuarded([this] { ButtonNewItemClick(); }); });
}

QGridLayout* TfrmPartyEdit::PageGrid(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

void TfrmPartyEdit::AddControl(QGridLayout* grid, int row, int column, const QString& label, QWidget* control,
                               int span) {
    auto* l = new QLabel(label, control->parentWidget());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label goes in the even grid column 2*column and the control in the odd column after it.
    // So column 0 fills grid columns 0–1 and column 1 fills 2–3, and the odd columns are the ones
    // PageGrid stretches.
    grid->addWidget(l, row, column * 2);
    // Span 2 stretches the control over three grid columns. For column 0 that is grid columns 1 to
    // 3, which takes over the second pair's label slot.
    grid->addWidget(control, row, column * 2 + 1, 1, span == 2 ? 3 : 1);
}

QLineEdit* TfrmPartyEdit::AddField(QGridLayout* grid, int row, int column, const QString& label,
                                   const char* objectName, const QString& field, int maxLength, int span) {
    QLineEdit* edit = AddLineEdit(objectName, maxLength);
    BindControl(edit, field);
    AddControl(grid, row, column, label, edit, span);
    return edit;
}

void TfrmPartyEdit::AddRegion(QGridLayout* grid, int row, int column, const QString& label) {
    auto* box = new QWidget(TabSheet_JBXX);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The combo takes the spare width; the button keeps its own size beside it.
    h->addWidget(RzDBLookupComboBox_DQID, 1);
    h->addWidget(ButtonNewItem);
    AddControl(grid, row, column, label, box);
}

void TfrmPartyEdit::FormShow() {
    // These are assigned on every show, before the base FormShow runs.
    FRequiredFields = QStringLiteral("BH;MC;DQID");
    FTableName = QLatin1String(kind_.table);
    if (Data) {
        ClientDataSet& dq = Data->dataSet(QStringLiteral("Dq"));
        // The region list is opened once and then kept. ButtonNewItemClick and
        // TfrmPartyList::FormCreate reopen it when regions may have changed.
        if (!dq.active()) RunGuarded([&dq] { dq.open(); });
        RzDBLookupComboBox_DQID->setListSource(&dq, QStringLiteral("ID"), QStringLiteral("MC"));
        // An ID source set by the opener is kept; otherwise the kind's shared dataset is used,
        // keyed by ID.
        if (!IdDataSource()) SetIdDataSource(&Data->dataSet(QLatin1String(kind_.dataSet)), QStringLiteral("ID"));
    }
    TfrmComEdit::FormShow();
}

void TfrmPartyEdit::dsOnNewRecord(ClientDataSet& ds) {
    // The base's defaults without its Max(ID)+1, which two clients could both draw.
    const QString table = FTableName;
    FTableName.clear();
    TfrmComEdit::dsOnNewRecord(ds);
    FTableName = table;
    // Only an Insert with a table name and a connection draws an ID; otherwise the record keeps
    // the base defaults.
    if (ds.state() != DataSetState::Insert || table.isEmpty() || !ds.connection()) return;
    const std::int64_t id = GetNextID(table, *ds.connection());
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(id);
    // BH comes from the drawn ID through CodeOfId, and only if the dataset has a BH field.
    if (Field* bh = ds.findField(QStringLiteral("BH"))) bh->setAsString(CodeOfId(id));
}

void TfrmPartyEdit::sDataChange(Field* field) {
    // Only changes to DQID matter here; comparing in upper case also accepts spellings such as
    // DqId.
    if (!field || !FDataSet || field->fieldName().toUpper() != QLatin1String("DQID")) return;
    // It reacts only while editing and only to a non-empty region, so loading rows or clearing the
    // region leaves aDQMC alone.
    if (!editing(*FDataSet) || field->isNull() || field->asString().isEmpty()) return;
    Field* name = FDataSet->findField(QStringLiteral("aDQMC"));
    if (!name) return;
    ClientDataSet& tmp = Scratch();
    if (!OpenSQL(tmp, RegionNameSql(field->asInteger()))) return;
    // The first column of the region query becomes aDQMC; an unknown region leaves the old name in
    // place.
    if (!tmp.isEmpty()) name->setAsString(tmp.field(0)->asString());
    tmp.close();
}

void TfrmPartyEdit::SetDuplicateValue() {
    // It is cleared first, so a kind without duplicateLabel ends with no duplicate test and never
    // reaches the base.
    FDuplicateValue.clear();
    if (!kind_.duplicateLabel) return;
    // The test is built from the current MC and ID, so the record being saved is not counted as
    // its own duplicate.
    FDuplicateValue = NameDuplicateValue(QString::fromUtf8(kind_.duplicateLabel), QLatin1String(kind_.table),
                                         FDataSet->fieldByName(QStringLiteral("MC")).asString(),
                                         FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    TfrmComEdit::SetDuplicateValue();
}

void TfrmPartyEdit::RzDBEdit_NameExit() {
    if (!FDataSet || !FDataSet->active()) return;
    // CommitControls runs first so MC holds what the edit shows, not the value from before the
    // user typed.
    CommitControls();
    const QString name = FDataSet->fieldByName(QStringLiteral("MC")).asString();
    if (name.isEmpty()) return;
    Field& qc = FDataSet->fieldByName(QStringLiteral("QC"));
    Field* zjm = FDataSet->findField(QStringLiteral("ZJM"));
    // Only empty fields are filled. Example: MC "abc", QC empty, ZJM "X" gives QC "abc", and ZJM
    // stays "X".
    const bool fillName = qc.asString().isEmpty();
    const bool fillMnemonic = zjm && zjm->asString().isEmpty();
    // With nothing to fill there is no edit() call, so just leaving the field does not put the
    // record into edit state.
    if (!fillName && !fillMnemonic) return;
    if (!editing(*FDataSet)) FDataSet->edit();
    if (fillName) qc.setAsString(name);
    if (fillMnemonic) zjm->setAsString(MnemonicOf(name));
}

void TfrmPartyEdit::ButtonNewItemClick() {
    ShowModalWindowByKey(QStringLiteral("TfrmDq"));
    if (!Data) return;
    ClientDataSet& dq = Data->dataSet(QStringLiteral("Dq"));
    // Closing and reopening picks up regions added in the region window; reloadList then refills
    // the combo from the reopened set.
    dq.close();
    dq.open();
    RzDBLookupComboBox_DQID->reloadList();
}

void TfrmPartyEdit::MyAfterApplyUpdates() {
    const std::int64_t id = FDataSet->fieldByName(QStringLiteral("ID")).asInteger();
    ClientDataSet& tmp = Scratch();
    // A failed query or an empty result leaves the record as it was saved.
    if (!OpenSQL(tmp, PartyBalanceSql(kind_, id)) || tmp.isEmpty()) return;
    const Value held = tmp.field(0)->value();
    const Value debt = tmp.field(1)->value();
    tmp.close();
    Field& qmje = FDataSet->fieldByName(QStringLiteral("QMJE"));
    Field* sjje = FDataSet->findField(QStringLiteral("aSJJE"));
    // The balances count as the same only when QMJE is not null and equals the held value, and
    // aSJJE, if present, is not null and equals the debt. Example: QMJE 100, held 100, aSJJE null
    // → the record is rewritten.
    const bool same = qmje.asFloat() == held.asFloat() && !qmje.isNull()
                      && (!sjje || (!sjje->isNull() && sjje->asFloat() == debt.asFloat()));
    if (same) return;
    FDataSet->edit();
    Field& itmp = FDataSet->fieldByName(QStringLiteral("ITMP"));
    // ITMP goes up by one with each balance rewrite.
    itmp.setAsInteger(itmp.asInteger() + 1);
    qmje.setValue(held);
    if (sjje) sjje->setValue(debt);
    FDataSet->post();
    FDataSet->applyUpdates(0);
}

}  // namespace qz::client

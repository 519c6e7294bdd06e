/*
 * Builds three payroll code windows on the single-table window: piece-work trades, piece-work
 * processes (each tied to a trade) and time-work trades. Each constructor adds its grid columns
 * and bound edits through AddEdit, and the first edit added becomes the name edit whose label is
 * used in the empty-name message. ShowFrm_Rs_SingleForm_1 runs the base set-up and then shows the
 * window modally. acSaveExecute refuses a row in Insert or Edit state that has a blank name or an
 * unset required choice, and only then calls the base save. The registry entries at load let the
 * windows be created by class name.
 */
#include "client/business/personnel/PayrollCodeFrms.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Chaining the three adds with && means each later add is called only when the previous one
// returned true.
const bool registered = WindowRegistry::add<TGz_GZongFrm>(QStringLiteral("TGz_GZongFrm"))
                        && WindowRegistry::add<TGz_GXuFrm>(QStringLiteral("TGz_GXuFrm"))
                        && WindowRegistry::add<TGz_GongZFrm>(QStringLiteral("TGz_GongZFrm"));

}  // namespace

// The code edit and its form row are hidden. RzDBEdit1 stays null until a subclass assigns it, so
// acInsertExecute and acSaveExecute check it before use.
TPayrollCodeFrm::TPayrollCodeFrm(QWidget* parent) : TSingleTableFrm_1(parent) {
    LabelCode->setVisible(false);
    DBEditCode->setVisible(false);
    EditForm()->setRowVisible(DBEditCode, false);
    RzDBEdit1 = nullptr;
}

// Only the first call sets nameLabel_, with the full-width colon removed, so "计件工种：" becomes
// "计件工种". Each subclass must therefore add its name edit first. The edit is parented to GroupBTop,
// placed as a form row and bound to fieldName.
QLineEdit* TPayrollCodeFrm::AddEdit(const char* name, const QString& label, const QString& fieldName) {
    if (nameLabel_.isEmpty()) nameLabel_ = QString(label).remove(QStringLiteral("："));
    auto* edit = new QLineEdit(GroupBTop);
    edit->setObjectName(QLatin1String(name));
    EditForm()->addRow(label, edit);
    BindEdit(edit, fieldName);
    return edit;
}

// The base set-up must bind the dataset, caption and SQL before the window is shown modally.
void TPayrollCodeFrm::ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                                              const QString& sqlText, const QString& spare, const QString& dateField) {
    TSingleTableFrm_1::ShowFrm_Rs_SingleForm_1(dataSet, caption, tableName, sqlText, spare, dateField);
    ShowModalAndFree();
}

// The base insert runs first so the new row exists before focus moves to the name edit.
void TPayrollCodeFrm::acInsertExecute() {
    TSingleTableFrm_1::acInsertExecute();
    if (RzDBEdit1) RzDBEdit1->setFocus();
}

void TPayrollCodeFrm::acSaveExecute() {
    // Nothing is validated or saved when pending control edits cannot be committed.
    if (!CommitEdits()) return;
    const ClientDataSet* ds = dsMast();
    // The checks apply only while a row is being inserted or edited. In Browse state, or with no
    // dataset, the code goes straight to the base save.
    const bool editing = ds && (ds->state() == DataSetState::Insert || ds->state() == DataSetState::Edit);
    // The lambda shows "<label>不能为空！" and moves focus to the offending control. Because it returns
    // void, `return refuse(...)` both reports the error and leaves acSaveExecute.
    auto refuse = [this](const QString& label, QWidget* control) {
        ShowMessageBox({label + QStringLiteral("不能为空！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, this});
        control->setFocus();
    };
    // A name made only of spaces counts as empty, since the text is trimmed before the check.
    if (editing && RzDBEdit1 && RzDBEdit1->text().trimmed().isEmpty()) return refuse(nameLabel_, RzDBEdit1);
    // A row without the record it belongs to (a process without its trade) would vanish from the
    // list, which joins that record.
    for (const RequiredChoice& r : requiredChoices_) {
        // A field the dataset lacks is skipped. For example, on the process window an F_GzID that
        // is null or 0 stops the save with "计件工种不能为空！" and focuses the trade combo.
        const Field* f = editing ? ds->findField(r.field) : nullptr;
        if (f && (f->isNull() || f->asInteger() == 0)) return refuse(r.label, r.control);
    }
    // Reached only when the name and every required choice have passed.
    TSingleTableFrm_1::acSaveExecute();
}

// A single grid column 167 px wide and one name edit capped at 50 characters.
TGz_GZongFrm::TGz_GZongFrm(QWidget* parent) : TPayrollCodeFrm(parent) {
    setObjectName(QStringLiteral("Gz_GZongFrm"));
    DBGrid1->addColumn(QStringLiteral("F_Name"), QStringLiteral("计件工种"), 167);
    RzDBEdit1 = AddEdit("RzDBEdit1", QStringLiteral("计件工种："), QStringLiteral("F_Name"));
    RzDBEdit1->setMaxLength(50);
}

// GzName appears only as a grid column; the trade itself is edited through the combo bound to
// F_GzID. The combo lists Gz_GZong rows by ID and shows F_Name, and it is registered as a required
// choice so a process cannot be saved without a trade.
TGz_GXuFrm::TGz_GXuFrm(QWidget* parent) : TPayrollCodeFrm(parent) {
    setObjectName(QStringLiteral("Gz_GXuFrm"));
    DBGrid1->addColumn(QStringLiteral("F_Name"), QStringLiteral("名称"), 98);
    DBGrid1->addColumn(QStringLiteral("F_Dw"), QStringLiteral("单位"), 51);
    DBGrid1->addColumn(QStringLiteral("F_Dj"), QStringLiteral("单价"), 101);
    DBGrid1->addColumn(QStringLiteral("GzName"), QStringLiteral("计件工种"), 119);
    RzDBEdit1 = AddEdit("RzDBEdit1", QStringLiteral("名称："), QStringLiteral("F_Name"));
    RzDBEdit1->setMaxLength(50);
    RzDBEdit2 = AddEdit("RzDBEdit2", QStringLiteral("单位："), QStringLiteral("F_Dw"));
    RzDBEdit3 = AddEdit("RzDBEdit3", QStringLiteral("单价："), QStringLiteral("F_Dj"));
    RzDBLookupComboBox1 = new DBLookupComboBox(GroupBTop);
    RzDBLookupComboBox1->setObjectName(QStringLiteral("RzDBLookupComboBox1"));
    EditForm()->addRow(QStringLiteral("计件工种："), RzDBLookupComboBox1);
    BindEdit(RzDBLookupComboBox1, QStringLiteral("F_GzID"));
    requiredChoices_.push_back({RzDBLookupComboBox1, QStringLiteral("F_GzID"), QStringLiteral("计件工种")});
    // With no data module the combo gets no list source, and FormShow likewise returns early.
    if (Data) RzDBLookupComboBox1->setListSource(&Data->dataSet(QStringLiteral("Gz_GZong")), QStringLiteral("ID"),
                                                 QStringLiteral("F_Name"));
}

// Each time the window shows, the trade dataset is opened if it is closed and the combo list is
// reloaded, so trades added since the last show appear.
void TGz_GXuFrm::FormShow() {
    TPayrollCodeFrm::FormShow();
    if (!Data) return;
    ClientDataSet& trades = Data->dataSet(QStringLiteral("Gz_GZong"));
    if (!trades.active()) trades.open();
    RzDBLookupComboBox1->reloadList();
}

// The same name, unit and price edits as the process window, without a trade choice or required
// choices.
TGz_GongZFrm::TGz_GongZFrm(QWidget* parent) : TPayrollCodeFrm(parent) {
    setObjectName(QStringLiteral("Gz_GongZFrm"));
    DBGrid1->addColumn(QStringLiteral("F_Name"), QStringLiteral("名称"), 98);
    DBGrid1->addColumn(QStringLiteral("F_Dw"), QStringLiteral("单位"), 51);
    DBGrid1->addColumn(QStringLiteral("F_Dj"), QStringLiteral("单价"), 101);
    RzDBEdit1 = AddEdit("RzDBEdit1", QStringLiteral("名称："), QStringLiteral("F_Name"));
    RzDBEdit1->setMaxLength(50);
    RzDBEdit2 = AddEdit("RzDBEdit2", QStringLiteral("单位："), QStringLiteral("F_Dw"));
    RzDBEdit3 = AddEdit("RzDBEdit3", QStringLiteral("单价："), QStringLiteral("F_Dj"));
}

}  // namespace qz::client

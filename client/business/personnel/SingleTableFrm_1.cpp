/*
 * Adds the GroupBTop edit panel inside the top panel, holding 编号 and the rows subclasses add
 * through EditForm and BindEdit. Bindings are only recorded by BindEdit and are created once, on
 * the first show with a dataset. Each record action first calls the base handler, then enables or
 * disables the panel through SetEditing. Save first commits text still being typed and stops if
 * that fails.
 */
#include "client/business/personnel/SingleTableFrm_1.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/CommitBoundControls.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowBaseHooks.h"

namespace qz::client {

TSingleTableFrm_1::TSingleTableFrm_1(QWidget* parent) : TSingleTableFrm(parent) {
    setObjectName(QStringLiteral("SingleTableFrm_1"));
    GroupBTop = new QGroupBox(PanelTop);
    GroupBTop->setObjectName(QStringLiteral("GroupBTop"));
    editForm_ = new QFormLayout(GroupBTop);
    editForm_->setContentsMargins(10, 8, 10, 8);
    editForm_->setVerticalSpacing(6);
    LabelCode = new QLabel(QStringLiteral("编号："), GroupBTop);
    LabelCode->setObjectName(QStringLiteral("LabelCode"));
    DBEditCode = new QLineEdit(GroupBTop);
    DBEditCode->setObjectName(QStringLiteral("DBEditCode"));
    editForm_->addRow(LabelCode, DBEditCode);
    PanelTop->layout()->addWidget(GroupBTop);
    // The panel stays disabled until a row is added or changed.
    GroupBTop->setEnabled(false);
}

// Only recorded here, since the dataset may not be set yet; FormShow makes the binding.
void TSingleTableFrm_1::BindEdit(QWidget* control, const QString& fieldName) { edits_.emplace_back(control, fieldName); }

bool TSingleTableFrm_1::CommitEdits() {
    std::vector<QWidget*> controls;
    for (auto& [control, field] : edits_) controls.push_back(control);
    return CommitBoundControls(controls, this);
}

// The spare argument is unused. Setting Records().TableName lets Insert number a new row's ID.
void TSingleTableFrm_1::ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                                                const QString& sqlText, const QString& /*spare*/, const QString& dateField) {
    SetDsMast(dataSet);
    DBGrid1->setDataSet(dataSet);
    FTableName = tableName;
    FSQL = sqlText;
    FDateField = dateField;
    Records().TableName = tableName;
    SetCaption(caption);
}

void TSingleTableFrm_1::ShowModalAndFree() {
    QPointer<TSingleTableFrm_1> alive(this);
    // With delete-on-close off, the window outlives its close until ExecModal returns. The
    // QPointer then shows whether something else destroyed it during the modal run, before
    // deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ExecModal(*this);
    if (alive) deleteLater();
}

void TSingleTableFrm_1::FormShow() {
    // bound_ makes the bindings once only. Lookup combos bind themselves; other controls get a
    // DataBinding.
    if (!bound_ && dsMast()) {
        bound_ = true;
        for (auto& [control, field] : edits_) {
            if (auto* combo = qobject_cast<DBLookupComboBox*>(control)) combo->bind(dsMast(), field);
            else new DataBinding(control, dsMast(), field);
        }
    }
    TSingleTableFrm::FormShow();
    PanelTop->setVisible(true);
    // The date row appears only when a date field was given.
    DateRow->setVisible(!FDateField.isEmpty());
    btnSave->setVisible(true);
    btnCancel->setVisible(true);
    sepSave->setVisible(true);
}

void TSingleTableFrm_1::SetEditing(bool on) {
    GroupBTop->setEnabled(on);
    if (on && DBEditCode->isVisible()) DBEditCode->setFocus();
}

void TSingleTableFrm_1::acInsertExecute() {
    TSingleTableFrm::acInsertExecute();
    SetEditing(true);
}

void TSingleTableFrm_1::acModifyExecute() {
    TSingleTableFrm::acModifyExecute();
    // The panel is enabled only when there is an open dataset.
    SetEditing(dsMast() && dsMast()->active());
}

void TSingleTableFrm_1::acSaveExecute() {
    // When a typed value cannot be written, nothing is saved and the panel stays enabled.
    if (!CommitEdits()) return;
    TSingleTableFrm::acSaveExecute();
    SetEditing(false);
}

void TSingleTableFrm_1::asCancelDSExecute() {
    TSingleTableFrm::asCancelDSExecute();
    SetEditing(false);
}

void TSingleTableFrm_1::acDeleteExecute() {
    TSingleTableFrm::acDeleteExecute();
    // After a delete, the panel stays enabled only if a row is still in edit.
    SetEditing(Records().Editing());
}

void TSingleTableFrm_1::ZbAfterPost(ClientDataSet& dataSet) {
    TSingleTableFrm::ZbAfterPost(dataSet);
    SetEditing(false);
}

void TSingleTableFrm_1::ZbAfterCancel(ClientDataSet& dataSet) {
    TSingleTableFrm::ZbAfterCancel(dataSet);
    SetEditing(false);
}

}  // namespace qz::client

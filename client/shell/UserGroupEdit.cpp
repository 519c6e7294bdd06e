/*
 * Edits one user group on top of TfrmComEdit, with a name edit bound to gName and a department
 * look-up bound to bmid. FormShow names the required fields and the table, fills the look-up from
 * the Bm dataset, and takes AppUserGroup's ID as the id source when none is set. The base save
 * path then uses SetDuplicateValue for the name check. While editing, sDataChange copies the
 * chosen department's text into mc, and btnOk_NewClick re-reads the dataset after a save that left
 * nothing pending.
 */
#include "client/shell/UserGroupEdit.h"

#include <QFormLayout>
#include <QLineEdit>

#include "client/core/Dm.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client {

TfrmUserGroupEdit::TfrmUserGroupEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmUserGroupEdit"));
    setWindowTitle(QStringLiteral("用户组别"));
    FCaption = QStringLiteral("用户组别");
    QFormLayout* form = DetailForm();
    RzDBEdit_Name = AddLineEdit("RzDBEdit_Name", 50);
    RzDBLookupCombo_BM = new DBLookupComboBox(TabSheet_JBXX);
    RzDBLookupCombo_BM->setObjectName(QStringLiteral("RzDBLookupCombo_BM"));
    form->addRow(QStringLiteral("用户组别"), RzDBEdit_Name);
    form->addRow(QStringLiteral("所属部门"), RzDBLookupCombo_BM);
    BindControl(RzDBEdit_Name, QStringLiteral("gName"));
    BindControl(RzDBLookupCombo_BM, QStringLiteral("bmid"));
    resize(420, 200);
}

void TfrmUserGroupEdit::FormShow() {
    // Both are assigned before the base FormShow, which is called last.
    FRequiredFields = QStringLiteral("gName;bmid");
    FTableName = QStringLiteral("AppUserGroup");
    if (Data) {
        ClientDataSet& bm = Data->dataSet(QStringLiteral("Bm"));
        try {
            // Opened only when not yet active, so a second showing keeps the list already read.
            if (!bm.active()) bm.open();  // the user's departments (his scope)
        } catch (const std::exception&) {
            // The look-up stays empty; the department is then reported missing on save.
        }
        RzDBLookupCombo_BM->setListSource(&bm, QStringLiteral("ID"), QStringLiteral("MC"));
        // An id source set by the caller is kept; only without one does the editor use
        // AppUserGroup's ID.
        if (!IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("AppUserGroup")), QStringLiteral("ID"));
    }
    TfrmComEdit::FormShow();
}

void TfrmUserGroupEdit::SetDuplicateValue() {
    // A label and a query joined by "|"; the query finds another group with the same trimmed name,
    // and "ID <> own id" skips the row itself, so editing group 7 named "Sales" matches only other
    // rows named "Sales".
    FDuplicateValue = QStringLiteral("【用户组别】|select ID from AppUserGroup where gName = %1 and ID <> %2")
                          .arg(sqlQuote(FDataSet->fieldByName(QStringLiteral("gName")).asString().trimmed()),
                               sqlNumber(FDataSet->fieldByName(QStringLiteral("ID")).asInteger()));
}

void TfrmUserGroupEdit::sDataChange(Field* field) {
    // Only bmid, compared case-insensitively, goes on; a null field or any other field returns at
    // once.
    if (!field || field->fieldName().compare(QLatin1String("bmid"), Qt::CaseInsensitive) != 0) return;
    const DataSetState s = FDataSet->state();
    if (s != DataSetState::Insert && s != DataSetState::Edit) return;
    if (Field* name = FDataSet->findField(QStringLiteral("mc"))) name->setAsString(RzDBLookupCombo_BM->currentText());
}

void TfrmUserGroupEdit::btnOk_NewClick() {
    TfrmComEdit::btnOk_NewClick();
    // The refresh runs only when the save left no pending changes (changeCount 0).
    if (FSaved && FDataSet && FDataSet->changeCount() == 0) FDataSet->refresh();
}

}  // namespace qz::client

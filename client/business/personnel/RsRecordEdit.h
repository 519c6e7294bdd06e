// The record editors of the personnel and office modules, one class over a table of editors:
// each row names the editor, its fields with their labels and kinds of control (plain, read-only,
// date, memo, check box, dictionary combo, fixed items, employee-name combo, multi pick of
// employees, file pick, department pick), whether the employee comes from the employee picker,
// and the values a new record starts with. The wage editors and the print-template editor are
// made elsewhere.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "client/business/personnel/RsModules.h"
#include "client/ui/ComEdit.h"

class QToolButton;

namespace qz::client {

enum class RsControl { EmployeeCode, Text, ReadOnly, Date, Memo, Check, DictCombo, Items, EmployeeNames, MultiPick, FilePick, DeptPick };

struct RsEditField {
    const char* field;
    const char* label;  // UTF-8, without the colon
    RsControl control;
    const char* extra = "";  // Items: the items separated by ";"
};

// A value a new record starts with: "@date" the server date, "=FIELD" another field's new value,
// "bool:0" false, otherwise the text itself.
struct RsNewValue {
    const char* field;
    const char* value;
};

struct RsEditorDef {
    RsEditor editor;
    const char* objectName;  // "frmYgHtEdit"
    bool employeePick;       // the code field picks the employee and fills code, name, department
    const char* deptField;   // where the picked employee's department goes ("F_dept", "F_OLDdept")
    std::vector<RsEditField> fields;
    std::vector<RsNewValue> newValues;
};
const RsEditorDef* FindRsEditorDef(RsEditor editor);

// Resolves a new record's values in order; serverDate answers the server's date.
struct RsResolvedValue {
    QString field;
    enum Kind { Text, Boolean } kind = Text;
    QString text;
    bool flag = false;
};
std::vector<RsResolvedValue> ResolveNewValues(const std::vector<RsNewValue>& values, const QString& serverDate);

// The multi-select employee dialog's answer: the names, or nothing (cancelled or none ticked).
using MultiEmployeePicker = std::optional<QString> (*)(QWidget* owner);
MultiEmployeePicker SetMultiEmployeePicker(MultiEmployeePicker picker);
// The file dialog of the certificate editor: the chosen file, or nothing.
using FilePicker = std::optional<QString> (*)(QWidget* owner);
FilePicker SetFilePicker(FilePicker picker);

class TfrmRsRecordEdit : public TfrmComEdit {
    Q_OBJECT
public:
    TfrmRsRecordEdit(const RsEditorDef& def, QWidget* parent = nullptr);

    const RsEditorDef& Def() const { return def_; }
    // The control of a field (null when the editor has none).
    QWidget* Control(const QString& fieldName) const;
    // The button beside a field's control (the picks).
    QToolButton* Button(const QString& fieldName) const;

    void FormShow() override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;
    void MyAfterApplyUpdates() override;

    // The picks.
    void RzDBButtonEdit1ButtonClick();
    void MultiPick(const QString& fieldName);
    void FilePick(const QString& fieldName);
    void DeptPick(const QString& fieldName);

    // The department a transfer moves the employee to, until the save.
    QString FNewDeptID;

private:
    void SetField(const QString& fieldName, const QString& text);

    const RsEditorDef& def_;
    std::vector<std::pair<QString, QWidget*>> controls_;
    std::vector<std::pair<QString, QToolButton*>> buttons_;
};

// The editor of a module: the wage editors for the payroll modules, this class for the others;
// null for the print templates (their editor is not a record editor of this base).
TfrmComEdit* CreateRsEditor(RsEditor editor, QWidget* parent);

}  // namespace qz::client

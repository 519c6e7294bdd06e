// Small pieces the personnel and payroll editors share: a button edit (a line edit with a "…"
// button beside it), writing a value the provider never stores into a joined display field, and
// the employee chosen in the employee list's picker mode.
#pragma once

#include <QString>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace qz::client {

class Field;

// A line edit named `name` with its button `name` + "Button"; the row holds both. With
// searchesTyped, what is typed in the edit is the picker's search (the employee code).
struct ButtonEdit {
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
    QHBoxLayout* row = nullptr;
};
ButtonEdit MakeButtonEdit(QWidget* parent, const char* name, bool readOnly, bool searchesTyped = false);

// Sets a field that shows a joined value (read-only because the server never writes it back).
void SetDisplayValue(Field& field, const QString& text);

// The employee chosen in the employee list (picker mode, shown modally over the owner).
struct PickedEmployee {
    QString id, code, name, deptID, deptName;
};
std::optional<PickedEmployee> PickEmployee(QWidget* owner);

// The department chosen in the department picker.
struct PickedDepartment {
    QString id, name;
};
std::optional<PickedDepartment> PickDepartment(QWidget* owner);

// Test seams: replace the pickers (empty: the real windows). Answer the previous one.
using EmployeePicker = std::optional<PickedEmployee> (*)(QWidget* owner);
using DepartmentPicker = std::optional<PickedDepartment> (*)(QWidget* owner);
EmployeePicker SetEmployeePicker(EmployeePicker picker);
DepartmentPicker SetDepartmentPicker(DepartmentPicker picker);

}  // namespace qz::client

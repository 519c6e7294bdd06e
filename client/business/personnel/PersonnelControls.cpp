/*
 * Supplies helpers shared by the personnel editors: a line edit paired with a picker button in one
 * row layout, a write into a read-only field, and the employee and department pickers. Each picker
 * is a function pointer held in a function-local static. When the pointer is set it is called
 * instead of the real window; when it is null, a window is created from the registry by class
 * name, shown over the owner, and deleted afterwards.
 */
#include "client/business/personnel/PersonnelControls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <utility>

#include "client/business/masterdata/Eemployee.h"
#include "client/dataset/Field.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/PickerKeys.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Function-local statics start as nullptr, which means the real picker window is used.
EmployeePicker& employeePicker() {
    static EmployeePicker picker = nullptr;
    return picker;
}

DepartmentPicker& departmentPicker() {
    static DepartmentPicker picker = nullptr;
    return picker;
}

}  // namespace

// The edit takes the row's stretch while the button keeps its size, and the button never takes
// focus, so Tab moves only between edits. The row layout has no parent, so the caller must add it
// to a layout.
ButtonEdit MakeButtonEdit(QWidget* parent, const char* name, bool readOnly, bool searchesTyped) {
    ButtonEdit b;
    b.edit = new QLineEdit(parent);
    b.edit->setObjectName(QLatin1String(name));
    b.edit->setReadOnly(readOnly);
    b.button = new QToolButton(parent);
    b.button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    b.button->setText(QStringLiteral("…"));
    b.button->setFocusPolicy(Qt::NoFocus);
    b.row = new QHBoxLayout;
    b.row->setSpacing(0);
    b.row->addWidget(b.edit, 1);
    b.row->addWidget(b.button);
    // The button shares its parent with the page's other edits: name it the edit's picker (F4).
    if (searchesTyped) SetSearchPickerButton(b.edit, b.button);
    else SetPickerButton(b.edit, b.button);
    return b;
}

// The field's readOnly flag is cleared only for this write and is restored both after success and
// before a thrown exception is passed on.
void SetDisplayValue(Field& field, const QString& text) {
    const bool readOnly = field.readOnly;
    field.readOnly = false;
    try {
        field.setAsString(text);
    } catch (...) {
        field.readOnly = readOnly;
        throw;
    }
    field.readOnly = readOnly;
}

// std::exchange installs the new picker and returns the one it replaced, so a caller can restore
// that one later.
EmployeePicker SetEmployeePicker(EmployeePicker picker) { return std::exchange(employeePicker(), picker); }
DepartmentPicker SetDepartmentPicker(DepartmentPicker picker) { return std::exchange(departmentPicker(), picker); }

// QPointer becomes null if the window is destroyed during pick. The selection fields are read only
// while the window still exists, and deleting a null pointer afterwards does nothing. The picker's
// current search text is passed as the initial search.
std::optional<PickedEmployee> PickEmployee(QWidget* owner) {
    if (employeePicker()) return employeePicker()(owner);
    QPointer<QWidget> window = WindowRegistry::global().create(QStringLiteral("TfrmEemployee"));
    auto* list = qobject_cast<TfrmEemployee*>(window.data());
    std::optional<PickedEmployee> picked;
    if (list) {
        list->setParent(owner, Qt::Dialog);
        if (list->pick(PickRequest{{}, {}, {}, PickerSearchText()}) && window)
            picked = PickedEmployee{list->FSelID, list->FSelBH, list->FSelXM, list->FSelBMID, list->FSelBMMC};
    }
    delete window.data();
    return picked;
}

// Requests the "Depart" kind. A result with no ids, or no result at all, yields nullopt.
std::optional<PickedDepartment> PickDepartment(QWidget* owner) {
    if (departmentPicker()) return departmentPicker()(owner);
    QPointer<QWidget> window = WindowRegistry::global().create(QStringLiteral("TSearchItemTypeFrm"));
    auto* picker = dynamic_cast<ButtonEditPicker*>(window.data());
    std::optional<PickedDepartment> picked;
    if (picker) {
        if (window) window->setParent(owner, Qt::Dialog);
        if (const auto r = picker->pick(PickRequest{QStringLiteral("Depart"), QString(), QString(), QString()}))
            if (!r->ids.isEmpty()) picked = PickedDepartment{r->ids, r->names};
    }
    delete window.data();
    return picked;
}

}  // namespace qz::client

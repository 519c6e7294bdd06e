// TProcAllButtonObj: the one button handler of every button edit whose picker is known from its
// component name.
// The controls it knows are rows of a table (component name -> picker form key and kind, what is
// written back, the report condition the pick gives); the pickers are windows of the window
// registry that implement ButtonEditPicker. A missing picker gives a message, never a crash.
//
// What a pick leaves on a control: its text (the names) and its ID list (ControlIDs: a single ID
// or "(1,2)"). The department condition " and C.ID in (...)" is kept on each department control,
// so that two windows with department filters do not share one.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

class QComboBox;
class QWidget;

namespace qz::client {

class ClientDataSet;
struct PickRequest;
struct PickResult;

// What a pick writes back besides the control's text and ID list.
enum class PickWriteBack {
    TextAndIDs,        // text := names, IDs := ids
    DepartmentIDs,     // text := name, IDs := id, then the control's department condition
    TargetGroup,       // also TargetDataSet: gID := ids, gName := names
    TargetEmployee,    // only TargetDataSet: YGID := id, aYGMC := name
    BoundAttribute,    // also, for the attribute fields SX1..SX3, the bound field := names
    ScopeEmployees,    // no picker: the combo's items become the employee names of the scope
};

// One kind of control the dispatcher serves.
struct ButtonEditKind {
    const char* controlName;  // component name, compared without regard to case
    const char* formKey;      // the picker's key in the window registry; empty: none
    const char* pickKind;     // the picker's kind; empty for DBEdit: the bound field's name
    const char* ownKey;       // the department tree's own key
    PickWriteBack writeBack;
    // The report condition of a pick, "%1" standing for the ID list checked as numbers
    // (" and C.Id in %1"); a single ID gives the singleCondition when one is given. Empty: none.
    const char* condition;
    const char* singleCondition;
};
std::span<const ButtonEditKind> buttonEditKinds();
const ButtonEditKind* findButtonEditKind(const QString& controlName);

// The lists the multi-select dialog offers by kind (MultiSelectModel::choiceSql): its query (columns id, mc) and the part of
// its caption after "请选择". The goods attributes SX1..SX3 list their distinct values.
struct MultiSelectChoices {
    QString sql;
    QString caption;
};
std::optional<MultiSelectChoices> multiSelectChoices(const QString& kind);

// A control's ID list (the platform's Hint of the control) and text.
QString ControlIDs(const QWidget* control);
void SetControlIDs(QWidget* control, const QString& ids);
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

class TProcAllButtonObj {
public:
    TProcAllButtonObj();

    // The record that receives user-group and employee picks; the dataset item lists run on.
    QPointer<ClientDataSet> TargetDataSet;
    QPointer<ClientDataSet> ListDataSet;

    // The table's action for the clicked control; a control with another name is ignored.
    void ButtonClick(QWidget* control);
    // Clears the list, runs the SQL on the dataset, adds the first column of every row, closes
    // the dataset. False (and the error shown) when the SQL failed.
    bool FillItems(ClientDataSet& dataSet, QStringList& items, const QString& sql);

    // The department condition of a department control: " and C.ID in (...)" for the
    // department picked there and its sub-departments, empty for 全部, nothing or another control.
    static QString DeptCondition(const QWidget* control);
    // The report condition of a control's pick by the table (empty when the control has none or
    // its ID list is not a list of numbers); the department control answers DeptCondition.
    static QString Condition(const QWidget* control);
    // Takes a pick back: the control's text becomes emptyText, its ID list and condition go.
    static void ClearPick(QWidget* control, const QString& emptyText = QString());

    // The IDs (for "in (...)") of a department and all its sub-departments; by default through
    // the rights object over " select ID, ParentCode,MC  from bm". Tests replace it.
    std::function<QString(const QString& deptID)> ChildDeptIDs;
    // The employee names of the user's departments, for the EMPLOYEE lists.
    QString ScopeEmployeeSQL() const;

private:
    std::optional<PickResult> runPicker(const ButtonEditKind& kind, const PickRequest& request, QWidget* control);
    void pickDepartment(const ButtonEditKind& kind, QWidget* control);
    void fillScopeEmployees(QWidget* control);
    void writeBack(const ButtonEditKind& kind, QWidget* control, const PickResult& result, const QString& pickKind);
};

// The program's one dispatcher (the platform's global ProcAllButton).
TProcAllButtonObj& ProcAllButton();

}  // namespace qz::client

/*
 * Dispatches button-edit clicks by component name through a fixed table of kinds. Each kind names
 * a picker form, its kind, what the result is written back to and the report condition it yields.
 * ButtonClick looks up the control's kind and sends department controls to pickDepartment and
 * employee-scope combos to fillScopeEmployees. For other kinds it runs the registry picker and
 * hands the result to writeBack. State is kept on the controls themselves: the ID list in the Hint
 * property and the department condition in a DeptCondition property, which Condition and
 * DeptCondition read later when a report builds its SQL.
 */
#include "client/ui/ProcAllButtonClickUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/dataset/Field.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/MultiSelectModel.h"

namespace qz::client {

namespace {

// Dynamic property holding a control's ID list, a single ID or "(1,2)".
constexpr const char* kIDsProperty = "Hint";
constexpr const char* kDeptConditionProperty = "DeptCondition";
// Department text meaning no department filter.
const QString kAllDepartments = QStringLiteral("全部");

using W = PickWriteBack;

// clang-format off
const ButtonEditKind kKinds[] = {
    // control name             picker form key        kind      own key   write-back           condition
    {"RzButtonEdit_Dept",      "TSearchItemTypeFrm",  "Depart", "report", W::DepartmentIDs,  "", ""},
    {"RzButtonEdit_Emp",       "TfrmEemployee",       "",       "",       W::TextAndIDs,     "", ""},
    {"EMPLOYEE",               "",                    "",       "",       W::ScopeEmployees, "", ""},
    {"RzButtonEdit_ItemInfor", "TdlgFilter_New",      "",       "",       W::TextAndIDs,     "", ""},
    {"RzButtonEdit_Stock",     "TMultiSelectFrm",     "STOCK",  "",       W::TextAndIDs,     " and C.Id in %1", ""},
    {"RzButtonEdit_KH",        "TMultiSelectFrm",     "CUST",   "",       W::TextAndIDs,     " and K.Id in %1", " and K.Id = %1"},
    {"RzButtonEdit_GYS",       "TMultiSelectFrm",     "GYS",    "",       W::TextAndIDs,     " and K.Id in %1", " and K.Id = %1"},
    {"RzButtonEdit_VIP",       "TMultiSelectFrm",     "VIP",    "",       W::TextAndIDs,     " and V.Id in %1", ""},
    {"RzButtonEdit_Item",      "TMultiSelectFrm",     "ITEM",   "",       W::TextAndIDs,     " and H.ID in %1", ""},
    {"RzDBButtonEdit_Group",   "TMultiSelectFrm",     "GROUP",  "",       W::TargetGroup,    "", ""},
    {"RzDBButtonEdit_YG",      "TfrmEemployee",       "",       "",       W::TargetEmployee, "", ""},
    {"DBEdit",                 "TMultiSelectFrm",     "",       "",       W::BoundAttribute, "", ""},
};
// clang-format on

bool isAttributeKind(const QString& kind) {
    // Whitespace and case are ignored, so " sx2 " counts as an attribute field.
    const QString k = kind.trimmed().toUpper();
    return k == QLatin1String("SX1") || k == QLatin1String("SX2") || k == QLatin1String("SX3");
}

void tell(const QString& text, QWidget* owner) {
    ShowMessageBox({text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, owner});
}

// "(1,2)" or "5" as the numbers it holds; nothing when it is not such a list.
std::optional<QStringList> idList(const QString& ids) {
    // Parts are separated by commas and each must pass sqlNumberText. One failing part rejects the
    // whole list. "(3)" and "3" both give one item; "" and "()" give nothing.
    QString t = ids.trimmed();
    // Only one outer pair of brackets is removed.
    if (t.startsWith(u'(') && t.endsWith(u')')) t = t.mid(1, t.size() - 2);
    if (t.trimmed().isEmpty()) return std::nullopt;
    QStringList parts = t.split(u',');
    try {
        for (QString& p : parts) p = sqlNumberText(p);
    } catch (const SqlValueError&) {
        return std::nullopt;
    }
    return parts;
}

}  // namespace

std::span<const ButtonEditKind> buttonEditKinds() { return kKinds; }

// Linear search that returns the first row whose name matches regardless of case, or null.
const ButtonEditKind* findButtonEditKind(const QString& controlName) {
    for (const ButtonEditKind& k : kKinds)
        if (controlName.compare(QLatin1String(k.controlName), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// Splits the model's pair into its query (first) and caption (second).
std::optional<MultiSelectChoices> multiSelectChoices(const QString& kind) {
    const auto choice = MultiSelectModel::choiceSql(kind);
    if (!choice) return std::nullopt;
    return MultiSelectChoices{choice->first, choice->second};
}

QString ControlIDs(const QWidget* control) { return control ? control->property(kIDsProperty).toString() : QString(); }

void SetControlIDs(QWidget* control, const QString& ids) {
    if (control) control->setProperty(kIDsProperty, ids);
}

QString ControlText(const QWidget* control) {
    if (!control) return {};
    // Combos answer their current text; other widgets answer their "text" property, empty when
    // they have none.
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return control->property("text").toString();
}

void SetControlText(QWidget* control, const QString& text) {
    if (!control) return;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An editable combo simply shows the text as typed.
        if (combo->isEditable()) return combo->setEditText(text);
        // A text not among a fixed combo's items is appended and selected, so a pick always shows.
        int i = combo->findText(text);
        if (i < 0) {
            combo->addItem(text);
            i = combo->count() - 1;
        }
        return combo->setCurrentIndex(i);
    }
    // On a widget without a text property, this stores a dynamic property instead.
    control->setProperty("text", text);
}

TProcAllButtonObj::TProcAllButtonObj() {
    // Uses ListDataSet when set, otherwise the data module's "Tmp" dataset. Without the global or
    // data objects, the answer is empty and no condition is made.
    ChildDeptIDs = [this](const QString& deptID) -> QString {
        if (!Global || !Data) return {};
        ClientDataSet& ds = ListDataSet ? *ListDataSet : Data->dataSet(QStringLiteral("Tmp"));
        return Global->Right.GetChildValues(deptID, QStringLiteral("id"), QStringLiteral(" select ID, ParentCode,MC  from bm"), ds);
    };
}

// The in-list is the rights object's department IDs as they stand; empty without a global object,
// so no list is filled.
QString TProcAllButtonObj::ScopeEmployeeSQL() const {
    if (!Global) return {};
    // By department ID: two departments of one name are two departments.
    return QStringLiteral(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.ID in (") + Global->Right.DeptIDs +
           QStringLiteral(")") + QStringLiteral(" order by Y.XM ");
}

bool TProcAllButtonObj::FillItems(ClientDataSet& dataSet, QStringList& items, const QString& sql) {
    // The dataset is closed whether or not loading succeeded.
    const bool ok = LoadStringsFromSQL(items, sql, dataSet);
    dataSet.close();
    if (!ok) tell(lastSqlError(), nullptr);
    return ok;
}

// Needs a combo, a list dataset and a scope query. If the query fails, the old items stay.
void TProcAllButtonObj::fillScopeEmployees(QWidget* control) {
    auto* combo = qobject_cast<QComboBox*>(control);
    const QString sql = ScopeEmployeeSQL();
    if (!combo || !ListDataSet || sql.isEmpty()) return;
    QStringList names;
    if (!FillItems(*ListDataSet, names, sql)) return;
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(names);
    // clear() also empties the edit text, so an editable combo gets back what the user had typed.
    if (combo->isEditable()) combo->setEditText(text);
}

std::optional<PickResult> TProcAllButtonObj::runPicker(const ButtonEditKind& kind, const PickRequest& request,
                                                        QWidget* control) {
    return RunPicker(QString::fromLatin1(kind.formKey), request, control);
}

// The old condition is cleared first, so a failed lookup below leaves none. The picker receives
// the current IDs and text to show the current choice.
void TProcAllButtonObj::pickDepartment(const ButtonEditKind& kind, QWidget* control) {
    control->setProperty(kDeptConditionProperty, QString());
    const PickRequest request{QString::fromLatin1(kind.pickKind), QString::fromLatin1(kind.ownKey), ControlIDs(control),
                              ControlText(control)};
    if (const auto result = runPicker(kind, request, control)) {
        SetControlIDs(control, result->ids);
        SetControlText(control, result->names);
    }
    // After a cancelled pick the control keeps its choice, and its condition is made again.
    const QString text = ControlText(control).trimmed();
    // An empty or "全部" choice means all departments, which needs no condition.
    if (text.isEmpty() || text == kAllDepartments) return;
    QString ids;
    try {
        // Lookup errors are shown, and the control is left without a condition.
        ids = ChildDeptIDs ? ChildDeptIDs(ControlIDs(control).trimmed()) : QString();
    } catch (const std::exception& e) {
        tell(QString::fromUtf8(e.what()), control);
        return;
    }
    // E.g. ChildDeptIDs answering "(3,7,9)" gives " and C.ID in (3,7,9)". An answer that is not a
    // number list gives no condition.
    const auto numbers = idList(ids);
    if (!numbers) return;
    control->setProperty(kDeptConditionProperty, QStringLiteral(" and C.ID in (") + numbers->join(u',') + u')');
}

void TProcAllButtonObj::writeBack(const ButtonEditKind& kind, QWidget* control, const PickResult& result,
                                  const QString& pickKind) {
    // Returns the target dataset only when it is open; otherwise warns, naming what was not saved.
    auto target = [&](const char* what) -> ClientDataSet* {
        if (TargetDataSet && TargetDataSet->active()) return TargetDataSet.data();
        tell(QStringLiteral("没有接收%1的记录，选择结果未保存。").arg(QString::fromUtf8(what)), control);
        return nullptr;
    };
    auto setFields = [&](ClientDataSet& ds, const std::vector<std::pair<QString, QString>>& values) {
        try {
            // A browsing dataset is put into edit; a dataset already editing or inserting is
            // written as it is. An error stops the remaining fields and is shown.
            if (ds.state() == DataSetState::Browse) ds.edit();
            for (const auto& [name, value] : values) ds.fieldByName(name).setAsString(value);
        } catch (const std::exception& e) {
            tell(QString::fromUtf8(e.what()), control);
        }
    };
    switch (kind.writeBack) {
    case W::TextAndIDs:
    case W::TargetGroup:
    case W::BoundAttribute: {
        QString ids = result.ids;
        // A single pick keeps its ID without brackets.
        if (QString::fromLatin1(kind.formKey) != QLatin1String("TMultiSelectFrm")) {
            if (const auto list = idList(ids); list && list->size() == 1) ids = list->front();
        }
        SetControlIDs(control, ids);
        SetControlText(control, result.names);
        if (kind.writeBack == W::TargetGroup) {
            // The group fields receive the picker's IDs unshortened.
            if (ClientDataSet* ds = target("用户组")) setFields(*ds, {{QStringLiteral("gID"), result.ids}, {QStringLiteral("gName"), result.names}});
        } else if (kind.writeBack == W::BoundAttribute && isAttributeKind(pickKind)) {
            if (DataBinding* b = DataBinding::of(control); b && b->dataSet())
                setFields(*b->dataSet(), {{pickKind.trimmed().toUpper(), result.names}});
        }
        break;
    }
    case W::TargetEmployee: {
        QString id = result.ids;
        // Only the target record changes; the control's own text and IDs stay as they were.
        if (const auto list = idList(id); list && list->size() == 1) id = list->front();
        if (ClientDataSet* ds = target("员工")) setFields(*ds, {{QStringLiteral("YGID"), id}, {QStringLiteral("aYGMC"), result.names}});
        break;
    }
    // These kinds never reach here, because ButtonClick handles them before any picker runs.
    case W::DepartmentIDs:
    case W::ScopeEmployees:
        break;
    }
}

void TProcAllButtonObj::ButtonClick(QWidget* control) {
    if (!control) return;
    const ButtonEditKind* kind = findButtonEditKind(control->objectName());
    if (!kind) return;
    if (kind->writeBack == W::DepartmentIDs) return pickDepartment(*kind, control);
    if (kind->writeBack == W::ScopeEmployees) return fillScopeEmployees(control);

    QString pickKind = QString::fromLatin1(kind->pickKind);
    // A DBEdit picks by its bound field's name; an unbound DBEdit ignores the click.
    if (kind->writeBack == W::BoundAttribute) {
        const DataBinding* binding = DataBinding::of(control);
        if (!binding) return;
        pickKind = binding->fieldName();
    }
    const PickRequest request{pickKind, QString::fromLatin1(kind->ownKey), ControlIDs(control), ControlText(control)};
    // A cancelled pick returns nothing and leaves the control unchanged.
    if (const auto result = runPicker(*kind, request, control)) writeBack(*kind, control, *result, pickKind);
}

QString TProcAllButtonObj::DeptCondition(const QWidget* control) {
    return control ? control->property(kDeptConditionProperty).toString() : QString();
}

// Example for RzButtonEdit_KH: IDs "5" give " and K.Id = 5", "(5)" gives " and K.Id in (5)",
// "(5,6)" gives " and K.Id in (5,6)", and "0" or "(0)" give nothing. For RzButtonEdit_Stock, "5"
// gives " and C.Id in (5)" because it has no single condition.
QString TProcAllButtonObj::Condition(const QWidget* control) {
    if (!control) return {};
    const ButtonEditKind* kind = findButtonEditKind(control->objectName());
    if (!kind) return {};
    if (kind->writeBack == W::DepartmentIDs) return DeptCondition(control);
    // An empty condition in the table means the kind adds nothing to reports.
    if (!*kind->condition) return {};
    const QString ids = ControlIDs(control).trimmed();
    const auto numbers = idList(ids);
    if (!numbers || (numbers->size() == 1 && numbers->front() == QLatin1String("0"))) return {};  // "(0)": all
    if (numbers->size() == 1 && *kind->singleCondition && !ids.startsWith(u'('))
        return QString::fromUtf8(kind->singleCondition).arg(numbers->front());
    return QString::fromUtf8(kind->condition).arg(u'(' + numbers->join(u',') + u')');
}

// Clears the IDs and the department condition before setting the text, so Condition answers empty
// at once.
void TProcAllButtonObj::ClearPick(QWidget* control, const QString& emptyText) {
    if (!control) return;
    SetControlIDs(control, QString());
    control->setProperty(kDeptConditionProperty, QString());
    SetControlText(control, emptyText);
}

// Created on the first call and shared by every window afterwards.
TProcAllButtonObj& ProcAllButton() {
    static TProcAllButtonObj instance;
    return instance;
}

}  // namespace qz::client

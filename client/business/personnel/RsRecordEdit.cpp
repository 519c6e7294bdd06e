/*
 * Drives a generic record editor from a static table with one definition per editor kind. Each
 * definition gives the object name, the field list with control kinds, the department field, and
 * default values for new rows. TfrmRsRecordEdit builds one bound control per field, wires the
 * picker buttons, fills new rows through ResolveNewValues, and for transfers moves the employee to
 * the new department after the save is applied. CreateRsEditor returns the wage editors for the
 * payroll kinds, null for print templates, and the generic editor for every other kind that has a
 * definition.
 */
#include "client/business/personnel/RsRecordEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <utility>

#include "client/business/personnel/PersonnelControls.h"
#include "client/business/personnel/SelectYGFrm.h"
#include "client/business/personnel/WageEdit.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/SqlQuote.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

using C = RsControl;
using E = RsEditor;

// Puts the employee code (a button edit that also searches typed text) and the read-only name and
// department first. RzDBButtonEdit1ButtonClick depends on this order, because it writes into
// fields[0] and fields[1].
#define EMP(code, name, dept) {code, "员工编号", C::EmployeeCode}, {name, "员工姓名", C::ReadOnly}, {dept, "部门", C::ReadOnly}

// Default value syntax: "@date" is the server date, "=X" copies the value already resolved for
// field X, "bool:n" is a boolean, and anything else is literal text. An entry may refer only to
// fields listed before it.
const std::vector<RsEditorDef>& editorDefs() {
    static const std::vector<RsEditorDef> defs{
        {E::Work, "frmYgWorkEdit", true, "F_dept",
         {EMP("F_code", "F_name", "F_dept"), {"F_Education", "教育经历", C::Memo}, {"F_Work", "工作经验", C::Memo}},
         {{"RQ", "@date"}}},
        {E::Contract, "frmYgHtEdit", true, "F_dept",
         {EMP("F_code", "F_name", "F_dept"), {"F_HTcode", "合同编号", C::Text}, {"F_HTname", "合同名称", C::Text},
          {"F_HTtype", "合同类型", C::DictCombo, "HTLX"}, {"RQ", "签订日期", C::Date}, {"F_beginDate", "合同开始日期", C::Date},
          {"F_endDate", "合同结束日期", C::Date}, {"F_HTstatus", "合同状态", C::DictCombo, "HTZT"},
          {"F_PZemp", "批准人员", C::EmployeeNames}, {"F_useFlag", "当前合同失效", C::Check},
          {"F_FilePath", "文件目录位置", C::Text}, {"F_Memo1", "合同主要内容", C::Memo}, {"F_Memo2", "备注", C::Memo}},
         {{"RQ", "@date"}, {"F_beginDate", "=RQ"}, {"F_useFlag", "bool:0"}}},
        {E::Training, "frmYgPxEdit", true, "F_Dept",
         {EMP("F_Code", "F_Name", "F_Dept"), {"F_fromDate", "从", C::Date}, {"F_toDate", "到", C::Date},
          {"F_pxname", "培训机构", C::Text}, {"F_address", "培训地点", C::Text}, {"F_kecheng", "培训项目", C::DictCombo, "PXXM"},
          {"F_zhengshu", "获得证书", C::DictCombo, "HDZS"}, {"F_mem", "详细描叙", C::Memo}},
         {{"RQ", "@date"}, {"F_fromDate", "@date"}, {"F_toDate", "=F_fromDate"}}},
        {E::Review, "frmYgKpEdit", true, "F_dept",
         {EMP("F_code", "F_name", "F_dept"), {"RQ", "考评日期", C::Date}, {"F_KHtype", "考评类型", C::DictCombo, "KPLX"},
          {"F_KHdj", "考评等级", C::DictCombo, "KPDJ"}, {"F_KHcj", "考试成绩", C::Text}, {"F_PJemp", "考评人员", C::EmployeeNames},
          {"F_Memo1", "考核评价", C::Memo}, {"F_Memo2", "备注", C::Memo}},
         {{"RQ", "@date"}}},
        {E::Transfer, "frmYgDdEdit", true, "F_OLDdept",
         {EMP("F_code", "F_name", "F_OLDdept"), {"RQ", "调动日期", C::Date}, {"F_NewDept", "新部门", C::DeptPick},
          {"F_NewDuty", "新职务", C::DictCombo, "ZW"}, {"F_DAcode", "新档案号", C::Text}, {"F_PZemp", "批准人员", C::EmployeeNames},
          {"F_Memo1", "调动原因", C::Memo}, {"F_Memo2", "备注", C::Memo}},
         {{"RQ", "@date"}}},
        {E::Reward, "frmYgJcEdit", true, "F_dept",
         {EMP("F_code", "F_name", "F_dept"), {"RQ", "奖惩日期", C::Date}, {"F_Xm", "奖惩项目", C::DictCombo, "JCXM"},
          {"F_Lx", "奖惩类型", C::DictCombo, "JCLX"}, {"F_CXdate", "撤销日期", C::Date}, {"F_PZemp", "批准人员", C::EmployeeNames},
          {"F_Memo1", "奖惩原因", C::Memo}, {"F_Memo2", "奖惩内容", C::Memo}, {"F_Memo3", "撤销理由", C::Memo}},
         {{"RQ", "@date"}}},
        {E::Salary, "frmYgTxEdit", true, "F_dept",
         {EMP("F_code", "F_name", "F_dept"), {"RQ", "调薪日期", C::Date}, {"F_beginPrice", "调前薪资", C::Text},
          {"F_endPrice", "调后薪资", C::Text}, {"F_PZemp", "批准人员", C::EmployeeNames}, {"F_reason", "调薪理由", C::Memo},
          {"F_memo1", "备注", C::Memo}},
         {{"RQ", "@date"}}},
        {E::Certificate, "frmYgZJEdit", true, "F_dept",
         {EMP("F_code", "F_name", "F_dept"), {"F_dqdate", "证书到期日期", C::Date}, {"F_shuoming", "证件说明", C::Text},
          {"F_dir", "图书路径", C::FilePick}, {"F_mem", "备注", C::Memo}},
         {{"RQ", "@date"}}},
        {E::Leave, "frmOa_LeaveEdit", true, "F_Dept",
         {EMP("F_Code", "F_Name", "F_Dept"), {"F_Type", "类型", C::Items, "产假;迟到;婚假;事假;休假"},
          {"F_StartDate", "开始时间", C::Date}, {"F_EndDate", "结束时间", C::Date}, {"F_Hours", "时间总数", C::Text},
          {"F_Sender1", "批准人员", C::EmployeeNames}, {"F_Memo", "备注", C::Memo}},
         {{"F_BillDate", "@date"}, {"F_StartDate", "=F_BillDate"}, {"F_EndDate", "=F_BillDate"}, {"F_Hours", "1天"}}},
        {E::Overtime, "frmOa_OverTimeEdit", true, "F_Dept",
         {EMP("F_Code", "F_Name", "F_Dept"), {"F_Thing", "加班原因", C::Text}, {"F_StartDate", "开始时间", C::Date},
          {"F_EndDate", "结束时间", C::Date}, {"F_Hours", "时间总数", C::Text}, {"F_Sender1", "批准人员", C::EmployeeNames},
          {"F_Memo", "备注", C::Memo}},
         {{"F_BillDate", "@date"}, {"F_StartDate", "=F_BillDate"}, {"F_EndDate", "=F_BillDate"}}},
        {E::House, "frmOa_HouseEdit", false, "",
         {{"F_Name", "宿舍名称", C::Text}, {"F_Type", "宿舍类型", C::Items, "领导宿舍;员工宿舍"}, {"F_Tel", "电话", C::Text},
          {"F_Admin", "舍长", C::MultiPick}, {"F_People", "入住员工", C::MultiPick}, {"F_Thing", "宿舍物品", C::Text},
          {"F_Memo", "备注", C::Memo}},
         {}},
        {E::Keys, "frmOa_KeysEdit", false, "",
         {{"F_Name", "钥匙号码", C::Text}, {"F_BorrowMan", "保管员", C::MultiPick}, {"F_BorrowDate", "领取时间", C::Date},
          {"F_ReturnDate", "归还时间", C::Date}, {"F_UnReturn", "状态", C::Items, "未归还;已归还"}, {"F_Memo", "备注", C::Memo}},
         {{"F_BillDate", "@date"}, {"F_BorrowDate", "=F_BillDate"}, {"F_ReturnDate", "=F_BillDate"}}},
        {E::Pass, "frmOa_PassEdit", false, "",
         {{"F_Name", "外出人", C::MultiPick}, {"F_PassDate", "外出时间", C::Date}, {"F_Thing", "事由", C::Text},
          {"F_Memo", "备注", C::Memo}},
         {{"F_BillDate", "@date"}, {"F_PassDate", "=F_BillDate"}}},
        {E::Visit, "frmOa_VisitEdit", false, "",
         {{"F_Name", "来访事宜", C::Text}, {"F_Visitor", "来访人", C::Text}, {"F_Inc", "来访单位", C::Text},
          {"F_Tel", "联系电话", C::Text}, {"F_VisitDate", "来访时间", C::Date}, {"F_Interviewee", "接待人", C::MultiPick},
          {"F_Memo", "备注", C::Memo}},
         {{"F_BillDate", "@date"}, {"F_VisitDate", "=F_BillDate"}}},
        {E::Linkman, "frmOa_LinkManEdit", false, "",
         {{"F_Name", "姓名", C::Text}, {"F_Inc", "公司", C::Text}, {"F_Sex", "性别", C::Items, "男;女"},
          {"F_Handset", "手机", C::Text}, {"F_Email", "电子邮件", C::Text}, {"F_Tel", "电话", C::Text}, {"F_Fax", "传真", C::Text},
          {"F_QQ", "腾讯QQ", C::Text}, {"F_MSN", "微软MSN", C::Text}, {"F_Post", "邮编", C::Text}, {"F_Duty", "职务", C::Text},
          {"F_Address", "地址", C::Text}, {"F_Memo", "备注", C::Memo}},
         {{"F_BillDate", "@date"}}},
    };
    return defs;
}

#undef EMP

// A null pointer means the real selection windows are used: TSelectYGFrm::Choose for employees and
// ChooseOpenFile for files.
MultiEmployeePicker& multiPicker() {
    static MultiEmployeePicker picker = nullptr;
    return picker;
}

FilePicker& filePicker() {
    static FilePicker picker = nullptr;
    return picker;
}

// A combo that fills itself just before its list opens: from the dictionary by its name, or with
// the employee names of the user's departments when it is named EMPLOYEE.
class RsListCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The list is refilled every time before it opens, so it reflects the data at that moment.
    void showPopup() override {
        RunGuarded([this] { fill(); });
        QComboBox::showPopup();
    }

private:
    // The current text is saved first and restored after the list is rebuilt, so a typed value
    // survives the refill. With no data module, an empty scope query or a failed fill, the old
    // items are kept. Any other combo is filled from the dictionary named by its object name, for
    // example "HTLX" for the contract type.
    void fill() {
        if (!Data) return;
        ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmpl"));
        const QString text = currentText();
        if (objectName() == QLatin1String("EMPLOYEE")) {
            const QString sql = ProcAllButton().ScopeEmployeeSQL();
            QStringList names;
            if (sql.isEmpty() || !ProcAllButton().FillItems(tmp, names, sql)) return;
            clear();
            addItems(names);
        } else {
            FillDictCombo(*this, tmp);
        }
        setEditText(text);
    }
};

}  // namespace

// Linear search. It returns null for PieceWage, TimeWage and PrintModal, which have no definition
// in the table.
const RsEditorDef* FindRsEditorDef(RsEditor editor) {
    for (const RsEditorDef& d : editorDefs())
        if (d.editor == editor) return &d;
    return nullptr;
}

// Resolves in list order. For the contract defaults with server date S, RQ becomes the text S,
// F_beginDate copies RQ to get S, and F_useFlag becomes Boolean false.
std::vector<RsResolvedValue> ResolveNewValues(const std::vector<RsNewValue>& values, const QString& serverDate) {
    std::vector<RsResolvedValue> out;
    for (const RsNewValue& v : values) {
        const QString field = QString::fromLatin1(v.field);
        const QString value = QString::fromUtf8(v.value);
        RsResolvedValue r{field, RsResolvedValue::Text, {}, false};
        if (value == QLatin1String("@date")) {
            r.text = serverDate;
        } else if (value.startsWith(u'=')) {
            const QString from = value.mid(1);
            for (const RsResolvedValue& earlier : out)
                if (earlier.field.compare(from, Qt::CaseInsensitive) == 0) r = RsResolvedValue{field, earlier.kind, earlier.text, earlier.flag};
        } else if (value.startsWith(QLatin1String("bool:"))) {
            r.kind = RsResolvedValue::Boolean;
            // Only "bool:0" gives false. "bool:1" and even "bool:" give true.
            r.flag = value.mid(5) != QLatin1String("0");
        } else {
            r.text = value;
        }
        out.push_back(r);
    }
    return out;
}

// Each setter installs the new picker and returns the one it replaced.
MultiEmployeePicker SetMultiEmployeePicker(MultiEmployeePicker picker) { return std::exchange(multiPicker(), picker); }
FilePicker SetFilePicker(FilePicker picker) { return std::exchange(filePicker(), picker); }

// Builds one control per field in definition order and counts display lines for the window height.
// The Work editor has three single-line fields counted as 1 each and two memos counted as 3 each,
// so 9 lines give a height of 110 + 9 × 30 = 380, capped at 720.
TfrmRsRecordEdit::TfrmRsRecordEdit(const RsEditorDef& def, QWidget* parent) : TfrmComEdit(parent), def_(def) {
    setObjectName(QLatin1String(def.objectName));
    QFormLayout* form = DetailForm();
    int lines = 0;
    for (const RsEditField& f : def.fields) {
        const QString field = QString::fromLatin1(f.field);
        const QString label = QString::fromUtf8(f.label) + QStringLiteral("：");
        QWidget* control = nullptr;
        QToolButton* button = nullptr;
        switch (f.control) {
        case C::EmployeeCode:
        case C::MultiPick:
        case C::FilePick:
        case C::DeptPick: {
            const bool code = f.control == C::EmployeeCode;
            // Every button edit is read-only, so its value comes only from its picker. The
            // employee code edit is always named RzDBButtonEdit1, and the other button edits take
            // their field's name.
            ButtonEdit b = MakeButtonEdit(TabSheet_JBXX, code ? "RzDBButtonEdit1" : f.field, true, code);
            control = b.edit;
            button = b.button;
            if (f.control == C::MultiPick) button->setText(QStringLiteral("选择"));
            form->addRow(label, b.row);
            break;
        }
        case C::Memo: {
            auto* memo = new QPlainTextEdit(TabSheet_JBXX);
            memo->setFixedHeight(54);
            control = memo;
            // A memo counts for three lines: these two plus the one added for every field below.
            lines += 2;
            break;
        }
        case C::Check: control = new QCheckBox(QString::fromUtf8(f.label), TabSheet_JBXX); break;
        case C::DictCombo:
        case C::EmployeeNames:
        case C::Items: {
            auto* combo = new RsListCombo(TabSheet_JBXX);
            combo->setEditable(true);
            if (f.control == C::Items) combo->addItems(QString::fromUtf8(f.extra).split(u';'));
            control = combo;
            break;
        }
        case C::Text:
        case C::ReadOnly:
        case C::Date: {
            auto* edit = new QLineEdit(TabSheet_JBXX);
            edit->setReadOnly(f.control == C::ReadOnly);
            if (f.control == C::Date) edit->setPlaceholderText(QStringLiteral("年-月-日"));
            control = edit;
            break;
        }
        }
        // Names already set are kept, which covers the button edits. A dictionary combo is named
        // after its dictionary key, the employee-name combo is named "EMPLOYEE" so RsListCombo
        // recognises it, and every other control gets "RzDB_" plus its field name.
        if (!control->objectName().isEmpty()) {
        } else if (f.control == C::DictCombo) {
            control->setObjectName(QString::fromLatin1(f.extra));
        } else if (f.control == C::EmployeeNames) {
            control->setObjectName(QStringLiteral("EMPLOYEE"));
        } else {
            control->setObjectName(QStringLiteral("RzDB_") + field);
        }
        // Button edits were already added as a row with their button. A checkbox gets an empty
        // label because it carries its own text.
        if (!button) form->addRow(f.control == C::Check ? QString() : label, control);
        ++lines;
        controls_.emplace_back(field, control);
        if (button) {
            buttons_.emplace_back(field, button);
            // The field and control kind are captured by value, so each button dispatches to the
            // handler for its own field even after the loop has moved on.
            connect(button, &QToolButton::clicked, this, [this, field, kind = f.control] {
                RunGuarded([&] {
                    switch (kind) {
                    case C::EmployeeCode: RzDBButtonEdit1ButtonClick(); break;
                    case C::MultiPick: MultiPick(field); break;
                    case C::FilePick: FilePick(field); break;
                    case C::DeptPick: DeptPick(field); break;
                    default: break;
                    }
                });
            });
        }
        BindControl(control, field);
    }
    // Height is 110 plus 30 per counted line, capped at 720; the width is fixed at 470.
    resize(470, std::min(720, 110 + lines * 30));
}

// The lookup ignores case and returns null for a field with no control.
QWidget* TfrmRsRecordEdit::Control(const QString& fieldName) const {
    for (const auto& [field, control] : controls_)
        if (field.compare(fieldName, Qt::CaseInsensitive) == 0) return control;
    return nullptr;
}

// Only button-edit fields have an entry, so any other field returns null.
QToolButton* TfrmRsRecordEdit::Button(const QString& fieldName) const {
    for (const auto& [field, button] : buttons_)
        if (field.compare(fieldName, Qt::CaseInsensitive) == 0) return button;
    return nullptr;
}

void TfrmRsRecordEdit::FormShow() {
    TfrmComEdit::FormShow();
    // Runs after the base FormShow has finished its own set-up.
    SetupEditControls(this);
}

// The base handler runs first, then the defaults are applied. Fields the dataset lacks are
// skipped. Without a data module, "@date" resolves to an empty string.
void TfrmRsRecordEdit::dsOnNewRecord(ClientDataSet& dataSet) {
    TfrmComEdit::dsOnNewRecord(dataSet);
    if (def_.newValues.empty()) return;
    const QString today = Data ? Data->serverDate() : QString();
    for (const RsResolvedValue& v : ResolveNewValues(def_.newValues, today)) {
        Field* f = dataSet.findField(v.field);
        if (!f) continue;
        if (v.kind == RsResolvedValue::Boolean) f->setAsBoolean(v.flag);
        else f->setAsString(v.text);
    }
}

void TfrmRsRecordEdit::SetField(const QString& fieldName, const QString& text) {
    if (!FDataSet) return;
    // A browsing dataset is put into Edit first so the write is accepted. A field the dataset
    // lacks is ignored.
    if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
    if (Field* f = FDataSet->findField(fieldName)) f->setAsString(text);
}

// F_empID is read with fieldByName rather than findField, so the dataset must have that field. The
// department name goes into deptField, which on the transfer editor is F_OLDdept, the employee's
// current department.
void TfrmRsRecordEdit::RzDBButtonEdit1ButtonClick() {
    const auto picked = PickEmployee(this);
    if (!picked || !FDataSet) return;
    if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
    FDataSet->fieldByName(QStringLiteral("F_empID")).setAsString(picked->id);
    const RsEditField& code = def_.fields.front();
    SetField(QString::fromLatin1(code.field), picked->code);
    SetField(QString::fromLatin1(def_.fields.at(1).field), picked->name);
    SetField(QString::fromLatin1(def_.deptField), picked->deptName);
}

// A cancelled or empty choice leaves the field unchanged.
void TfrmRsRecordEdit::MultiPick(const QString& fieldName) {
    const std::optional<QString> names = multiPicker() ? multiPicker()(this) : TSelectYGFrm::Choose(this);
    if (!names || names->isEmpty()) return;
    SetField(fieldName, *names);
}

void TfrmRsRecordEdit::FilePick(const QString& fieldName) {
    std::optional<QString> file;
    if (filePicker()) {
        file = filePicker()(this);
    } else {
        // An empty path means the dialog was cancelled, and the field is left unchanged.
        const QString chosen = ChooseOpenFile(this, QString(), QStringLiteral("所有文件 (*.*)"));
        if (!chosen.isEmpty()) file = chosen;
    }
    if (file) SetField(fieldName, *file);
}

// The department id is held in FNewDeptID until the save is applied. Only the name is written into
// the record.
void TfrmRsRecordEdit::DeptPick(const QString& fieldName) {
    const auto dept = PickDepartment(this);
    if (!dept) return;
    FNewDeptID = dept->id;
    SetField(fieldName, dept->name);
}


// This runs only for transfers whose department was picked. The pending id is cleared before the
// update, so each pick leads to at most one update attempt even if it fails. The update targets
// the employee by ID when F_empID is above 0, and otherwise by the quoted F_code. A failure is
// reported with the last SQL error.
void TfrmRsRecordEdit::MyAfterApplyUpdates() {
    TfrmComEdit::MyAfterApplyUpdates();
    if (def_.editor != E::Transfer || FNewDeptID.isEmpty() || !Data || !FDataSet) return;
    // The employee moves with the saved transfer. He is named by his ID (two employees may share a
    // code); a row without one falls back to the code.
    const QString deptID = FNewDeptID;
    FNewDeptID.clear();
    const Field* emp = FDataSet->findField(QStringLiteral("F_empID"));
    QString sql = QStringLiteral(" update yg set bmid =") + sqlNumberText(deptID);
    if (emp && emp->asInteger() > 0) sql += QStringLiteral(" where ID=") + sqlNumber(emp->asInteger());
    else sql += QStringLiteral(" where BH=") + sqlQuote(FDataSet->fieldByName(QStringLiteral("F_code")).asString());
    ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
    if (!ExecSQLOnDataSet(sql, tmp))
        ShowMessageBox({lastSqlError(), QStringLiteral("员工调动"), MsgButtons::Ok, MsgIcon::Error, this});
}

// The payroll kinds have their own wage editors, and print templates have no editor here. Any
// other kind without a definition also yields null.
TfrmComEdit* CreateRsEditor(RsEditor editor, QWidget* parent) {
    switch (editor) {
    case E::PieceWage: return new TfrmGZ_JJGZEdit(parent);
    case E::TimeWage: return new TfrmGZ_JSGZEdit(parent);
    case E::PrintModal: return nullptr;
    default: break;
    }
    const RsEditorDef* def = FindRsEditorDef(editor);
    return def ? new TfrmRsRecordEdit(*def, parent) : nullptr;
}

}  // namespace qz::client

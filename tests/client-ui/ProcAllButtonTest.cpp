// The button-edit dispatcher: its table (control -> picker and kind), the pickers opened through
// the window registry and freed, what a pick writes back, the department condition kept per
// control, the VIP and goods kinds, report conditions that take only numbers, and a missing
// picker reported in Chinese.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <memory>
#include <optional>
#include <vector>

#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/dataset/Field.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;

namespace {

// What the pickers were asked and what the next one answers.
struct PickScript {
    // Each pick appends the registry key of the picker that ran and the request it received, in
    // call order.
    std::vector<std::pair<QString, PickRequest>> requests;
    // Every pick returns this value; an empty answer stands for a cancelled picker.
    std::optional<PickResult> answer;
    // Raised in the FakePicker constructor and lowered in its destructor, so TearDown can see
    // whether every picker created was destroyed.
    int alive = 0;
};
// A function-local static shared by all fakes and tests; SetUp resets it by assigning an empty
// PickScript.
PickScript& script() {
    static PickScript s;
    return s;
}

// Stands in for every registered picker: it is a QDialog, so a registry factory can return it as a
// QWidget, and a ButtonEditPicker, so the dispatcher can call pick on it.
class FakePicker : public QDialog, public ButtonEditPicker {
public:
    explicit FakePicker(QString key) : key_(std::move(key)) { ++script().alive; }
    ~FakePicker() override { --script().alive; }
    // Records the request under this picker's key and returns the scripted answer without showing
    // anything.
    std::optional<PickResult> pick(const PickRequest& request) override {
        script().requests.emplace_back(key_, request);
        return script().answer;
    }

private:
    QString key_;
};

// The four registry keys used by the dispatcher's table; SetUp registers a FakePicker factory for
// each key and TearDown removes them.
const QStringList kPickerKeys = {"TSearchItemTypeFrm", "TfrmEemployee", "TMultiSelectFrm", "TdlgFilter_New"};

class ButtonDispatcher : public ::testing::Test {
protected:
    // obj_.ChildDeptIDs expands department 3 to "3,7,8", returns any other ID as given, and
    // records every ID it is asked for in childQueries_.
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        window_ = std::make_unique<QWidget>();
        script() = {};
        for (const QString& key : kPickerKeys)
            WindowRegistry::global().insert(key, [key] { return static_cast<QWidget*>(new FakePicker(key)); });
        obj_.ChildDeptIDs = [this](const QString& id) {
            childQueries_ << id;
            return id == QLatin1String("3") ? QStringLiteral("3,7,8") : id;
        };
    }
    void TearDown() override {
        for (const QString& key : kPickerKeys) WindowRegistry::global().remove(key);
        // Runs after the keys are removed, when every picker from the test should already be
        // freed.
        EXPECT_EQ(script().alive, 0) << "every picker is freed after its pick";
    }

    // A control is parented to window_ unless another parent is given, so it is destroyed with
    // that window; the dispatcher finds its table row by objectName.
    QLineEdit* edit(const char* name, QWidget* parent = nullptr) {
        auto* e = new QLineEdit(parent ? parent : window_.get());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    }
    void answer(const QString& ids, const QString& names) { script().answer = PickResult{ids, names}; }

    // Parent of the default controls; the unique_ptr frees them at the end of each test.
    std::unique_ptr<QWidget> window_;
    TProcAllButtonObj obj_;
    QStringList childQueries_;
    // Captures the message texts the dispatcher shows, so tests can read them without a real
    // message box.
    qz::testing::BasicMessageCapture<QString> messages_;
};

// Each named control must open exactly one picker, through the registry key in its row, passing
// its kind and the IDs already stored on the control as currentIDs.
TEST_F(ButtonDispatcher, EachControlOpensItsPickerWithItsKind) {
    const struct {
        const char* control;
        const char* formKey;
        const char* kind;
    } cases[] = {
        {"RzButtonEdit_Stock", "TMultiSelectFrm", "STOCK"}, {"RzButtonEdit_KH", "TMultiSelectFrm", "CUST"},
        {"rzbuttonedit_gys", "TMultiSelectFrm", "GYS"},     {"RzButtonEdit_VIP", "TMultiSelectFrm", "VIP"},
        {"RzButtonEdit_Item", "TMultiSelectFrm", "ITEM"},   {"RzButtonEdit_Emp", "TfrmEemployee", ""},
        {"RzButtonEdit_ItemInfor", "TdlgFilter_New", ""},   {"RzButtonEdit_Dept", "TSearchItemTypeFrm", "Depart"},
    };
    // The lower-case "rzbuttonedit_gys" shows that control names match regardless of case.
    for (const auto& c : cases) {
        script().requests.clear();
        QLineEdit* e = edit(c.control);
        SetControlIDs(e, QStringLiteral("(2)"));
        obj_.ButtonClick(e);
        ASSERT_EQ(script().requests.size(), 1u) << c.control;
        EXPECT_EQ(script().requests[0].first, QString::fromLatin1(c.formKey)) << c.control;
        EXPECT_EQ(script().requests[0].second.kind, QString::fromLatin1(c.kind)) << c.control;
        EXPECT_EQ(script().requests[0].second.currentIDs, QStringLiteral("(2)")) << "the pick starts from the control's IDs";
    }
    // requests is cleared on each pass of the loop, so requests[0] here is the department
    // control's request, and its ownKey is "report".
    EXPECT_EQ(script().requests[0].second.ownKey, QStringLiteral("report"));

    script().requests.clear();
    obj_.ButtonClick(edit("RzButtonEdit_Other"));
    EXPECT_TRUE(script().requests.empty()) << "a control with another name is ignored";
    EXPECT_TRUE(messages_.shown.isEmpty());
}

TEST_F(ButtonDispatcher, VipAndItemKindsListVipCustomersAndGoods) {
    // multiSelectChoices gives a kind's statement and caption on its own; its STOCK caption "仓库"
    // is not the dialog caption "请选择仓库".
    const auto vip = multiSelectChoices(QStringLiteral("VIP"));
    ASSERT_TRUE(vip);
    EXPECT_EQ(vip->sql, QStringLiteral(" select id,VIPName as mc from VIP order by id"));
    const auto item = multiSelectChoices(QStringLiteral("item"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->sql, QStringLiteral(" select id,PM as mc from HP order by id"));
    EXPECT_EQ(multiSelectChoices(QStringLiteral("STOCK"))->caption, QStringLiteral("仓库"));
    EXPECT_EQ(multiSelectChoices(QStringLiteral("SX2"))->sql, QStringLiteral(" select distinct SX2,SX2 from HP order by SX2"));
    EXPECT_FALSE(multiSelectChoices(QStringLiteral("SX1,SX2"))) << "attribute kinds match exactly";
    EXPECT_FALSE(multiSelectChoices(QStringLiteral("SX")));

    QLineEdit* e = edit("RzButtonEdit_VIP");
    // After a pick the names become the text, the IDs are stored on the control, and Condition
    // turns them into a clause on alias V.
    answer(QStringLiteral("(4,9)"), QStringLiteral("王五,赵六"));
    obj_.ButtonClick(e);
    EXPECT_EQ(e->text(), QStringLiteral("王五,赵六"));
    EXPECT_EQ(ControlIDs(e), QStringLiteral("(4,9)"));
    EXPECT_EQ(TProcAllButtonObj::Condition(e), QStringLiteral(" and V.Id in (4,9)"));
}

// The department condition is kept per control, so two controls with the same name in different
// windows each keep their own condition.
TEST_F(ButtonDispatcher, DepartmentConditionBelongsToEachControl) {
    QWidget otherWindow;
    QLineEdit* first = edit("RzButtonEdit_Dept");
    QLineEdit* second = edit("RzButtonEdit_Dept", &otherWindow);

    // The answer "3" goes through ChildDeptIDs as "3,7,8", which gives the clause on C.ID.
    answer(QStringLiteral("3"), QStringLiteral("销售部"));
    obj_.ButtonClick(first);
    EXPECT_EQ(first->text(), QStringLiteral("销售部"));
    EXPECT_EQ(TProcAllButtonObj::DeptCondition(first), QStringLiteral(" and C.ID in (3,7,8)"));

    // "0" stands for all departments and gives an empty condition.
    answer(QStringLiteral("0"), QStringLiteral("全部"));
    obj_.ButtonClick(second);
    EXPECT_EQ(TProcAllButtonObj::DeptCondition(second), QString()) << "全部 leaves the condition empty";
    EXPECT_EQ(TProcAllButtonObj::DeptCondition(first), QStringLiteral(" and C.ID in (3,7,8)"))
        << "a pick in another window leaves this window's condition alone";

    // Cancelling keeps the earlier pick and its condition.
    script().answer.reset();
    // A cancelled pick writes nothing, so the text and the condition stay. childQueries_ never
    // holding "0" shows that the answer "0" was not expanded.
    obj_.ButtonClick(first);
    EXPECT_EQ(first->text(), QStringLiteral("销售部"));
    EXPECT_EQ(TProcAllButtonObj::Condition(first), QStringLiteral(" and C.ID in (3,7,8)"));
    EXPECT_EQ(childQueries_, QStringList({"3", "3"}));

    // Only numbers reach the condition.
    answer(QStringLiteral("5) or (1=1"), QStringLiteral("坏部门"));
    obj_.ButtonClick(first);
    EXPECT_EQ(TProcAllButtonObj::DeptCondition(first), QString());
}

// Single-pick controls store a bare ID, so the answer "(12)" is stored as "12".
TEST_F(ButtonDispatcher, SinglePicksKeepTheirIDWithoutBrackets) {
    QLineEdit* emp = edit("RzButtonEdit_Emp");
    answer(QStringLiteral("(12)"), QStringLiteral("张三"));
    obj_.ButtonClick(emp);
    EXPECT_EQ(ControlIDs(emp), QStringLiteral("12"));
    EXPECT_EQ(emp->text(), QStringLiteral("张三"));

    QLineEdit* item = edit("RzButtonEdit_ItemInfor");
    // The filter picker receives the control's current text as currentText; the control then shows
    // the readable condition as its text and keeps the condition itself as its IDs.
    item->setText(QStringLiteral("(H.PM like '%钢%')"));
    answer(QStringLiteral("(H.BH='01')"), QStringLiteral("货品编号 = 01"));
    obj_.ButtonClick(item);
    EXPECT_EQ(script().requests.back().second.currentText, QStringLiteral("(H.PM like '%钢%')"));
    EXPECT_EQ(item->text(), QStringLiteral("货品编号 = 01")) << "the condition as the clerk reads it";
    EXPECT_EQ(ControlIDs(item), QStringLiteral("(H.BH='01')")) << "the condition itself kept unseen";
}

// Condition builds a clause only from numeric IDs: a bare ID gives "=" and a bracketed list gives
// "in" with spaces dropped. "(0)", empty or non-numeric IDs give nothing, and so does an employee
// control.
TEST_F(ButtonDispatcher, ReportConditionsTakeOnlyNumbers) {
    const struct {
        const char* control;
        const char* ids;
        const char* expected;
    } cases[] = {
        {"RzButtonEdit_Stock", "(1,2)", " and C.Id in (1,2)"},
        {"RzButtonEdit_KH", "5", " and K.Id = 5"},
        {"RzButtonEdit_KH", "(5,6)", " and K.Id in (5,6)"},
        {"RzButtonEdit_GYS", "(7)", " and K.Id in (7)"},
        {"RzButtonEdit_Item", "(8, 9)", " and H.ID in (8,9)"},
        {"RzButtonEdit_Stock", "(0)", ""},
        {"RzButtonEdit_Stock", "", ""},
        {"RzButtonEdit_VIP", "(1); delete from VIP", ""},
        {"RzButtonEdit_VIP", "(1,'a')", ""},
        {"RzButtonEdit_Emp", "3", ""},
    };
    // The alias depends on the control: Stock uses C.Id, KH and GYS use K.Id, and Item uses H.ID.
    for (const auto& c : cases) {
        QLineEdit* e = edit(c.control);
        SetControlIDs(e, QString::fromUtf8(c.ids));
        EXPECT_EQ(TProcAllButtonObj::Condition(e), QString::fromUtf8(c.expected)) << c.control << " " << c.ids;
    }
}

// Data-bound controls write picks into TargetDataSet and put it into Edit: the group control
// writes IDs to gID and names to gName, and the employee control writes the ID as the integer YGID
// and the name to aYGMC.
TEST_F(ButtonDispatcher, DataBoundPicksWriteTheirRecords) {
    ClientDataSet user(QStringLiteral("AppUser"));
    user.addField("gID", FieldKind::String, 255);
    user.addField("gName", FieldKind::String, 255);
    user.addField("YGID", FieldKind::Integer);
    user.addField("aYGMC", FieldKind::String, 20);
    user.createDataSet();
    user.append();
    user.post();
    // user lives on the stack for the whole test, so the pointer stays valid while the dispatcher
    // writes through it.
    obj_.TargetDataSet = &user;

    answer(QStringLiteral("(1,3)"), QStringLiteral("管理员组,仓管组"));
    obj_.ButtonClick(edit("RzDBButtonEdit_Group"));
    EXPECT_EQ(user.state(), DataSetState::Edit);
    EXPECT_EQ(user.fieldByName("gID").asString(), QStringLiteral("(1,3)"));
    EXPECT_EQ(user.fieldByName("gName").asString(), QStringLiteral("管理员组,仓管组"));

    answer(QStringLiteral("42"), QStringLiteral("李四"));
    obj_.ButtonClick(edit("RzDBButtonEdit_YG"));
    EXPECT_EQ(user.fieldByName("YGID").asInteger(), 42);
    EXPECT_EQ(user.fieldByName("aYGMC").asString(), QStringLiteral("李四"));

    // DBEdit: the kind is the bound field; the attribute fields take the names.
    ClientDataSet goods(QStringLiteral("Hp"));
    goods.addField("SX1", FieldKind::String, 50);
    goods.addField("DW", FieldKind::String, 10);
    goods.createDataSet();
    goods.append();
    goods.post();
    QLineEdit* sx1 = edit("DBEdit");
    // With a DataBinding the kind is the bound field name, and the attribute field SX1 receives
    // the names "红色,蓝色", not the IDs.
    new DataBinding(sx1, &goods, QStringLiteral("SX1"));
    answer(QStringLiteral("(红色,蓝色)"), QStringLiteral("红色,蓝色"));
    obj_.ButtonClick(sx1);
    EXPECT_EQ(script().requests.back().second.kind, QStringLiteral("SX1"));
    EXPECT_EQ(goods.fieldByName("SX1").asString(), QStringLiteral("红色,蓝色"));

    QLineEdit* dw = edit("DBEdit");
    new DataBinding(dw, &goods, QStringLiteral("DW"));
    // Posted before the DW pick, which opens with kind "DW" and leaves that field empty.
    goods.post();
    obj_.ButtonClick(dw);
    EXPECT_EQ(script().requests.back().second.kind, QStringLiteral("DW"));
    EXPECT_EQ(goods.fieldByName("DW").asString(), QString()) << "only the attribute fields take the names";
}

TEST_F(ButtonDispatcher, MissingPickerIsReportedInChinese) {
    // With the multi-select key removed the lookup fails: one message names the key, and the
    // control's text stays unchanged.
    WindowRegistry::global().remove(QStringLiteral("TMultiSelectFrm"));
    QLineEdit* e = edit("RzButtonEdit_Stock");
    e->setText(QStringLiteral("一号仓"));
    obj_.ButtonClick(e);
    ASSERT_EQ(messages_.shown.size(), 1);
    EXPECT_EQ(messages_.shown[0], QStringLiteral("找不到选择窗口“TMultiSelectFrm”，不能选择。"));
    EXPECT_EQ(e->text(), QStringLiteral("一号仓"));

    // A registered window that cannot pick.
    WindowRegistry::global().insert(QStringLiteral("TMultiSelectFrm"), [] { return new QWidget; });
    // The key now creates a plain QWidget, which is not a ButtonEditPicker, so a second, different
    // message is shown.
    obj_.ButtonClick(e);
    ASSERT_EQ(messages_.shown.size(), 2);
    EXPECT_EQ(messages_.shown[1], QStringLiteral("窗口“TMultiSelectFrm”不能用于选择。"));
}

// ScopeEmployeeSQL limits employees by Global.Right.DeptIDs, not by department names, so DeptNames
// does not appear in the statement.
TEST_F(ButtonDispatcher, EmployeeListsAreLimitedToTheUsersDepartments) {
    TGlobal global;
    TGlobal* previous = Global;
    // Global is swapped for a local TGlobal; only EXPECT checks follow, so the restore at the end
    // always runs.
    Global = &global;
    // By department ID: a department of the same name as one in scope lends its employees nothing.
    global.Right.DeptNames = QStringLiteral("'销售部','O''Brien部'");
    global.Right.DeptIDs = QStringLiteral("3,7");
    EXPECT_EQ(obj_.ScopeEmployeeSQL(),
              QStringLiteral(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.ID in (3,7) order by Y.XM "));

    // The dispatcher finds this combo by its name, EMPLOYEE, on a click.
    QComboBox combo(window_.get());
    combo.setObjectName(QStringLiteral("EMPLOYEE"));
    combo.addItem(QStringLiteral("张三"));

    // A failed query is shown, never swallowed, and the list stays.
    ClientDataSet offline(QStringLiteral("Tmpf"));
    // An unopened dataset makes the query fail: one message is shown and the combo keeps its
    // single item.
    obj_.ListDataSet = &offline;
    obj_.ButtonClick(&combo);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(messages_.shown.size(), 1);
    Global = previous;
}

// Each table row's control name is unique regardless of case, each row other than ScopeEmployees
// names a picker, and each multi-select row with a kind must be a kind that multiSelectChoices
// knows.
TEST_F(ButtonDispatcher, TableNamesEveryControlOnce) {
    QStringList names;
    for (const ButtonEditKind& k : buttonEditKinds()) {
        const QString name = QString::fromLatin1(k.controlName).toUpper();
        EXPECT_FALSE(names.contains(name)) << k.controlName;
        names << name;
        if (k.writeBack != PickWriteBack::ScopeEmployees) {
            EXPECT_STRNE(k.formKey, "") << k.controlName;
        }
        if (QByteArray(k.formKey) == "TMultiSelectFrm" && *k.pickKind) {
            EXPECT_TRUE(multiSelectChoices(QString::fromLatin1(k.pickKind))) << "the multi-select lists kind " << k.pickKind;
        }
    }
}

}  // namespace

// The personnel and office records window "人事单表模板" against a server in process: the module
// table (captions, tables, columns that exist), the list by department through the lazily loaded
// tree, the office modules without tree, and the editors' defaults and picks (leave dates, the
// multi pick, the employee's transfer to a new department).
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <set>

#include "PersonnelFixture.h"
#include "client/business/personnel/PersonnelControls.h"
#include "client/business/personnel/RsModules.h"
#include "client/business/personnel/RsRecordEdit.h"
#include "client/business/personnel/Rs_SingleUnit.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/PubPrintModalEdit.h"
#include "client/ui/WindowRegistry.h"

using namespace qz;
using namespace qz::client;

namespace {

// A caption that picks the wrong module shows and edits another table.
TEST(RsModules, CaptionsSelectTheirTables) {
    // Each case pairs a caption with the table its module must edit.
    struct Case {
        const char* caption;
        const char* table;
    };
    const Case cases[] = {
        {"员工履历管理", "Rs_Work"},   {"员工合同管理", "Rs_Contract"}, {"员工调薪管理", "Rs_TX"},
        {"员工请假管理", "Oa_Leave"},  {"请假管理", "Oa_Leave"},        {"员工加班管理", "Oa_OverTime"},
        {"宿舍管理", "Oa_House"},      {"通讯录", "Oa_Linkman"},        {"计件工资", "Gz_JJGZ"},
        {"计时工资", "GZ_JSGZ"},       {"打印模板设置", "Pub_PrintModal"},
    };
    for (const Case& c : cases) {
        // Captions are passed as UTF-8, because FindRsModule compares them with the module table's
        // captions.
        const RsModule* m = FindRsModule(QString::fromUtf8(c.caption));
        ASSERT_NE(m, nullptr) << c.caption;
        EXPECT_EQ(m->Table().toStdString(), c.table) << c.caption;
    }
    // Other captions match whole.
    EXPECT_EQ(FindRsModule("员工合同管理2"), nullptr);
    EXPECT_EQ(FindRsModule("宿舍"), nullptr);
    // There are 18 module entries in all.
    EXPECT_EQ(RsModules().size(), 18u);
    std::set<std::string> tables;
    // Table names are upper-cased before counting, so that GZ_JSGZ and Gz_JJGZ-style spellings
    // that differ only in case would count as one table.
    for (const RsModule& m : RsModules()) tables.insert(m.Table().toUpper().toStdString());
    EXPECT_EQ(tables.size(), 18u) << "each module its own table";
    // A module shows the department tree exactly when its editor comes no later than Overtime in
    // the RsEditor order, or when it is a payroll module.
    for (const RsModule& m : RsModules())
        EXPECT_EQ(m.tree, m.editor <= RsEditor::Overtime || m.IsPayroll()) << m.Caption().toStdString();
}

// Typed or picked department keys reach SQL only as numbers.
TEST(RsModules, DepartmentConditionTakesNumbersOnly) {
    // Keys are joined by commas inside In( ), with a space before the closing bracket, so {"2",
    // "3"} gives " and C.ID In(2,3 )".
    EXPECT_EQ(RsDeptCondition({"2", "3"}), " and C.ID In(2,3 )");
    // A key that is not a number throws SqlValueError instead of reaching the SQL text.
    EXPECT_THROW(RsDeptCondition({"2) or (1=1"}), SqlValueError);
    EXPECT_THROW(RsChildDepartmentsSql("1 or 1=1"), SqlValueError);
    // Both dates become #yyyy-MM-dd# literals joined by between, so the first and last days are
    // included.
    EXPECT_EQ(RsDateCondition(QDate(2024, 3, 1), QDate(2024, 3, 31)), " and Z.RQ between #2024-03-01# and #2024-03-31#");
    const RsModule& contract = *FindRsModule("员工合同管理");
    // The list joins the module's table to YG and BM through the employee's department. It appends
    // the department condition as given and sorts by F_code.
    EXPECT_EQ(RsListSql(contract, " and C.ID In(2 )", QString()),
              " select Z.* from Rs_Contract Z,YG Y,BM C where Z.F_empID =Y.ID and  Y.BMID = C.ID  and C.ID In(2 ) order by F_code");
}

// The fixture builds a small company with departments and employees, and swaps the three pickers
// for canned answers.
class RsWindow : public qz::client::testing::PersonnelServer {
protected:
    void SetUp() override {
        PersonnelServer::SetUp();
        // Every row except ID 1 is removed. 生产部 and 销售部 hang under 1, and 一车间 under 生产部. 张三 works
        // in 一车间 and 李四 in 销售部.
        exec("delete from BM where ID > 1");
        exec("delete from YG where ID > 1");
        exec("insert into BM (ID, MC, ParentCode) values (2, '生产部', 1)");
        exec("insert into BM (ID, MC, ParentCode) values (3, '一车间', 2)");
        exec("insert into BM (ID, MC, ParentCode) values (4, '销售部', 1)");
        exec("insert into YG (ID, BH, XM, BMID) values (2, '0002', '张三', 3)");
        exec("insert into YG (ID, BH, XM, BMID) values (3, '0003', '李四', 4)");
        // The picker lambdas capture nothing, so each answer lives in a function-local static that
        // a test sets before clicking.
        previousMulti_ = SetMultiEmployeePicker([](QWidget*) { return multiAnswer(); });
        previousDept_ = SetDepartmentPicker([](QWidget*) { return deptAnswer(); });
        previousEmp_ = SetEmployeePicker([](QWidget*) { return empAnswer(); });
    }
    void TearDown() override {
        SetMultiEmployeePicker(previousMulti_);
        SetDepartmentPicker(previousDept_);
        SetEmployeePicker(previousEmp_);
        // The answers are reset so a pick set in one test cannot answer in the next.
        multiAnswer().reset();
        deptAnswer().reset();
        empAnswer().reset();
        if (window_) window_->Close();
        PersonnelServer::TearDown();
    }
    static std::optional<QString>& multiAnswer() {
        static std::optional<QString> a;
        return a;
    }
    static std::optional<PickedDepartment>& deptAnswer() {
        static std::optional<PickedDepartment> a;
        return a;
    }
    static std::optional<PickedEmployee>& empAnswer() {
        static std::optional<PickedEmployee> a;
        return a;
    }

    // The window is shown before SetBillType, because the tests check the panels with isVisible,
    // which holds only for a shown window.
    TRs_SingleFrm& open(const QString& caption) {
        window_ = static_cast<TRs_SingleFrm*>(WindowRegistry::global().create("TRs_SingleFrm"));
        window_->setObjectName("Rs_SingleFrm");
        window_->RunCreate();
        window_->show();
        window_->SetBillType(caption);
        return *window_;
    }
    // The search is exact and recursive over the tree. Children not yet loaded are not found, and
    // nullptr means no match.
    QTreeWidgetItem* node(TRs_SingleFrm& w, const QString& text) {
        const auto found = w.fcTreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    QPointer<TRs_SingleFrm> window_;
    MultiEmployeePicker previousMulti_ = nullptr;
    DepartmentPicker previousDept_ = nullptr;
    EmployeePicker previousEmp_ = nullptr;
};

// A column naming a field the module's dataset lacks shows an empty column or fails to open.
TEST_F(RsWindow, EveryModuleOpensWithItsColumns) {
    TRs_SingleFrm& w = open("员工合同管理");
    // One window is switched through every module in turn. This checks that SetBillType rebuilds
    // the dataset, grid and panels each time.
    for (const RsModule& m : RsModules()) {
        // The 请假管理 module is reached through the bill type 员工请假管理, and the window must still
        // resolve to that same module entry.
        w.SetBillType(m.Caption() == "请假管理" ? QString("员工请假管理") : m.Caption());
        ASSERT_EQ(w.Module(), &m);
        ASSERT_NE(w.FDataSet, nullptr);
        EXPECT_TRUE(w.FDataSet->active()) << m.Caption().toStdString();
        EXPECT_EQ(w.FDataSet->name().toUpper(), m.DataSetName().toUpper());
        EXPECT_EQ(w.PanelLeft->isVisible(), m.tree) << m.Caption().toStdString();
        EXPECT_EQ(w.PanelTop->isVisible(), m.IsPayroll()) << m.Caption().toStdString();
        // The grid must have exactly one column per module column, and each column's field must
        // exist in the opened dataset.
        ASSERT_EQ(w.DBGrid1->columnCount(), int(m.columns.size()));
        for (const RsColumn& c : m.columns)
            EXPECT_NE(w.FDataSet->findField(QString::fromLatin1(c.field)), nullptr) << m.Caption().toStdString() << " " << c.field;
        EXPECT_EQ(w.windowTitle(), w.BillType());
    }
}

// Clicking a department limits the contracts to its employees and those of its sub-departments,
// in code order; the root brings all back.
TEST_F(RsWindow, TreeFiltersContractsByDepartment) {
    // The three contracts belong to 李四 in 销售部, 张三 in 一车间 and employee 1. They are inserted out of
    // code order, so the list's sort shows.
    exec("delete from Rs_Contract");
    exec("insert into Rs_Contract (ID, F_empID, F_code, F_name) values (1, 3, '0003', '李四')");
    exec("insert into Rs_Contract (ID, F_empID, F_code, F_name) values (2, 2, '0002', '张三')");
    exec("insert into Rs_Contract (ID, F_empID, F_code, F_name) values (3, 1, '0001', '管理员')");
    TRs_SingleFrm& w = open("员工合同管理");
    EXPECT_EQ(w.FDataSet->recordCount(), 3) << "opening lists all contracts";

    QTreeWidgetItem* top = node(w, "总公司");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->childCount(), 1);
    // Before expanding, the root holds only a <空> placeholder, which marks children that are not
    // yet loaded.
    EXPECT_EQ(top->child(0)->text(0), "<空>") << "children load when the node expands";
    top->setExpanded(true);
    ASSERT_NE(node(w, "生产部"), nullptr);
    EXPECT_EQ(node(w, "生产部")->child(0)->text(0), "<空>");
    // 销售部 has no sub-departments, so it gets no placeholder.
    EXPECT_EQ(node(w, "销售部")->childCount(), 0);

    grab(w, "Rs_SingleFrm_Contract");
    w.fcTreeView1->setCurrentItem(node(w, "生产部"));
    // Only 0002 remains: 张三's 一车间 lies under 生产部, while 李四's 销售部 does not.
    w.TreeItemClicked(node(w, "生产部"));
    EXPECT_EQ(column(*w.FDataSet, "F_code"), QStringList{"0002"}) << "一车间 lies under 生产部";

    w.fcTreeView1->setCurrentItem(node(w, "总公司"));
    // Clicking the root brings back all three contracts, sorted by F_code.
    w.TreeItemClicked(node(w, "总公司"));
    EXPECT_EQ(column(*w.FDataSet, "F_code"), QStringList({"0001", "0002", "0003"}));

    w.fcTreeView1->setCurrentItem(w.fcTreeView1->topLevelItem(0));
    w.TreeItemClicked(w.fcTreeView1->topLevelItem(0));
    EXPECT_EQ(w.FDataSet->recordCount(), 3);
}

// The office modules have no tree and list every row.
TEST_F(RsWindow, OfficeModulesShowAllRowsWithoutTree) {
    exec("delete from Oa_House");
    exec("insert into Oa_House (ID, F_Name) values (1, 'A栋101')");
    exec("insert into Oa_House (ID, F_Name) values (2, 'B栋202')");
    TRs_SingleFrm& w = open("宿舍管理");
    EXPECT_FALSE(w.PanelLeft->isVisible());
    EXPECT_EQ(column(*w.FDataSet, "F_Name"), QStringList({"A栋101", "B栋202"}));
}

// A leave entered today starts and ends today and lasts 1天; the employee's code, name and
// department come from the pick.
TEST_F(RsWindow, LeaveDefaultsAndEmployeePick) {
    exec("delete from Oa_Leave");
    TRs_SingleFrm& w = open("员工请假管理");
    // The expected dates are taken from the server's date, not the client's clock.
    const QString today = data_->serverDate();
    // The pick gives 张三 of 一车间, whose values must reach the stored leave row.
    empAnswer() = PickedEmployee{"2", "0002", "张三", "3", "一车间"};
    next<TfrmRsRecordEdit>([&](TfrmRsRecordEdit& e) {
        EXPECT_EQ(e.objectName(), "frmOa_LeaveEdit");
        ClientDataSet& d = *e.FDataSet;
        EXPECT_EQ(d.fieldByName("F_BillDate").asString(), today);
        EXPECT_EQ(d.fieldByName("F_StartDate").asString(), today);
        EXPECT_EQ(d.fieldByName("F_EndDate").asString(), today);
        EXPECT_EQ(d.fieldByName("F_Hours").asString(), "1天");
        // Clicking the F_Code button runs the employee pick, which fills code, name and
        // department.
        e.Button("F_Code")->click();
        grab(e, e.objectName());
        // The picked employee's name and department are shown, not typed: keys there change nothing.
        for (const char* name : {"RzDB_F_Name", "RzDB_F_Dept"}) {
            auto* shown = e.findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(shown, nullptr) << name;
            shown->setFocus();
            QTest::keyClicks(shown, "abc");
            EXPECT_TRUE(shown->isReadOnly()) << name;
        }
        e.btnOk_New->click();
    });
    w.aNew->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    // The stored row must carry the picked employee's ID, code, name and department, and the
    // default length 1天.
    EXPECT_EQ(rows("select F_empID, F_Code, F_Name, F_Dept, F_Hours from Oa_Leave"), QStringList{"2:0002:张三:一车间:1天"});
}

// Choosing nobody in the multi pick leaves the field as it was; choosing people fills it.
TEST_F(RsWindow, MultiPickOfNobodyLeavesTheField) {
    exec("delete from Oa_House");
    exec("insert into Oa_House (ID, F_Name, F_Admin) values (1, 'A栋101', '王五')");
    TRs_SingleFrm& w = open("宿舍管理");
    next<TfrmRsRecordEdit>([&](TfrmRsRecordEdit& e) {
        // A multi pick that returns nothing must leave the stored 王五 in F_Admin unchanged.
        multiAnswer().reset();
        e.Button("F_Admin")->click();
        EXPECT_EQ(e.FDataSet->fieldByName("F_Admin").asString(), "王五");
        multiAnswer() = QString("张三,李四");
        e.Button("F_People")->click();
        e.btnOk_New->click();
    });
    // The editor is opened on the existing house row, so its old F_Admin value is what must
    // survive.
    w.aModify->trigger();
    EXPECT_EQ(rows("select F_Admin, F_People from Oa_House"), QStringList{"王五:张三,李四"});
}

// A saved transfer moves the employee (and only him) to the new department; a cancelled one
// moves nobody.
TEST_F(RsWindow, TransferMovesTheEmployeeOnSave) {
    exec("delete from Rs_DD");
    // Employee 4 shares code 0002 with 张三. A transfer that matched employees by code would move
    // employee 4 too.
    exec("insert into YG (ID, BH, XM, BMID) values (4, '0002', '同号', 2)");  // another employee, same code
    TRs_SingleFrm& w = open("员工调动管理");
    empAnswer() = PickedEmployee{"2", "0002", "张三", "3", "一车间"};
    // The department pick answers 销售部 (ID 4), the transfer's target.
    deptAnswer() = PickedDepartment{"4", "销售部"};
    next<TfrmRsRecordEdit>([&](TfrmRsRecordEdit& e) {
        e.Button("F_code")->click();
        // Picking the employee fills the old department from the pick, here 一车间.
        EXPECT_EQ(e.FDataSet->fieldByName("F_OLDdept").asString(), "一车间");
        e.Button("F_NewDept")->click();
        grab(e, e.objectName());
        e.btnCancel_New->click();
    });
    w.aNew->trigger();
    // After a cancel, 张三's BMID is still 3.
    EXPECT_EQ(rows("select BMID from YG where ID = 2"), QStringList{"3"}) << "cancelled: not moved";

    next<TfrmRsRecordEdit>([&](TfrmRsRecordEdit& e) {
        e.Button("F_code")->click();
        e.Button("F_NewDept")->click();
        e.btnOk_New->click();
    });
    w.aNew->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select F_code, F_OLDdept, F_NewDept from Rs_DD"), QStringList{"0002:一车间:销售部"});
    // Only ID 2 moves to department 4; employee 4 stays in department 2.
    EXPECT_EQ(rows("select ID, BMID from YG where ID in (2, 4) order by ID"), QStringList({"2:4", "4:2"}));
}

// The settings window opens 打印模板设置 modally through the set-up entry; a new template starts
// with its header at row 2 and its lines at row 0, and the window is freed when it closes.
TEST_F(RsWindow, PrintTemplatesOpenModallyFromTheSettings) {
    exec("delete from Pub_PrintModal");
    // The window is only created here; RunSingleTableForm below runs it modally.
    QPointer<QWidget> window = WindowRegistry::global().create("TRs_SingleFrm");
    ClientDataSet& templates = ds("Pub_PrintModal");
    templates.open();
    bool listed = false, defaults = false;
    // The queued steps are consumed in order: the first modal is the template list and the second
    // its editor.
    next<TRs_SingleFrm>([&](TRs_SingleFrm& w) {
        // The list is checked for its title, five grid columns and no tree panel, then a new
        // template is started.
        listed = w.windowTitle() == "打印模板设置" && w.DBGrid1->columnCount() == 5 && !w.PanelLeft->isVisible();
        w.aNew->trigger();
    });
    next<TfrmPub_PrintModalEdit>([&](TfrmPub_PrintModalEdit& e) {
        // A new template's defaults are read from the shared Pub_PrintModal dataset: MasterBegin
        // 2, DetailRowBegin 0 and ID 1.
        defaults = templates.fieldByName("MasterBegin").asInteger() == 2
                   && templates.fieldByName("DetailRowBegin").asInteger() == 0
                   && templates.fieldByName("ID").asInteger() == 1;
        // Rejecting the editor cancels the new template, so nothing may be stored.
        e.reject();
    });
    EXPECT_TRUE(RunSingleTableForm(window, &templates, "打印模板设置", "Pub_PrintModal", QString(), QString(), "RQ"));
    // Pending deletions are run so that a window freed on close leaves the QPointer null.
    qz::testing::flushDeletes();
    EXPECT_TRUE(listed);
    EXPECT_TRUE(defaults);
    EXPECT_TRUE(window.isNull()) << "the window frees itself";
    EXPECT_TRUE(rows("select ID from Pub_PrintModal").isEmpty()) << "the cancelled template is not stored";
}

}  // namespace

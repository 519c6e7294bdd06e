// The payroll code windows (计件工种, 计件工序, 计时工种) opened through the window router, and
// the piece-work and time-work wage editors opened from their modules, against a server in
// process: columns and captions, new codes numbered by the table, the operations listed with
// their trade, the unit price copied when an operation or trade is chosen, the total, and the
// employee a wage row cannot be saved without.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "PersonnelFixture.h"
#include "client/business/personnel/PayrollCodeFrms.h"
#include "client/business/personnel/PersonnelControls.h"
#include "client/business/personnel/Rs_SingleUnit.h"
#include "client/business/personnel/WageEdit.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

using namespace qz;
using namespace qz::client;

namespace {

QStringList captions(DBGrid& grid) {
    QStringList out;
    for (int i = 0; i < grid.columnCount(); ++i)
        out << grid.column(i).fieldName() + "=" + grid.column(i).caption() + "/" + QString::number(grid.column(i).width());
    return out;
}

// A pick of the test's choosing in place of the employee list.
std::optional<PickedEmployee> pickedEmployee;
std::optional<PickedEmployee> pickTestEmployee(QWidget*) { return pickedEmployee; }

class PayrollWindows : public qz::client::testing::PersonnelServer {
protected:
    void SetUp() override {
        PersonnelServer::SetUp();
        for (const char* t : {"Gz_GZong", "Gz_GXu", "Gz_GongZ", "Gz_JJGZ", "Gz_JSGZ"}) exec(QString("delete from ") + t);
        previousPicker_ = SetEmployeePicker(pickTestEmployee);
    }
    void TearDown() override {
        SetEmployeePicker(previousPicker_);
        pickedEmployee.reset();
        if (list_) list_->Close();
        PersonnelServer::TearDown();
    }

    // The wage module of that caption, shown.
    TRs_SingleFrm& module(const QString& caption) {
        list_ = static_cast<TRs_SingleFrm*>(WindowRegistry::global().create("TRs_SingleFrm"));
        list_->RunCreate();
        list_->show();
        list_->SetBillType(caption);
        return *list_;
    }

    EmployeePicker previousPicker_ = nullptr;
    QPointer<TRs_SingleFrm> list_;
};

// The router must open each code window with its own table and columns; a wrong route edits the
// wrong table.
TEST_F(PayrollWindows, CodeWindowsOpenWithTheirColumns) {
    struct Case {
        const char* caption;
        QStringList columns;
    };
    const Case cases[] = {
        {"计件工种", {"F_Name=计件工种/167"}},
        {"计件工序", {"F_Name=名称/98", "F_Dw=单位/51", "F_Dj=单价/101", "GzName=计件工种/119"}},
        {"计时工种", {"F_Name=名称/98", "F_Dw=单位/51", "F_Dj=单价/101"}},
    };
    for (const Case& c : cases) {
        bool ran = false;
        next<TPayrollCodeFrm>([&](TPayrollCodeFrm& w) {
            ran = true;
            EXPECT_EQ(w.windowTitle(), c.caption);
            EXPECT_EQ(captions(*w.DBGrid1), c.columns);
            EXPECT_FALSE(w.DBEditCode->isVisible()) << "the code edit is hidden";
            EXPECT_FALSE(w.DateRow->isVisible()) << "no date field: no date filter";
            EXPECT_TRUE(w.btnSave->isVisible());
            EXPECT_EQ(w.RzDBEdit1->objectName(), "RzDBEdit1");
            grab(w, w.objectName());
        });
        EXPECT_TRUE(ShowPayrollTypeForm(c.caption)) << c.caption;
        EXPECT_TRUE(ran) << c.caption;
        qz::testing::flushDeletes();
    }
}

// An operation saved from the window must carry its trade, and the list shows the trade's name;
// an operation whose trade is gone is not listed.
TEST_F(PayrollWindows, OperationsListedWithTheirTrade) {
    exec("insert into Gz_GZong (ID, F_Name) values (1, '缝纫')");
    exec("insert into Gz_GXu (ID, F_Name, F_Dw, F_GzID, F_Dj) values (1, '锁边', '件', 1, 0.5)");
    exec("insert into Gz_GXu (ID, F_Name, F_Dw, F_GzID, F_Dj) values (2, '孤儿', '件', 9, 1)");
    next<TGz_GXuFrm>([&](TGz_GXuFrm& w) {
        ClientDataSet& d = *w.dsMast();
        EXPECT_EQ(column(d, "F_Name"), QStringList{"锁边"});
        EXPECT_EQ(column(d, "GzName"), QStringList{"缝纫"});
        w.acInsert->trigger();
        EXPECT_EQ(d.fieldByName("ID").asInteger(), 3) << "the largest ID plus 1, whether listed or not";
        typeInto(w.RzDBEdit1, "钉扣");
        typeInto(w.RzDBEdit2, "粒");
        typeInto(w.RzDBEdit3, "0.05");
        w.RzDBLookupComboBox1->reloadList();
        ASSERT_EQ(w.RzDBLookupComboBox1->count(), 1);
        w.RzDBLookupComboBox1->setCurrentIndex(0);
        emit w.RzDBLookupComboBox1->activated(0);
        w.acSave->trigger();
    });
    ASSERT_TRUE(ShowPayrollTypeForm("计件工序"));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select ID, F_Name, F_Dw, F_GzID, F_Dj from Gz_GXu where ID = 3"), QStringList{"3:钉扣:粒:1:0.05"});
}

// The price of the chosen operation goes into the row, the total follows, and a later price
// change of the operation leaves the stored row alone.
TEST_F(PayrollWindows, PieceWorkCopiesThePriceAndTotals) {
    exec("insert into Gz_GZong (ID, F_Name) values (1, '缝纫')");
    exec("insert into Gz_GXu (ID, F_Name, F_Dw, F_GzID, F_Dj) values (4, '锁边', '件', 1, 2.5)");
    TRs_SingleFrm& list = module("计件工资");
    pickedEmployee = PickedEmployee{"1", "0001", "管理员", "1", "总公司"};
    next<TfrmGZ_JJGZEdit>([&](TfrmGZ_JJGZEdit& e) {
        ClientDataSet& d = *e.FDataSet;
        EXPECT_EQ(d.fieldByName("F_DJ").asFloat(), 0);
        EXPECT_EQ(d.fieldByName("F_SL").asFloat(), 0);
        EXPECT_EQ(d.fieldByName("JE").asFloat(), 0) << "a new row's total is 0";
        d.fieldByName("F_GxID").setAsInteger(4);
        grab(e, "frmGZ_JJGZEdit");
        EXPECT_EQ(d.fieldByName("F_DJ").asFloat(), 2.5);
        d.fieldByName("F_SL").setAsFloat(10);
        d.fieldByName("F_JBGZ").setAsFloat(5);
        EXPECT_EQ(d.fieldByName("JE").asFloat(), 30);
        // A price typed by hand stays until the operation is chosen again.
        d.fieldByName("F_DJ").setAsFloat(3);
        EXPECT_EQ(d.fieldByName("F_DJ").asFloat(), 3);

        // Without an employee the row is refused, naming the field by its label.
        e.btnOk_New->click();
        EXPECT_EQ(messages_.shown, QStringList{"'员工编号'未录入, 请继续录入!"});
        EXPECT_TRUE(e.isVisible());
        e.RzDBButtonEdit1Button->click();
        EXPECT_EQ(d.fieldByName("YG_Name").asString(), "管理员");
        EXPECT_EQ(e.RzDBButtonEdit1->text(), d.fieldByName("F_Code").asString()) << "员工编号 shows the employee's code";
        EXPECT_FALSE(e.RzDBButtonEdit1->text().isEmpty());
        e.btnOk_New->click();
    });
    grab(list, "Rs_SingleFrm_JJGZ");
    list.aNew->trigger();
    EXPECT_EQ(rows("select F_empID, F_GxID, F_DJ, F_SL, F_JBGZ from Gz_JJGZ"), QStringList{"1:4:3:10:5"});
    exec("update Gz_GXu set F_Dj = 9 where ID = 4");
    EXPECT_EQ(rows("select F_DJ from Gz_JJGZ"), QStringList{"3"});
}

// A time-work trade brings its unit as well as its price.
TEST_F(PayrollWindows, TimeWorkCopiesPriceAndUnit) {
    exec("insert into Gz_GongZ (ID, F_Name, F_Dw, F_Dj) values (2, '保洁', '小时', 18)");
    TRs_SingleFrm& list = module("计时工资");
    next<TfrmGZ_JSGZEdit>([&](TfrmGZ_JSGZEdit& e) {
        ClientDataSet& d = *e.FDataSet;
        d.fieldByName("F_GxID").setAsInteger(2);
        EXPECT_EQ(d.fieldByName("F_DJ").asFloat(), 18);
        EXPECT_EQ(d.fieldByName("S1").asString(), "小时");
        d.fieldByName("F_SL").setAsFloat(8);
        EXPECT_EQ(d.fieldByName("JE").asFloat(), 144);
        e.btnCancel_New->click();
    });
    list.aNew->trigger();
    EXPECT_TRUE(rows("select ID from Gz_JSGZ").isEmpty()) << "cancelled";
}

// Without a way from the wage lists to the codes, no menu would reach the code windows at all.
TEST_F(PayrollWindows, WageModulesReachTheirCodeWindows) {
    TRs_SingleFrm& piece = module("计件工资");
    EXPECT_TRUE(piece.btnOther->isVisible());
    QStringList texts;
    for (QAction* a : piece.PopOther->actions()) texts << a->text();
    EXPECT_EQ(texts, QStringList({"计件工种", "计件工序"}));
    bool opened = false;
    next<TGz_GXuFrm>([&](TGz_GXuFrm& w) { opened = w.windowTitle() == "计件工序"; });
    piece.PopOther->actions().at(1)->trigger();
    EXPECT_TRUE(opened);
    qz::testing::flushDeletes();

    piece.SetBillType("员工合同管理");
    EXPECT_FALSE(piece.btnOther->isVisible()) << "the other modules have no code windows";
}

// The operation's ID reaches SQL only as a number.
TEST(WagePriceSql, TakesOnlyNumbers) {
    EXPECT_EQ(WagePriceSql(kPieceWork, "4"), "select F_DJ,F_Name from Gz_GXu where id = 4");
    EXPECT_EQ(WagePriceSql(kTimeWork, " 12 "), "select F_DJ,F_Name,F_Dw from Gz_GongZ where id = 12");
    EXPECT_EQ(WagePriceSql(kPieceWork, "4 or 1=1"), "");
}

}  // namespace

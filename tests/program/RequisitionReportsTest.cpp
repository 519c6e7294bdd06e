// The requisition reports of the 领用管理 menu as the clerk reads them: the figures in the grid's
// cells, run from the menu over requisitions stored in the account set.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>

#include "ProgramFixture.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

class RequisitionReports : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        run("insert into BM(ID,MC,ParentCode) values (71,'试验部','0')");
        run("insert into YG(ID,BH,XM,BMID) values (71,'T71','试领人',71)");
        run("insert into HP(ID,BH,PM,HPLBID) values (71,'T071','试领品',0)");
        run("insert into LLZB(ID,DJBH,RQ,CKID,YGID,JSR,uFlag) values (71,'LL71',#2026-03-02#,1,71,'试领人',1)");
        run("insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values ('71_1',71,1,71,3,7)");
        run("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
            "(#2026-03-01#,'CS',1,'CS71',71,1,10,6.3,6.3,63,1)");
    }

    TFrmRptModal& runReport(const char* command) {
        auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QLatin1String(command)).window);
        EXPECT_NE(report, nullptr) << command;
        report->dtpRqa->setDate(QDate(2026, 1, 1));
        report->dtpRqb->setDate(QDate(2026, 12, 31));
        messages.shown.clear();
        report->btnFind->trigger();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        return *report;
    }
};

// 部门领用金额占库存比 shows the department's share as a number with one decimal and a percent
// sign; it once showed "40.0\%" with the format's escape character.
TEST_F(RequisitionReports, DepartmentShareReadsAsAPercentage) {
    TFrmRptModal& report = runReport("mnuBBRate");
    DBGrid& grid = *report.DBGrid1;
    ASSERT_TRUE(grid.dataSet() && grid.dataSet()->active());
    ClientDataSet& ds = *grid.dataSet();
    int row = -1;
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.fieldByName(QStringLiteral("MC")).asString() == QStringLiteral("试验部")) row = ds.recNo() - 1;
    ASSERT_GE(row, 0);
    const double amount = scalar("select sum(SL*DJ) from LL where ZBID=71");
    const double stock = scalar("select sum(Flag*SL*CBDJ) from Inv_ItemList where RQ<=#2026-12-31#");  // at cost
    const QString expected = QString::number(amount * 100 / (amount + stock), 'f', 1) + u'%';
    int rateColumn = -1;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).fieldName() == QLatin1String("Rate")) rateColumn = c;
    ASSERT_GE(rateColumn, 0);
    EXPECT_EQ(grid.column(rateColumn).displayText(row), expected);
}

// A column keeps the width the clerk dragged it to, through 统计 and through 保存表格当前列宽: 统计
// put 货品名称 back to its first width, and so did the report opened again, since the saved file held
// the widths the window was built with.
TEST_F(RequisitionReports, SavedColumnWidthIsTheOneOnScreen) {
    auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QStringLiteral("mnuBbHpXsMx")).window);
    ASSERT_NE(report, nullptr);
    int pm = -1;
    for (int c = 0; c < report->DBGrid1->columnCount(); ++c)
        if (report->DBGrid1->column(c).fieldName() == QLatin1String("PM")) pm = c;
    ASSERT_GE(pm, 0);
    const int dragged = report->DBGrid1->column(pm).width() + 70;
    report->DBGrid1->horizontalHeader()->resizeSection(pm, dragged);  // the clerk drags the title's border
    report->dtpRqa->setDate(QDate(2026, 1, 1));
    report->btnFind->trigger();
    EXPECT_EQ(report->DBGrid1->horizontalHeader()->sectionSize(pm), dragged) << "统计 keeps the dragged width";
    report->Menu_SaveGrid->trigger();
    closeChildren(true);

    auto* again = dynamic_cast<TFrmRptModal*>(main_->runCommand(QStringLiteral("mnuBbHpXsMx")).window);
    ASSERT_NE(again, nullptr);
    for (int c = 0; c < again->DBGrid1->columnCount(); ++c)
        if (again->DBGrid1->column(c).fieldName() == QLatin1String("PM")) EXPECT_EQ(again->DBGrid1->column(c).width(), dragged);
}

}  // namespace
}  // namespace qz::client::testing

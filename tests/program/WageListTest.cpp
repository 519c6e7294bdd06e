// The piece-wage list 计件工资 shows each stored row's 合计 (quantity × price + overtime pay) and
// their sum in the footer. 合计 is kept by the client, and the rows read from the server came
// without it: every stored row's 合计 was empty and the footer said 0, whether the list was just
// opened or read again by a department click.
#include <gtest/gtest.h>

#include <QDate>

#include "client/business/personnel/Rs_SingleUnit.h"
#include "client/ui/DBGrid.h"

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class WageList : public ProgramFixture {};

TEST_F(WageList, StoredRowsShowTheirTotalAndTheFooterSumsThem) {
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    run("insert into BM(ID,MC) values (31,'车间')");
    run("insert into YG(ID,BH,XM,BMID) values (41,'Y41','张工',31)");
    run("insert into Gz_GZong(ID,F_Name) values (1,'缝纫')");
    run("insert into Gz_GXu(ID,F_Name,F_GzID,F_Dj) values (1,'缝边',1,2.5)");
    run("insert into Gz_JJGZ(ID,F_empID,F_GxID,F_DJ,F_SL,F_JBGZ,RQ) values (1,41,1,2.5,10,5,#" + today + "#)");
    run("insert into Gz_JJGZ(ID,F_empID,F_GxID,F_DJ,F_SL,F_JBGZ,RQ) values (2,41,1,3,4,0,#" + today + "#)");
    const RunResult r = main_->runCommand(QStringLiteral("mnuJjgz"));
    ASSERT_EQ(r.status, RunStatus::Done);
    auto* list = dynamic_cast<TRs_SingleFrm*>(r.window);
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    DBGrid* grid = list->DBGrid1;
    int je = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).fieldName() == QLatin1String("JE")) je = c;
    ASSERT_GE(je, 0) << "no 合计 column";

    for (const bool reread : {false, true}) {
        SCOPED_TRACE(reread ? "after the department tree's root was clicked" : "as opened");
        if (reread) list->FilterByTreeNode(true);
        QApplication::processEvents();
        ClientDataSet* ds = grid->dataSet();
        ASSERT_NE(ds, nullptr);
        ASSERT_EQ(ds->recordCount(), 2);
        QStringList totals;
        for (int row = 0; row < 2; ++row) totals << ds->displayTextAt(row, ds->fieldByName(QStringLiteral("JE")).index());
        totals.sort();
        EXPECT_EQ(totals, (QStringList{QStringLiteral("12"), QStringLiteral("30")}));
        EXPECT_EQ(grid->footerText(0, je), QStringLiteral("42"));
    }
}

}  // namespace
}  // namespace qz::client::testing

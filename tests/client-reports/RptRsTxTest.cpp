// 人事信息提醒 over the fixture account set with four employees, on 29 February 2024.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QTreeWidget>

#include "ReportFixture.h"
#include "client/business/reports/RptRsTxUint.h"
#include "client/core/DatePresets.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client::testing {
namespace {

class RptRsTxTest : public ReportDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        ReportDb::SetUp();
        Data = data_.get();
        previousClock_ = SetClock([] { return QDateTime(QDate(2024, 2, 29), QTime(9, 0)); });
        // 张三 born on a 29 February; 李四 and 王五 in February; 王五 joined on 29 February 2020
        // and his department is gone; 赵六 has no dates.
        exec("update YG set CSRQ='1992-02-29' where ID=1");
        exec("update YG set CSRQ='1985-02-10' where ID=2");
        exec("insert into YG(ID,BH,XM,BMID,CSRQ,RZRQ) values (3,'Y03','王五',9,'1980-02-28','2020-02-29')");
        exec("insert into YG(ID,BH,XM,BMID) values (4,'Y04','赵六',1)");
        window_ = static_cast<TFrmRptRsTx*>(WindowRegistry::global().create("TFrmRptRsTx"));
        ASSERT_NE(window_, nullptr);
        window_->RunCreate();
        window_->show();
    }
    void TearDown() override {
        if (window_) window_->Close();
        qz::testing::flushDeletes();
        SetClock(previousClock_);
        Data = nullptr;
        ReportDb::TearDown();
    }
    QTreeWidgetItem* leaf(const QString& prefix) {
        for (QTreeWidgetItem* i : window_->fcTreeView2->findItems(prefix, Qt::MatchStartsWith | Qt::MatchRecursive)) return i;
        ADD_FAILURE() << "no leaf " << prefix.toStdString();
        return nullptr;
    }

    TFrmRptRsTx* window_ = nullptr;
    Clock previousClock_;
    qz::testing::MessageCapture messages_;
};

// The counts of the day and month leaves: a 29 February birthday only on a 29 February, no date
// in no leaf; the leaf lists the employees it counted, also one whose department is gone.
TEST_F(RptRsTxTest, LeavesCountAndListTheirEmployees) {
    EXPECT_EQ(window_->dtpRqb->date(), QDate(2024, 2, 29));
    ASSERT_NE(leaf("本日过生日人员"), nullptr);
    EXPECT_EQ(leaf("本日过生日人员")->text(0), "本日过生日人员(1)");
    EXPECT_EQ(leaf("本月过生日人员")->text(0), "本月过生日人员(3)");
    EXPECT_EQ(leaf("本日入职人员")->text(0), "本日入职人员(1)");
    EXPECT_EQ(leaf("本月离职人员")->text(0), "本月离职人员(0)");
    EXPECT_EQ(window_->Label_NL->text(), "农历 1 月 20 日");

    window_->fcTreeView2->setCurrentItem(leaf("本月过生日人员"));
    ClientDataSet& ds = *window_->cdsQry;
    ASSERT_TRUE(ds.active());
    QStringList names, depts;
    for (ds.first(); !ds.eof(); ds.next()) {
        names << ds.fieldByName("XM").asString();
        depts << ds.fieldByName("aBMMC").asString();
    }
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains("王五"));
    EXPECT_TRUE(depts.contains("生产部"));

    // Another date changes the lunar label, not the tree.
    window_->dtpRqb->setDate(QDate(2024, 2, 10));
    EXPECT_EQ(window_->Label_NL->text(), "农历 1 月 1 日");
    EXPECT_EQ(leaf("本日过生日人员")->text(0), "本日过生日人员(1)");
    window_->resize(1000, 480);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->grab().save(QDir::temp().filePath("qz-report-personnel-reminder.png")));
}

TEST(PersonnelReminderTest, ConditionsAndLunarText) {
    const auto& list = PersonnelReminders();
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(ReminderCondition(list[0], QDate(2024, 2, 29)), " and month(CSRQ)=2 and day(CSRQ) = 29");
    EXPECT_EQ(ReminderCondition(list[11], QDate(2024, 2, 29)), " and month(HTDQSJ)=2");
    EXPECT_EQ(LunarDateText(QDate(2023, 3, 25)), "农历闰 2 月 4 日");  // 2023 had a leap second month
}

}  // namespace
}  // namespace qz::client::testing

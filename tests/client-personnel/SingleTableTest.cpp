// The single-table window bases without a server (the toolbar states and the command text with
// its date condition) and with one: new IDs drawn from the table, saving an ID of 0, a move while
// editing, the window without a dataset, the date filter and the close question.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>

#include "PersonnelFixture.h"
#include "client/business/personnel/SingleTableFrm_1.h"
#include "client/business/personnel/SingleTableModel.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"

using namespace qz;
using namespace qz::client;

namespace {

// A wrong state leaves 保存 clickable in browse mode or 新增 clickable in the middle of a new row.
TEST(SingleActionStates, FollowTheRecordState) {
    SingleActionStates s;
    s.Browse();
    EXPECT_TRUE(s.insert && s.modify && s.remove && s.print && s.search && s.filter && s.exportData);
    EXPECT_FALSE(s.save || s.cancel);

    s.Inserting();
    EXPECT_FALSE(s.insert || s.modify || s.remove || s.print || s.search || s.filter || s.exportData);
    EXPECT_TRUE(s.save && s.cancel);

    // 编辑 leaves find, filter, print and export as they were.
    s.Browse();
    s.Editing();
    EXPECT_FALSE(s.insert || s.modify || s.remove);
    EXPECT_TRUE(s.save && s.cancel && s.search && s.filter && s.print && s.exportData);

    s.DataChanged(true);
    EXPECT_FALSE(s.search || s.print || s.exportData);
    s.DataChanged(false);
    EXPECT_TRUE(s.insert && s.exportData);
    EXPECT_FALSE(s.save);
}

// A wrong text lists nothing, the wrong rows, or sends a where clause the server refuses.
TEST(SingleTableCommandText, DateConditionAndBaseSql) {
    const QDate a(2024, 1, 1), b(2024, 1, 31);
    struct Case {
        const char* table;
        const char* base;
        const char* dateField;
        bool ticked;
        const char* expected;
    };
    const Case cases[] = {
        {"Gz_GZong", "", "", false, " select * from Gz_GZong where  1=1"},
        {"Gz_GZong", "", "", true, " select * from Gz_GZong where  1=1"},
        {"Rs_Work", "", "RQ", false, " select * from Rs_Work where  1=1"},
        {"Rs_Work", "", "RQ", true, " select * from Rs_Work where  RQ between #2024-01-01# and #2024-01-31#"},
        // A base SQL without a date field leaves the query to the server's provider.
        {"Gz_GXu", "select A.*,B.F_Name as GzName from Gz_GXu A,Gz_GZong B where A.F_GzID=B.ID ", "", true, ""},
        {"Rs_Work", "select * from Rs_Work", "RQ", true, "select * from Rs_Work where  RQ between #2024-01-01# and #2024-01-31#"},
        // A base SQL with its own where clause gets the condition with "and".
        {"Gz_GXu", "select * from Gz_GXu A where A.F_Dw='件'", "RQ", false, "select * from Gz_GXu A where A.F_Dw='件' and  1=1"},
        // "where" inside a quoted text is no where clause.
        {"T", "select 'where' as W from T", "RQ", false, "select 'where' as W from T where  1=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleTableCommandText(c.table, QString::fromUtf8(c.base), c.dateField, c.ticked, a, b).toStdString(),
                  c.expected)
            << c.table << " " << c.base;
}

class SingleTableWindow : public qz::client::testing::PersonnelServer {
protected:
    void SetUp() override {
        PersonnelServer::SetUp();
        exec("delete from Gz_GZong");
    }

    // A window on Gz_GZong shown modelessly, so that the test can click its actions.
    TSingleTableFrm_1* open(const QString& dateField = {}, const QString& table = "Gz_GZong",
                            const char* dataSet = "Gz_GZong") {
        auto* w = new TSingleTableFrm_1;
        w->ShowFrm_Rs_SingleForm_1(&ds(dataSet), "计件工种", table, QString(), QString(), dateField);
        w->show();
        window_ = w;
        return w;
    }
    void TearDown() override {
        if (window_) {
            messages_.answer = MsgAnswer::Yes;
            window_->Close();
        }
        PersonnelServer::TearDown();
    }
    void addTrade(TSingleTableFrm_1& w, const QString& name) {
        w.acInsert->trigger();
        ds("Gz_GZong").fieldByName("F_Name").setAsString(name);
        w.acSave->trigger();
    }

    QPointer<TSingleTableFrm_1> window_;
};

// Two trades saved with the same ID would be refused, or one would overwrite the other.
TEST_F(SingleTableWindow, NewRowsTakeTheLargestIdPlusOne) {
    TSingleTableFrm_1& w = *open();
    EXPECT_FALSE(w.GroupBTop->isEnabled());
    w.acInsert->trigger();
    EXPECT_TRUE(w.GroupBTop->isEnabled()) << "the edit panel opens for a new row";
    EXPECT_EQ(ds("Gz_GZong").fieldByName("ID").asInteger(), 1) << "an empty table starts at 1";
    EXPECT_TRUE(w.acSave->isEnabled());
    EXPECT_FALSE(w.acInsert->isEnabled());
    ds("Gz_GZong").fieldByName("F_Name").setAsString("裁剪");
    w.acSave->trigger();
    EXPECT_FALSE(w.GroupBTop->isEnabled());
    EXPECT_TRUE(w.acInsert->isEnabled());

    exec("insert into Gz_GZong (ID, F_Name) values (7, '缝纫')");
    addTrade(w, "包装");
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select ID, F_Name from Gz_GZong order by ID"), QStringList({"1:裁剪", "7:缝纫", "8:包装"}));
}

// A row saved with ID 0 would collide with the next one the window saves that way.
TEST_F(SingleTableWindow, SavingIdZeroStoresOne) {
    TSingleTableFrm_1& w = *open();
    w.acInsert->trigger();
    ClientDataSet& d = ds("Gz_GZong");
    d.fieldByName("ID").setAsInteger(0);
    d.fieldByName("F_Name").setAsString("整烫");
    w.acSave->trigger();
    EXPECT_EQ(rows("select ID, F_Name from Gz_GZong"), QStringList{"1:整烫"});
}

// Answering No to 确定要保存吗 must throw the typed change away, not save it behind the user's back.
TEST_F(SingleTableWindow, NextWhileEditingAnsweredNoDiscardsTheEdit) {
    exec("insert into Gz_GZong (ID, F_Name) values (1, '裁剪')");
    exec("insert into Gz_GZong (ID, F_Name) values (2, '缝纫')");
    TSingleTableFrm_1& w = *open();
    ClientDataSet& d = ds("Gz_GZong");
    d.first();
    w.acModify->trigger();
    EXPECT_TRUE(w.GroupBTop->isEnabled());
    d.fieldByName("F_Name").setAsString("改名");
    messages_.answer = MsgAnswer::No;
    w.acNext->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要保存吗?"});
    EXPECT_EQ(d.fieldByName("ID").asInteger(), 2) << "the cursor moved on";
    EXPECT_EQ(rows("select F_Name from Gz_GZong order by ID"), QStringList({"裁剪", "缝纫"}));
    // On the last row a further move disables 后条.
    w.acNext->trigger();
    EXPECT_FALSE(w.acNext->isEnabled());
    EXPECT_TRUE(w.acPrior->isEnabled());

    messages_.shown.clear();
    w.acModify->trigger();
    d.fieldByName("F_Name").setAsString("缝纫二");
    messages_.answer = MsgAnswer::Yes;
    w.acPrior->trigger();
    EXPECT_EQ(rows("select F_Name from Gz_GZong order by ID"), QStringList({"裁剪", "缝纫二"}));
}

// A window without a dataset must say so instead of showing an empty grid that cannot work.
TEST_F(SingleTableWindow, WithoutDataSetSaysSo) {
    auto* w = new TSingleTableFrm_1;
    w->show();
    EXPECT_EQ(messages_.shown, QStringList{"没有设置数据源！"});
    w->Close();
}

// Unticked the list holds every row; ticked only the rows of the period, both ends included.
TEST_F(SingleTableWindow, DateFilterLimitsToThePeriod) {
    exec("delete from Rs_Work");
    exec("insert into Rs_Work (ID, F_code, RQ) values (1, 'A', #2024-01-01#)");
    exec("insert into Rs_Work (ID, F_code, RQ) values (2, 'B', #2024-01-31#)");
    exec("insert into Rs_Work (ID, F_code, RQ) values (3, 'C', #2024-02-01#)");
    TSingleTableFrm_1& w = *open("RQ", "Rs_Work", "RS_Work");
    EXPECT_TRUE(w.DateRow->isVisible());
    ClientDataSet& d = ds("RS_Work");
    EXPECT_EQ(d.recordCount(), 3);
    w.dtpRqa->setDate(QDate(2024, 1, 1));
    w.dtpRqb->setDate(QDate(2024, 1, 31));
    w.CheckBoxRQ->click();
    EXPECT_TRUE(w.dtpRqa->isEnabled());
    EXPECT_EQ(column(d, "F_code"), QStringList({"A", "B"}));
    w.CheckBoxRQ->click();
    EXPECT_EQ(d.recordCount(), 3);
}

// Closing with a half-typed row must ask, and No keeps the window and the row.
TEST_F(SingleTableWindow, CloseWithPendingRowAsks) {
    TSingleTableFrm_1& w = *open();
    w.acInsert->trigger();
    ds("Gz_GZong").fieldByName("F_Name").setAsString("裁剪");
    messages_.answer = MsgAnswer::No;
    w.acReturn->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"数据没有保存，确实退出吗？"});
    EXPECT_TRUE(w.isVisible());
    messages_.answer = MsgAnswer::Yes;
    w.acReturn->trigger();
    qz::testing::flushDeletes();
    EXPECT_TRUE(window_.isNull()) << "the window frees itself";
    EXPECT_FALSE(ds("Gz_GZong").active());
    EXPECT_TRUE(rows("select ID from Gz_GZong").isEmpty()) << "the dropped row was never stored";
}

}  // namespace

// The income and expense class picker against a server in process: the caption chooses the kind,
// the classes come in code order, the choice goes into the document's field, and a class still
// used by documents is not deleted.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/SrzclbHelp.h"
#include "client/core/ComFun.h"
#include "client/core/DeleteCheck.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;

namespace {

// The caption's kind suffix picks the condition, for example "收入类" gives "SRL = true"; a caption
// without a suffix gives an empty condition, and ListSql then keeps only "where 1=1" before the
// order by BH.
TEST(SrzclbHelpSql, CaptionChoosesTheKind) {
    EXPECT_EQ(TfrmSrzclbHelp::KindCondition("选择收支类别 - 收入类"), "SRL = true");
    EXPECT_EQ(TfrmSrzclbHelp::KindCondition("选择收支类别 - 支出类"), "SRL = false");
    EXPECT_EQ(TfrmSrzclbHelp::KindCondition("选择收支类别"), "");
    EXPECT_EQ(TfrmSrzclbHelp::ListSql("").toStdString(), "select *,iif(SRL,'收入类','支出类')  as aSRL from SRZCLB  where 1=1 order by BH");
    EXPECT_EQ(TfrmSrzclbHelp::ListSql("SRL = true").toStdString(),
              "select *,iif(SRL,'收入类','支出类')  as aSRL from SRZCLB  where 1=1 and SRL = true order by BH");
}

// The codes are inserted out of ID order so that a listing in code order can be seen, and the
// target holds one appended row for the picked code.
class SrzclbPicker : public qz::client::testing::DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
        // Routing the hook to the common reference check makes the picker's delete consult the
        // document tables, such as FYKZ below.
        windowBaseHooks().checkDeleteAllowed = [](const QString& kind, const QString& id) {
            return qz::client::CheckDeleteAllowed(kind, id);
        };
        // Any rows the server starts with are removed, so each list holds only these three
        // classes.
        run("delete from SRZCLB");
        run("insert into SRZCLB (ID, BH, MC, SRL) values (1, '0003', '房租', 0)");
        // SRL -1 is the stored true, so this is the one income class; the two rows with 0 are
        // expenses.
        run("insert into SRZCLB (ID, BH, MC, SRL) values (2, '0001', '利息收入', -1)");
        run("insert into SRZCLB (ID, BH, MC, SRL) values (3, '0002', '水电费', 0)");
        target_.addField("aBH", FieldKind::String, 6);
        target_.createDataSet();
        // The appended row gives btnOk a current record to write aBH into.
        target_.append();
    }
    void TearDown() override {
        // Clearing the hook keeps later tests from inheriting the reference check.
        windowBaseHooks().checkDeleteAllowed = nullptr;
        Data = nullptr;
        DmServer::TearDown();
    }
    void run(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString();
    }
    std::unique_ptr<TfrmSrzclbHelp> open(const QString& caption) {
        std::unique_ptr<TfrmSrzclbHelp> p(static_cast<TfrmSrzclbHelp*>(WindowRegistry::global().create("TfrmSrzclbHelp")));
        // The caption, which KindCondition reads, is set before RunCreate so that the list opens
        // already limited to one kind.
        p->SetCaption(caption);
        p->FTargetDataSet = &target_;
        p->FTargetFields = "aBH";
        p->FSourceFields = "BH";
        p->RunCreate();
        p->show();
        return p;
    }
    // The loop leaves FDataSet at eof, so the tests position it again before they click.
    static QStringList names(TfrmSrzclbHelp& p) {
        QStringList out;
        for (p.FDataSet->first(); !p.FDataSet->eof(); p.FDataSet->next()) out << p.FDataSet->fieldByName("MC").asString();
        return out;
    }
    ClientDataSet target_;
    qz::testing::MessageCapture messages_;
};

}  // namespace

TEST_F(SrzclbPicker, ListsOneKindInCodeOrderAndTakesTheCode) {
    auto expense = open(TfrmSrzclbHelp::ExpenseCaption());
    EXPECT_FALSE(expense->Edit1->isVisible());
    EXPECT_FALSE(expense->btnFind->isVisible());
    // Code 0002 (水电费) comes before 0003 (房租), so first() followed by OK writes "0002" into the
    // target.
    EXPECT_EQ(names(*expense), QStringList({"水电费", "房租"}));
    expense->FDataSet->first();
    expense->btnOk->click();
    EXPECT_TRUE(expense->FSelected);
    EXPECT_EQ(target_.fieldByName("aBH").asString(), "0002");
    expense->resize(380, 360);
    EXPECT_TRUE(expense->grab().save(QDir::temp().filePath("qz-srzclbhelp.png")));
    expense.reset();

    auto income = open(TfrmSrzclbHelp::IncomeCaption());
    EXPECT_EQ(names(*income), QStringList{"利息收入"});
    // A second open still yields one row, so the kind condition is applied again rather than
    // appended to the previous one.
    income->OpenDataSet();  // again: the condition is not doubled
    EXPECT_EQ(names(*income), QStringList{"利息收入"});
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

TEST_F(SrzclbPicker, UsedClassIsNotDeleted) {
    // This expense row references ID 3, 水电费, through SRZCLBID.
    run("insert into FYKZ (RECID, ZBID, SRZCLBID) values ('1-1', 1, 3)");
    // Every confirmation is answered Yes, so only the reference check can stop the first delete.
    messages_.answer = MsgAnswer::Yes;
    auto expense = open(TfrmSrzclbHelp::ExpenseCaption());
    expense->FDataSet->first();  // 水电费, used by an expense
    expense->btnDel->click();
    // The refused delete shows only the default delete message and never asks for confirmation.
    EXPECT_EQ(messages_.shown, QStringList{QString::fromUtf8(kDefaultDeleteMessage)});
    EXPECT_EQ(names(*expense), QStringList({"水电费", "房租"}));
    messages_.shown.clear();
    expense->FDataSet->last();  // 房租
    expense->btnDel->click();
    // The unused class is confirmed and deleted, and the list refreshes to the one remaining
    // class.
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(names(*expense), QStringList{"水电费"});
}

// The customer list "客户资料" and its editor against a server in process: the walk-in customer
// that cannot be deleted, the delete guard of sales documents and the ledger, the balances read
// back after a save, a new customer with a quote in its name, and select mode with the price level.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "PartyWindowFixture.h"
#include "client-business/EditorEnterOrder.h"
#include "client/business/masterdata/Cust.h"
#include "client/business/masterdata/CustomEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

using namespace qz;
using namespace qz::client;

namespace {

using qz::client::testing::typeInto;

class CustomerWindow : public qz::client::testing::PartyWindow<TfrmCust, TfrmCustomEdit> {
protected:
    const char* formKey() const override { return "TfrmCust"; }
    QString emptyTable() const override { return "KH"; }
    void seed() override {
        PartyWindow::seed();
        exec("insert into KH (ID, BH, MC, QC, DQID) values (1, '0001', '散客', '散客', 1)");
        exec("insert into KH (ID, BH, MC, QC, DQID, PriceLevel, QMJE, YXJE) values (2, '0002', '东方', '东方公司', 3, "
             "'批发价', 0, 0)");
    }
};

}  // namespace

TEST_F(CustomerWindow, ListAndEditorLookRight) {
    EXPECT_EQ(window_->windowTitle(), "客户资料");
    EXPECT_EQ(window_->FTableName, "KH");
    QStringList titles;
    for (int i = 0; i < window_->DBGrid1->columnCount(); ++i) titles << window_->DBGrid1->column(i).caption();
    EXPECT_EQ(titles.mid(0, 5), QStringList({"编号", "简称", "全称", "助记码", "所属地区"}));
    EXPECT_EQ(titles.mid(12, 2), QStringList({"折扣等级", "价格等级"}));
    EXPECT_EQ(window_->FDataSet->recordCount(), 2);
    window_->resize(900, 400);
    EXPECT_TRUE(window_->grab().save(png("qz-cust.png")));
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    steps_.push_back([this](TfrmCustomEdit& e) {
        EXPECT_EQ(e.RzDBEdit_QC->text(), "东方公司");
        EXPECT_TRUE(e.grab().save(png("qz-customedit.png")));
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// The walk-in customer is refused before any confirmation.
TEST_F(CustomerWindow, WalkInCustomerCannotBeDeleted) {
    messages_.answer = MsgAnswer::Yes;
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"散客不能删除！"});
    EXPECT_EQ(rows("select ID from KH order by ID"), QStringList({"1", "2"}));
}

// Customers named by a sales delivery or by the ledger's sales rows stay; a supplier's ledger row of
// the same number does not hold a customer.
TEST_F(CustomerWindow, DeleteGuardCoversSalesAndLedger) {
    exec("insert into KH (ID, BH, MC, DQID) values (3, '0003', '有流水', 3)");
    exec("insert into KH (ID, BH, MC, DQID) values (4, '0004', '未使用', 3)");
    exec("insert into XSKDZB (ID, DJBH, KHID) values (1, 'XS2024010001', 2)");
    exec("insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, CustVendID) values (#2024-01-02#, 'XT', 1, 'XT1', 1, 3)");
    exec("insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, CustVendID) values (#2024-01-02#, 'CS', 1, 'CS1', 1, 4)");
    window_->OpenDataSet();
    messages_.answer = MsgAnswer::Yes;
    for (int id : {2, 3}) {
        SCOPED_TRACE(id);
        messages_.shown.clear();
        ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{id})}));
        window_->aDel->trigger();
        EXPECT_EQ(messages_.shown, QStringList{QString::fromUtf8(kDefaultDeleteMessage)});
    }
    messages_.shown.clear();
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{4})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(rows("select ID from KH order by ID"), QStringList({"1", "2", "3"}));
}

// After a save the list shows the balances the database holds, and the change counter moved on.
TEST_F(CustomerWindow, BalancesReadBackAfterSave) {
    exec("update KH set QMJE = 321.25, YXJE = 21.25 where ID = 2");
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    steps_.push_back([](TfrmCustomEdit& e) {
        typeInto(e.RzDBEdit_DH, "010-1234");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_DOUBLE_EQ(window_->FDataSet->fieldByName("QMJE").asFloat(), 321.25);
    EXPECT_DOUBLE_EQ(window_->FDataSet->fieldByName("aSJJE").asFloat(), 300);
    EXPECT_EQ(rows("select DH, ITMP, QMJE from KH where ID = 2"), QStringList{"010-1234:1:321.25"});
    // Saved again with the balances in step: the counter stays.
    steps_.push_back([](TfrmCustomEdit& e) {
        typeInto(e.RzDBEdit_CZ, "010-9");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_EQ(rows("select ITMP from KH where ID = 2"), QStringList{"1"});
}

TEST_F(CustomerWindow, NewCustomerWithQuote) {
    steps_.push_back([](TfrmCustomEdit& e) {
        typeInto(e.RzDBEdit_Name, "O'Hara");
        emit e.RzDBEdit_Name->editingFinished();
        e.FDataSet->fieldByName("DQID").setAsInteger(4);
        typeInto(e.RzDBEdit_XYED, "5000");
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select MC, QC, DQID, XYED, ZJM from KH where ID > 2 and not ZT"), QStringList{"O'Hara:O'Hara:4:5000:PY6"});
    EXPECT_EQ(window_->FDataSet->fieldByName("aDQMC").asString(), "华北");
}

// In select mode the list hands back ID, name and price level.
TEST_F(CustomerWindow, SelectModeHandsBackPriceLevel) {
    window_->SetSelectMode(true);
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    window_->btnSelectExit->click();
    EXPECT_TRUE(window_->FSelected);
    EXPECT_EQ(window_->FSelID, "2");
    EXPECT_EQ(window_->FSelMC, "东方");
    EXPECT_EQ(window_->FSelPriceLevel, "批发价");
}

// Enter walks the customer editor's fields in the order they stand.
TEST_F(CustomerWindow, EnterFollowsTheFieldsOnScreen) {
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    bool ran = false;
    steps_.push_back([&](TfrmCustomEdit& e) {
        ran = true;
        qz::client::testing::expectEnterFollowsScreen(e);
    });
    window_->aModify->trigger();
    EXPECT_TRUE(ran);
}

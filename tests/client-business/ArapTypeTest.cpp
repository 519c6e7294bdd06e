// The payment methods "收付款方式资料" and their editor against a server in process: the default
// account's name following the choice, a quote in the name, the duplicate-name test, and the
// delete of a method still named by a document refused.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "MasterWindowFixture.h"
#include "client/business/masterdata/ArapType.h"
#include "client/business/masterdata/SfkfsEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"

using namespace qz;
using namespace qz::client;
using qz::client::testing::typeInto;

namespace {

// Fixture for the payment-method list and its editor. A test queues a step that takes the editor
// in steps_, then triggers a list action (aNew, aModify or aDel). It reads the message texts and
// sets the answers through messages_.
class PaymentMethodWindow : public qz::client::testing::MasterWindow<TfrmArapType, TfrmSfkfsEdit> {
protected:
    const char* formKey() const override { return "TfrmArapType"; }
    QString emptyTable() const override { return "SFKFS"; }

    // Two accounts feed the default-account lookup. The doubled quote in SQL stores the second
    // name as 工行'户, so the tests see a quote pass through the lookup and the save.
    void seed() override {
        exec("delete from ZH");
        exec("insert into ZH (ID, MC, YHL) values (1, '现金', 0)");
        exec("insert into ZH (ID, MC, YHL) values (2, '工行''户', 1)");
    }
    // Each row is its columns joined by colons, in ID order, e.g. "1:O'Neil转账:2".
    QStringList methods() { return rows("select ID, MC, ZHID from SFKFS order by ID"); }
    // Adds a method through the editor; no account name leaves the default account empty.
    void add(const QString& name, const QString& account) {
        // The lambda copies name and account, so the step stays valid after add returns. It is
        // queued before aNew fires, so it is waiting when the editor opens.
        steps_.push_back([=](TfrmSfkfsEdit& e) {
            typeInto(e.DBEdit_MC, name);
            if (!account.isEmpty()) {
                const int accountRow = e.DBLookupComboBox_ZHID->findText(account);
                // An account name missing from the lookup ends the step here, before OK is
                // clicked.
                ASSERT_GE(accountRow, 0);
                e.DBLookupComboBox_ZHID->setCurrentIndex(accountRow);
                // In Qt, setCurrentIndex alone does not emit activated, so the signal is sent the
                // way a user's pick would send it.
                emit e.DBLookupComboBox_ZHID->activated(accountRow);
            }
            e.btnOk->click();
        });
        window_->aNew->trigger();
    }
};

}  // namespace

TEST_F(PaymentMethodWindow, AddWithQuoteAndDuplicateRefused) {
    EXPECT_EQ(window_->windowTitle(), "收付款方式资料");
    ASSERT_EQ(window_->DBGrid1->columnCount(), 2);
    EXPECT_EQ(window_->DBGrid1->column(1).caption(), "缺省帐户");

    add("O'Neil转账", "工行'户");
    add("现付", {});
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    // IDs follow the add order, and the method added without an account reads back with ZHID 0.
    EXPECT_EQ(methods(), QStringList({"1:O'Neil转账:2", "2:现付:0"}));
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    EXPECT_EQ(window_->FDataSet->fieldByName("aZHMC").asString(), "工行'户");
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    EXPECT_EQ(window_->FDataSet->fieldByName("aZHMC").asString(), "") << "no default account: no name";

    // The same name again, with no account, is refused with the duplicate message, and no third
    // row is stored.
    add("O'Neil转账", {});
    EXPECT_EQ(messages_.shown, QStringList{"【名称】不能重复，请重新输入！"});
    EXPECT_EQ(methods().size(), 2);
    messages_.shown.clear();

    // Reopening method 1 unchanged checks that the editor shows its stored account and that its
    // own name does not count as a duplicate.
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    steps_.push_back([](TfrmSfkfsEdit& e) {
        EXPECT_EQ(e.DBLookupComboBox_ZHID->currentText(), "工行'户");
        e.btnOk->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << "its own name is no duplicate: " << messages_.shown.join("|").toStdString();
}

// Method 1 is named by a receipt's SFKFSID, so deleting it shows kDefaultDeleteMessage and keeps
// both rows. Method 2 is unused and is deleted after the confirmation.
TEST_F(PaymentMethodWindow, DeleteOfUsedMethodRefused) {
    exec("insert into SFKFS (ID, MC, ZHID) values (1, '现金', 1)");
    exec("insert into SFKFS (ID, MC, ZHID) values (2, '支票', 2)");
    exec("insert into XSSKZB (ID, DJBH, SFKFSID) values (1, 'SK2024010001', 1)");
    window_->OpenDataSet();
    messages_.answer = MsgAnswer::Yes;
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{QString::fromUtf8(kDefaultDeleteMessage)});
    EXPECT_EQ(methods().size(), 2);

    messages_.shown.clear();
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(methods(), QStringList{"1:现金:1"});
}

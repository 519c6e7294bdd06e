// The sales return window and its list over local datasets, scripted services and methods.
#include "SalesFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include "client/business/documents/DocumentRules.h"
#include "client/business/documents/Xsth.h"
#include "client/business/documents/Xsthzb.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

class SalInWindowTest : public SalesWindowFixture {
protected:
    TfrmSalIn& open(const char* mode) { return openWindow<TfrmSalIn>("TfrmSalIn", mode); }
    // Types a customer code into the code edit and leaves it.
    void typeCustomerCode(TfrmSalIn& w, const QString& code) {
        w.DBEdit2->setFocus();
        w.DBEdit2->setText(code);
        emit w.DBEdit2->textEdited(code);
        emit w.DBEdit2->editingFinished();
    }
};

// A new return is numbered XT on its own tables (the return names them, so rights, numbering and
// posting work), refunds cash by default with the current payment method.
TEST_F(SalInWindowTest, ANewReturnRefundsCashOnItsOwnTables) {
    sfkfs.last();  // the payment-method list's current row
    TfrmSalIn& w = open("I");
    EXPECT_EQ(w.objectName(), "frmSalIn");
    EXPECT_EQ(w.Label1->text(), "销售退货单");
    EXPECT_EQ(w.DBEditBillNo->text(), "XT2026120001");
    EXPECT_EQ(header.fieldByName("THLX").asInteger(), 1);
    EXPECT_EQ(w.DBComboBox2->currentText(), "退现款给客户");
    EXPECT_EQ(header.fieldByName("SFKFSID").asInteger(), 5);
    EXPECT_EQ(header.fieldByName("CKID").asInteger(), 3) << "the default warehouse stays";
    EXPECT_TRUE(w.DBLookupComboBox2->isEnabled());
    EXPECT_TRUE(w.DBEdit3->isEnabled());
    EXPECT_FALSE(w.ToolButton1->isVisible());
    grab("sales-return-new.png");
}

// The chosen return type is stored; a refund into the advance receipts pays nothing out now.
TEST_F(SalInWindowTest, TheReturnTypeIsStoredAndAnAdvanceRefundNeedsNoPayment) {
    TfrmSalIn& w = open("I");
    header.fieldByName("ZHID").setValue(Value(2));
    w.DBComboBox2->activated(1);
    EXPECT_EQ(header.fieldByName("aTHLX").asString(), "退款转入客户预收款");
    EXPECT_EQ(header.fieldByName("THLX").asInteger(), 2);
    EXPECT_EQ(header.fieldByName("SFKFSID").asInteger(), 0);
    EXPECT_EQ(header.fieldByName("ZHID").asInteger(), 0);
    EXPECT_FALSE(w.DBLookupComboBox2->isEnabled());
    EXPECT_FALSE(w.DBLookupComboBox3->isEnabled());
    EXPECT_FALSE(w.DBEdit3->isEnabled());
    EXPECT_FALSE(w.Label10->isEnabled());
    w.DBComboBox2->activated(0);
    EXPECT_EQ(header.fieldByName("THLX").asInteger(), 1);
    EXPECT_TRUE(w.DBLookupComboBox3->isEnabled());
}

// A typed code finds its customer; an unknown one opens the customer picker searching for it.
TEST_F(SalInWindowTest, ACustomerCodeIsLookedUpOrPicked) {
    TfrmSalIn& w = open("I");
    typeCustomerCode(w, "K9");
    EXPECT_EQ(header.fieldByName("KHID").asInteger(), 9);
    EXPECT_EQ(header.fieldByName("aKHMC").asString(), "华南商贸");
    EXPECT_EQ(header.fieldByName("PriceLevel").asString(), "会员价");
    EXPECT_TRUE(picked.isEmpty());
    pickResult = PickResult{QStringLiteral("10"), QStringLiteral("零售散客")};
    typeCustomerCode(w, "K1");
    ASSERT_EQ(picked, QStringList{"TfrmKhHelp"});
    EXPECT_EQ(pickRequests[0].currentText, "K1");
    EXPECT_EQ(header.fieldByName("KHID").asInteger(), 10);
    EXPECT_EQ(header.fieldByName("aKHBH").asString(), "K10");
    // A double click on the name opens the picker too.
    pickResult = PickResult{QStringLiteral("9"), QStringLiteral("华南商贸")};
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.DBEdit7, &click);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(header.fieldByName("KHID").asInteger(), 9);
    pickResult = PickResult{QStringLiteral("10"), QStringLiteral("零售散客")};
    typeCustomerCode(w, "K10");
    // Cancelled picker: the customer stays the one chosen before.
    pickResult.reset();
    typeCustomerCode(w, "NOPE");
    EXPECT_EQ(header.fieldByName("KHID").asInteger(), 10);
    EXPECT_EQ(header.fieldByName("aKHBH").asString(), "K10");
}

// Returned goods come back at the customer's sale price, costed as sales cost them.
TEST_F(SalInWindowTest, ReturnedGoodsTakeTheCustomersSalePrice) {
    TfrmSalIn& w = open("I");
    lines.first();
    enterLine("A001", 1);
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 4.0) << "no customer yet: the sales price";
    EXPECT_TRUE(salePriceAsked.empty());
    typeCustomerCode(w, "K9");
    salePrices[{11, 9}] = 3.55;
    lines.next();
    enterLine("A001", 2);
    EXPECT_EQ(salePriceAsked, (std::vector<std::pair<std::int64_t, std::int64_t>>{{11, 9}})) << "goods and customer IDs";
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 3.55);
    EXPECT_DOUBLE_EQ(lines.fieldByName("CBDJ").asFloat(), 2.5) << "the purchase price, not the retail price";
}

// Returning goods past their stock limit warns and keeps the line.
TEST_F(SalInWindowTest, PassingTheStockLimitWarnsOnly) {
    TfrmSalIn& w = open("I");
    const struct {
        double limit, stock, quantity;
        bool warns;
    } cases[] = {{100, 96, 5, true}, {100, 95, 5, false}, {0, 500, 5, false}, {100, 99, 0, false}};
    lines.first();
    for (const auto& c : cases) {
        messages.shown.clear();
        stockLimits[11] = c.limit;
        stockTotals[11] = c.stock;
        enterLine("A001", c.quantity);
        EXPECT_EQ(!messages.shown.empty(), c.warns) << c.limit << " " << c.stock << " " << c.quantity;
        if (c.warns) {
            EXPECT_EQ(messages.shown[0].text, "退入后，货品'螺丝'的总库存量已经超过设定的库存上限。");
            EXPECT_EQ(messages.shown[0].caption, "提醒你");
        }
        EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), c.quantity) << "the line stays";
        lines.next();
    }
    (void)w;
}

TEST_F(SalInWindowTest, SaveAndAuditGoToTheReturnsTable) {
    TfrmSalIn& w = open("I");
    typeCustomerCode(w, "K9");
    lines.first();
    enterLine("A001", 2);
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(methods.saves[0].headerTable, "XSTHZB");
    EXPECT_EQ(methods.saves[0].numberPrefix, "XT");
    EXPECT_EQ(logValue(methods.saves[0].header, 0, "THLX")->asInteger(), 1);
    w.aAudit->trigger();
    EXPECT_EQ(methods.calls.last(), "audit XSTHZB 2026120007 0");
}

TEST_F(SalInWindowTest, ReferringToASaleAsksForTheCustomerFirst) {
    TfrmSalIn& w = open("I");
    w.aShd->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "请先录入客户资料。");
    EXPECT_EQ(messages.shown[0].caption, "提醒你");
    typeCustomerCode(w, "K9");
    w.aShd->trigger();
    EXPECT_EQ(messages.shown.size(), 1u);
    w.aKhXx->trigger();
    EXPECT_EQ(cards, std::vector<std::int64_t>{9});
}

TEST(SalesReturnList, TheListTakesTheWholeLastDayAndTheStatus) {
    const QString sql = SalesReturnListSql(DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31),
                                                             DocumentStatusWhere(1, 1), 1));
    EXPECT_TRUE(sql.contains("where 1=1  and IIf(Z.RQ >=#2026-12-01# and Z.RQ <#2027-01-01#, 1, 0) = 1 and uFlag < 1 order by Z.DJBH"))
        << sql.toStdString();
    EXPECT_FALSE(sql.contains("between"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmSalInWork"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmSalIn"));
}

}  // namespace
}  // namespace qz::client::testing

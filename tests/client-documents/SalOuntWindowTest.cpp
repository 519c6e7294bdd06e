// The sales delivery window and its list over local datasets, scripted services and methods.
#include "SalesFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/DocumentRules.h"
#include "client/business/documents/Xskd.h"
#include "client/business/documents/Xskdzb.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

// Opens the delivery window by its registry key, so each test runs against the class registered as
// TfrmSalOunt and not one built directly.
class SalOuntWindowTest : public SalesWindowFixture {
protected:
    // The mode goes into FOpenMode before RunCreate: "I" gives a new numbered draft, and "M" opens
    // the document stored with storeDocument.
    TfrmSalOunt& open(const char* mode) { return openWindow<TfrmSalOunt>("TfrmSalOunt", mode); }
    // The customer chosen in the picker and the goods of a ready delivery.
    void fillHeader(TfrmSalOunt& w) {
        // The picker is scripted before the click, so the fixture's pick hook records "TfrmCust"
        // and hands back customer 9, which then brings code K9, its name and the price level 会员价.
        pickResult = PickResult{QStringLiteral("9"), QStringLiteral("华南商贸")};
        w.btnCust->click();
        header.fieldByName("YWY").setValue(Value("赵六"));
        // Item 0 of the invoice kind stores FPLX 1, which gives lines entered afterwards a tax
        // rate of 0.
        w.DBComboBox2->activated(0);  // 收据
    }
};

// A new delivery is numbered XS, credit (so the sales receipt settles it), with nothing received.
TEST_F(SalOuntWindowTest, ANewDeliveryIsACreditDraftWithItsNumber) {
    TfrmSalOunt& w = open("I");
    EXPECT_EQ(w.objectName(), "frmSalOunt");
    EXPECT_EQ(w.Label1->text(), "销售出库单");
    EXPECT_EQ(w.DBEditBillNo->text(), "XS2026120001");
    EXPECT_EQ(w.pStatus->text(), "草稿");
    // XSLX 2 is the credit kind and shows as 挂帐.
    EXPECT_EQ(header.fieldByName("XSLX").asInteger(), 2);
    EXPECT_EQ(w.DBComboBoxXSLX->currentText(), "挂帐");
    EXPECT_EQ(header.fieldByName("ZHID").asInteger(), 0);
    // ID 3 is the first row the fixture puts in the Ck list, which is why the combo shows 成品仓.
    EXPECT_EQ(header.fieldByName("CKID").asInteger(), 3) << "the company's default warehouse";
    EXPECT_EQ(w.DBLookupComboBox1->currentText(), "成品仓");
    // Both receiving controls follow the amount typed in DBEdit1, and a new draft has none.
    EXPECT_FALSE(w.DBLookupComboBox2->isEnabled()) << "nothing received: no receiving method";
    EXPECT_FALSE(w.DBLookupComboBox3->isEnabled());
    EXPECT_TRUE(w.pnlReceive->isEnabled());
    EXPECT_FALSE(w.aXzdd->isVisible());
    grab("sales-delivery-new.png");
}

// The invoice kind gives lines entered afterwards their tax rate; lines already there keep theirs.
TEST_F(SalOuntWindowTest, TheInvoiceKindTaxesOnlyLinesAddedAfterIt) {
    TfrmSalOunt& w = open("I");
    lines.first();
    enterLine("A001", 2);
    // Each case pairs a combo item with the rate of a line added after it. For example, item 2
    // stores FPLX 3 and the new line gets NSL 17.
    const struct {
        int item;
        double rate;
    } cases[] = {{0, 0}, {1, 3}, {2, 17}};
    for (const auto& c : cases) {
        w.DBComboBox2->activated(c.item);
        EXPECT_EQ(header.fieldByName("FPLX").asInteger(), c.item + 1);
        // A line appended after the change picks up the header's current invoice kind. The lines
        // already entered are not touched.
        w.model()->appendLine();
        EXPECT_DOUBLE_EQ(lines.fieldByName("NSL").asFloat(), c.rate) << "new line under " << c.item;
    }
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("NSL").asFloat(), 0) << "the first line keeps the rate it was entered with";
}

// Goods are priced at the customer's level, costed at the purchase price or the moving average.
TEST_F(SalOuntWindowTest, TheChosenCustomersPriceLevelPricesTheGoods) {
    TfrmSalOunt& w = open("I");
    // The fake returns 0.45 for any AveragePrice call. Only goods costed by moving average ask for
    // it.
    services.averagePrice = 0.45;
    fillHeader(w);
    EXPECT_EQ(picked, QStringList{"TfrmCust"});
    EXPECT_EQ(header.fieldByName("KHID").asInteger(), 9);
    EXPECT_EQ(header.fieldByName("aKHMC").asString(), "华南商贸");
    EXPECT_EQ(header.fieldByName("PriceLevel").asString(), "会员价");
    lines.first();
    enterLine("A001", 2);
    // A001 at the member level costs 3.8 and is bought at 2.5. Two of them give a profit cLRJE of
    // (3.8 − 2.5) × 2 = 2.6.
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 3.8) << "member price";
    EXPECT_DOUBLE_EQ(lines.fieldByName("CBDJ").asFloat(), 2.5) << "purchase price as cost";
    EXPECT_DOUBLE_EQ(lines.fieldByName("cLRJE").asFloat(), (3.8 - 2.5) * 2);
    lines.next();
    enterLine("B002", 1);
    EXPECT_DOUBLE_EQ(lines.fieldByName("CBDJ").asFloat(), 0.45) << "moving-average goods cost their average";
}

// Money received now needs a receiving method and an account; a method brings its own account.
TEST_F(SalOuntWindowTest, AnAmountReceivedNeedsAMethodAndAnAccount) {
    TfrmSalOunt& w = open("I");
    fillHeader(w);
    lines.first();
    enterLine("A001", 2);
    // XSJE of 100 means money is received now. From here on, the save needs both a method and an
    // account.
    header.fieldByName("XSJE").setValue(Value(100.0));
    w.aSave->trigger();
    EXPECT_EQ(shownTexts(), QStringList{"结算方式不能为空！"});
    // Method 5 has no ZHID in the sfkfs list and no entry in methodAccounts, so the account stays
    // empty and the second check stops the save.
    header.fieldByName("SFKFSID").setValue(Value(5));  // 支票: no account of its own
    EXPECT_EQ(header.fieldByName("aSFKFSMC").asString(), "支票");
    w.aSave->trigger();
    EXPECT_EQ(shownTexts().last(), "收款账户不能为空！");
    EXPECT_TRUE(methods.saves.empty());
    // Method 2 maps to account 2 both in the list and in the fake's methodAccounts, so ZHID and
    // aZHMC fill in without further input.
    header.fieldByName("SFKFSID").setValue(Value(2));
    EXPECT_EQ(header.fieldByName("ZHID").asInteger(), 2) << "转账 brings 工商银行";
    EXPECT_EQ(header.fieldByName("aZHMC").asString(), "工商银行");
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(methods.saves[0].headerTable, "XSKDZB");
    EXPECT_EQ(methods.saves[0].numberPrefix, "XS");
}

// Saving with nothing received clears a method and account left from earlier typing.
TEST_F(SalOuntWindowTest, SavingWithNothingReceivedClearsTheMethodAndAccount) {
    TfrmSalOunt& w = open("I");
    fillHeader(w);
    lines.first();
    enterLine("A001", 2);
    // Method 1 brings account 1 with it. The assertion checks that both are set before the amount
    // is cleared.
    header.fieldByName("SFKFSID").setValue(Value(1));
    ASSERT_EQ(header.fieldByName("ZHID").asInteger(), 1);
    // An empty amount counts as nothing received, so the save writes SFKFSID and ZHID as 0. It
    // keeps XSLX 2.
    w.DBEdit1->setText(QString());
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(logValue(methods.saves[0].header, 0, "SFKFSID")->asInteger(), 0);
    EXPECT_EQ(logValue(methods.saves[0].header, 0, "ZHID")->asInteger(), 0);
    EXPECT_EQ(logValue(methods.saves[0].header, 0, "XSLX")->asInteger(), 2);
}

TEST_F(SalOuntWindowTest, TheReceivingControlsFollowTheTypedAmount) {
    TfrmSalOunt& w = open("I");
    // "1,000" with its thousands separator counts as an amount. "0", "0.00" and an empty text all
    // count as nothing received.
    for (const auto& [text, enabled] : std::vector<std::pair<QString, bool>>{
             {"1,000", true}, {"0", false}, {"", false}, {"0.00", false}, {"12.5", true}}) {
        w.DBEdit1->setText(text);
        EXPECT_EQ(w.DBLookupComboBox2->isEnabled(), enabled) << text.toStdString();
        EXPECT_EQ(w.DBLookupComboBox3->isEnabled(), enabled) << text.toStdString();
    }
}

// Shipping more than the warehouse holds asks first, counting lines of one goods together.
TEST_F(SalOuntWindowTest, ShippingMoreThanTheStockAsksBeforeSaving) {
    // The check is on, and goods 11 has 5 in warehouse 3. Two lines of 3 each fit one at a time,
    // but together they need 6, which goes negative.
    context.negativeStockCheck = true;
    services.stock[{11, 3}] = 5;
    TfrmSalOunt& w = open("I");
    fillHeader(w);
    lines.first();
    enterLine("A001", 3);
    lines.next();
    enterLine("A001", 3);
    // Answering No to the negative-stock question stops the save, so no call reaches the methods.
    messages.answer = MsgAnswer::No;
    w.aSave->trigger();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_TRUE(messages.shown.back().text.startsWith("仓库出货后下列货品库存为负数")) << messages.shown.back().text.toStdString();
    EXPECT_TRUE(methods.saves.empty());
}

// 选择单据 asks for the customer first; 收款过程 lists the receipts of the saved delivery.
TEST_F(SalOuntWindowTest, ReferAsksForTheCustomerAndTheReceiptHistoryNamesTheDelivery) {
    TfrmSalOunt& w = open("I");
    w.Menu_Ref->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "请先录入客户资料。");
    EXPECT_EQ(messages.shown[0].caption, "提醒你");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    // With no customer chosen, the customer-card action opens no card.
    w.aKhXx->trigger();
    EXPECT_TRUE(cards.empty()) << "no customer: no card";
    fillHeader(w);
    w.aKhXx->trigger();
    EXPECT_EQ(cards, std::vector<std::int64_t>{9});
    // An unsaved delivery has no ID, so the receipt history shows nothing.
    w.aSkgc->trigger();
    EXPECT_TRUE(histories.isEmpty()) << "an unsaved delivery has no receipts";
    lines.first();
    enterLine("A001", 1);
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u) << shownTexts().join('|').toStdString();
    w.aSkgc->trigger();
    ASSERT_EQ(histories.size(), 1);
    EXPECT_TRUE(histories[0].startsWith("收款过程|"));
    // The history statement filters on the ID that the save just gave the delivery.
    EXPECT_TRUE(histories[0].contains("M.DDID=2026120007")) << histories[0].toStdString();
}

TEST_F(SalOuntWindowTest, AuditPostsTheDeliveryByItsTable) {
    // A delivery with ID 41 is stored first, holding one line of two A001 at 4.0, so that mode "M"
    // has a document to open.
    storeDocument(41, 0, {{"A001", 2, 4.0}});
    TfrmSalOunt& w = open("M");
    w.aAudit->trigger();
    // Auditing calls the methods with the header table and the ID. The window then shows 已审核 and
    // makes the grid read-only.
    EXPECT_EQ(methods.calls.last(), "audit XSKDZB 41 0");
    EXPECT_EQ(w.pStatus->text(), "已审核");
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
}

TEST(SalesDeliveryList, TheListJoinsTheCustomersPriceLevelAndTakesTheWholeLastDay) {
    // An end date of 31 December becomes an exclusive bound on 1 January. This takes in every time
    // of the last day without using "between".
    const QString where = DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31), {}, 1);
    const QString sql = SalesDeliveryListSql(where);
    EXPECT_TRUE(sql.contains("K.PriceLevel as PriceLevel"));
    EXPECT_TRUE(sql.contains(" and Z.RQ <#2027-01-01#"));
    EXPECT_TRUE(sql.endsWith(" order by Z.DJBH"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmSalOuntWork"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmSalOunt"));
}

}  // namespace
}  // namespace qz::client::testing

// The sales order window, its stamp and its list, and the sales documents' shared rules.
#include "SalesFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/DocumentRules.h"
#include "client/business/documents/Xsdd.h"
#include "client/business/documents/Xsddzb.h"

namespace qz::client::testing {
namespace {

// Each window test opens a TfrmXsdd against the sales fixture's header and lines datasets. The
// fixture's services, methods, histories, cards and messages are read back to check what the
// window did.
class XsddWindowTest : public SalesWindowFixture {
protected:
    // Mode "I" is used for a new order and "M" for a stored one in these tests.
    TfrmXsdd& open(const char* mode) { return openWindow<TfrmXsdd>("TfrmXsdd", mode); }
    // A stored order whose lines were ordered and delivered as given; stopped or not.
    void storeOrder(std::int64_t id, bool stopped, const std::vector<std::pair<double, double>>& orderedDelivered) {
        std::vector<std::tuple<QString, double, double>> rows;
        for (const auto& [ordered, delivered] : orderedDelivered) rows.emplace_back(QStringLiteral("A001"), ordered, 3.0);
        // The header is edited after storing so that ZT and the bill number DJBH are set. For id
        // 71, DJBH becomes "XD71", which the delivery history query must quote.
        storeDocument(id, 0, rows);
        header.edit();
        header.fieldByName("ZT").setAsBoolean(stopped);
        header.fieldByName("DJBH").setValue(Value("XD" + std::to_string(id)));
        header.post();
        // The edit is posted and merged before the window opens, so the window sees ZT and DJBH as
        // stored values.
        header.mergeChangeLog();
        // Each stored line gets its delivered quantity as aYTSL and the remainder as aMTSL. For
        // {5, 4} that is aYTSL 4 and aMTSL 1; for {5, 6} aMTSL is -1.
        for (std::size_t i = 0; i < orderedDelivered.size(); ++i) {
            auto& row = services.storedLines[id][i];
            row.emplace_back(QStringLiteral("aYTSL"), Value(orderedDelivered[i].second));
            row.emplace_back(QStringLiteral("aMTSL"), Value(orderedDelivered[i].first - orderedDelivered[i].second));
        }
    }
};

TEST_F(XsddWindowTest, ANewOrderIsDueOnItsDateAndNotStopped) {
    TfrmXsdd& w = open("I");
    EXPECT_EQ(w.objectName(), "frmXsdd");
    EXPECT_EQ(w.Label1->text(), "销售订单");
    EXPECT_EQ(w.DBEditBillNo->text(), "XD2026120001");
    // On a new order JHRQ is expected to default to 2026-12-05.
    EXPECT_EQ(header.fieldByName("JHRQ").asDateTime().date(), QDate(2026, 12, 5));
    EXPECT_FALSE(header.fieldByName("ZT").isNull());
    EXPECT_FALSE(header.fieldByName("ZT").asBoolean());
    EXPECT_TRUE(header.fieldByName("YWY").asString().isEmpty());
    // A new order's blank lines must not count as every line being delivered in full.
    EXPECT_FALSE(w.pnlZt->isVisible()) << "fifteen blank lines are not a completed order";
    EXPECT_EQ(w.stamp(), OrderStamp::None);
    grab("sales-order-new.png");
}

// The stamp: 中止执行 for a stopped order whatever was delivered, 执行完毕 once every line is
// delivered in full, nothing while a line is still open.
TEST_F(XsddWindowTest, TheStampFollowsStopAndDeliveredQuantities) {
    const struct {
        const char* what;
        bool stopped;
        std::vector<std::pair<double, double>> lines;
        OrderStamp stamp;
        const char* text;
    } cases[] = {
        {"all delivered", false, {{5, 5}, {5, 5}}, OrderStamp::Completed, "执行完毕"},
        {"more than ordered", false, {{5, 6}}, OrderStamp::Completed, "执行完毕"},
        {"one line 4 of 5", false, {{5, 5}, {5, 4}}, OrderStamp::None, nullptr},
        {"stopped though open", true, {{5, 0}}, OrderStamp::Stopped, "中止执行"},
    };
    // The id is pre-incremented, so the cases store orders 61 to 64, apart from the 70 and 71 used
    // by later tests.
    std::int64_t id = 60;
    for (const auto& c : cases) {
        // The header dataset is closed and recreated so that each case starts without the previous
        // case's record.
        header.close();
        header.createDataSet();
        storeOrder(++id, c.stopped, c.lines);
        TfrmXsdd& w = open("M");
        EXPECT_EQ(w.stamp(), c.stamp) << c.what;
        EXPECT_EQ(w.pnlZt->isVisible(), c.text != nullptr) << c.what;
        if (c.text) EXPECT_EQ(w.labZt->text(), QString::fromUtf8(c.text)) << c.what;
        if (c.stamp == OrderStamp::Completed) grab("sales-order-completed.png");
        // The window is closed and deleted so that the next open builds a fresh one for the next
        // stored order.
        window->Close();
        delete window.data();
    }
}

TEST_F(XsddWindowTest, StoppingTheOrderShowsTheStampAtOnce) {
    storeOrder(70, false, {{5, 1}});
    TfrmXsdd& w = open("M");
    ASSERT_FALSE(w.pnlZt->isVisible());
    // Ticking the stop box sets ZT and must show the stamp at once, without saving first.
    w.DBCheckBox1->click();
    EXPECT_TRUE(header.fieldByName("ZT").asBoolean());
    EXPECT_TRUE(w.pnlZt->isVisible());
    EXPECT_EQ(w.labZt->text(), "中止执行");
    grab("sales-order-stopped.png");
}

// 提货过程 lists the deliveries taken from the saved order, its number quoted.
TEST_F(XsddWindowTest, TheDeliveryHistoryNamesTheOrder) {
    storeOrder(71, false, {{5, 2}});
    TfrmXsdd& w = open("M");
    w.aGc->trigger();
    ASSERT_EQ(histories.size(), 1);
    EXPECT_TRUE(histories[0].startsWith("提货过程|"));
    EXPECT_TRUE(histories[0].contains("where M.SRCNO = 'XD71'")) << histories[0].toStdString();
    // A single quote in the order number is doubled inside the literal, so X'1 becomes 'X''1'.
    EXPECT_TRUE(OrderDeliveriesSql("X'1").contains("'X''1'"));
    // With no customer chosen, the customer-card action opens nothing and shows a prompt instead.
    w.aKhXx->trigger();
    EXPECT_TRUE(cards.empty());
    EXPECT_EQ(messages.shown.back().text, "请先录入客户资料。");
}

TEST_F(XsddWindowTest, SaveGoesToTheOrdersTableAndDeliveredQuantitiesComeFromTheServer) {
    TfrmXsdd& w = open("I");
    // The customer pick returns this ID and name instead of asking the user.
    pickResult = PickResult{QStringLiteral("9"), QStringLiteral("华南商贸")};
    w.btnCust->click();
    header.fieldByName("YWY").setValue(Value("赵六"));
    lines.first();
    enterLine("A001", 5);
    // The line's unit price comes from the picked customer, 3.8 here for A001.
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 3.8) << "the customer's member price";
    w.aSave->trigger();
    // On failure, every text the window showed is printed to explain why nothing was saved.
    ASSERT_EQ(methods.saves.size(), 1u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(methods.saves[0].headerTable, "XSDDZB");
    EXPECT_EQ(methods.saves[0].numberPrefix, "XD");
    EXPECT_TRUE(SalesOrderConfig().lineSelect.contains("M.refSL")) << "已提数量 is what audited deliveries posted";
}

TEST(SalesRules, AmountsTypedAsText) {
    // Empty and blank texts count as zero, as do "0" and "0.00". A thousands separator, a sign or
    // a single cent makes an amount non-zero.
    for (const auto& [text, zero] : std::vector<std::pair<QString, bool>>{
             {"", true}, {"  ", true}, {"0", true}, {"0.00", true}, {"1,000", false}, {"-5", false}, {"0.01", false}})
        EXPECT_EQ(AmountTextIsZero(text), zero) << text.toStdString();
}

TEST(SalesRules, OrderStampWithoutLinesOrWithOpenLines) {
    // With no lines an order is never completed, but stopping still stamps it.
    EXPECT_EQ(OrderStampOf(false, {}), OrderStamp::None) << "an order without goods is not completed";
    EXPECT_EQ(OrderStampOf(true, {}), OrderStamp::Stopped);
    EXPECT_EQ(OrderStampOf(false, {{5, 5}, {2, 1}}), OrderStamp::None);
    // Delivering more than ordered (2.5 of 2) counts as a line delivered in full.
    EXPECT_EQ(OrderStampOf(false, {{5, 5}, {2, 2.5}}), OrderStamp::Completed);
}

TEST(SalesOrderList, TheListShowsStoppedOrdersAndTakesTheWholeLastDay) {
    // The end date 2026-12-31 becomes a strict bound on 2027-01-01, so orders at any time on the
    // 31st are listed.
    const QString sql = SalesOrderListSql(DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31), {}, 1));
    EXPECT_TRUE(sql.contains("iif(Z.ZT,'是','否') "));
    EXPECT_TRUE(sql.contains(" and Z.RQ <#2027-01-01#"));
    // Both the list and the order window must be registered by class name, or they cannot be
    // created through the registry.
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmXsddzb"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmXsdd"));
}

}  // namespace
}  // namespace qz::client::testing

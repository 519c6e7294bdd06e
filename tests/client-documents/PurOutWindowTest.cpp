// The purchase return window and its list over local datasets, scripted services, look-ups and
// document methods.
#include "DocumentWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "client/business/documents/Cgth.h"
#include "client/business/documents/Cgthzb.h"
#include "client/business/documents/DocumentRules.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

class PurOutWindowTest : public DocumentWindowFixture<TfrmPurOut> {
protected:
    // A stored return of the type, supplier G7, with one line.
    void storeReturn(std::int64_t id, int thlx) {
        storeDocument(id, 0, {{"A001", 2, 2.5}});
        header.edit();
        header.fieldByName("THLX").setValue(Value(thlx));
        header.fieldByName("SFKFSID").setValue(Value(thlx == 1 ? 4 : 0));
        header.fieldByName("aGYSBH").setAsString("G7");
        header.post();
        header.mergeChangeLog();
    }
    bool refundEnabled(const TfrmPurOut& w) {
        return w.DBLookupComboBox2->isEnabled() && w.DBLookupComboBox3->isEnabled() && w.DBEdit3->isEnabled() &&
               w.labSfkfs->isEnabled();
    }
};

// A new return is a cash refund paid by the first payment method, and its save reaches the
// server as a purchase return (so that its audit posts it out of stock as "CT").
TEST_F(PurOutWindowTest, ANewReturnIsACashRefundAndSavesAsAPurchaseReturn) {
    TfrmPurOut& w = open("TfrmPurOut", "I");
    EXPECT_EQ(w.objectName(), "frmPurOut");
    EXPECT_EQ(w.Label1->text(), "采购退货单");
    EXPECT_EQ(w.DBEditBillNo->text(), "CT2026120001");
    EXPECT_EQ(header.fieldByName("THLX").asInteger(), 1);
    EXPECT_EQ(w.DBComboBox2->currentText(), "供应商退现款");
    EXPECT_EQ(header.fieldByName("SFKFSID").asInteger(), 4);
    EXPECT_TRUE(refundEnabled(w));
    EXPECT_EQ(contextsAsked, QStringList{"mnuCgsh"}) << "the return takes the purchase receipt's rights";
    typeInto(w.DBEdit2, "G7");
    w.DBEdit2Exit();
    EXPECT_EQ(header.fieldByName("GYSID").asInteger(), 7);
    EXPECT_EQ(w.DBEdit7->text(), "华东五金");
    typeLine("A001", 3);
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u) << messages.shown.join('|').toStdString();
    EXPECT_EQ(methods.saves[0].headerTable, "CGTHZB");
    EXPECT_EQ(logValue(methods.saves[0].header, 0, "THLX")->asInteger(), 1);
    EXPECT_EQ(logValue(methods.saves[0].header, 0, "GYSID")->asInteger(), 7);
    grab("purout-new.png");
}

// Saving without supplier or warehouse is refused with the field named; no request is sent.
TEST_F(PurOutWindowTest, ASupplierIsRequired) {
    TfrmPurOut& w = open("TfrmPurOut", "I");
    typeLine("A001", 1);
    w.aSave->trigger();
    EXPECT_TRUE(methods.saves.empty());
    EXPECT_EQ(messages.shown, QStringList{"'供应商编号'未录入, 请继续录入!"});
}

// A refund into prepayment has no payment method or account: choosing it clears them and
// switches their controls off, and a stored return of that type opens the same way.
TEST_F(PurOutWindowTest, ARefundIntoPrepaymentHasNoPaymentMethodOrAccount) {
    TfrmPurOut& w = open("TfrmPurOut", "I");
    header.fieldByName("ZHID").setValue(Value(2));
    w.DBComboBox2->activated(1);
    EXPECT_EQ(header.fieldByName("THLX").asInteger(), 2);
    EXPECT_EQ(header.fieldByName("SFKFSID").asInteger(), 0);
    EXPECT_EQ(header.fieldByName("ZHID").asInteger(), 0);
    EXPECT_FALSE(refundEnabled(w));
    w.DBComboBox2->activated(0);
    EXPECT_TRUE(refundEnabled(w));
}

TEST_F(PurOutWindowTest, AStoredRefundIntoPrepaymentOpensWithoutPaymentControls) {
    storeReturn(31, 2);
    TfrmPurOut& stored = open("TfrmPurOut", "M");
    EXPECT_EQ(stored.DBComboBox2->currentText(), "退款转入预付款");
    EXPECT_FALSE(refundEnabled(stored));
    EXPECT_EQ(header.fieldByName("SFKFSID").asInteger(), 0);
    grab("purout-prepayment.png");
}

// "引用收货单" needs the supplier first; with one it offers that supplier's receipts of the last
// 30 days, and a receipt of another supplier makes the return that supplier's.
TEST_F(PurOutWindowTest, TakingOverAReceiptNeedsTheSupplierAndFollowsTheReceipt) {
    qz::testing::MessageRequestCapture requests;
    TfrmPurOut& w = open("TfrmPurOut", "I");
    QString askedName;
    QDate askedFrom, askedTo;
    w.OpenReceiptPicker = [&](ClientDataSet&, const QString& name, const QDate& from, const QDate& to) {
        askedName = name;
        askedFrom = from;
        askedTo = to;
        return QStringLiteral("G9");
    };
    w.aShd->trigger();
    ASSERT_EQ(requests.shown.size(), 1u);
    EXPECT_EQ(requests.shown[0].text, "请先录入供应商资料。");
    EXPECT_EQ(requests.shown[0].caption, "提醒你");
    EXPECT_TRUE(askedName.isEmpty()) << "no picker without a supplier";

    header.fieldByName("aGYSBH").setAsString("G7");
    w.aShd->trigger();
    EXPECT_EQ(askedName, "华东五金");
    EXPECT_EQ(askedTo, QDate(2026, 12, 5));
    EXPECT_EQ(askedFrom, QDate(2026, 11, 5));
    EXPECT_EQ(header.fieldByName("aGYSBH").asString(), "G9");
    EXPECT_EQ(header.fieldByName("GYSID").asInteger(), 9);
    EXPECT_EQ(header.fieldByName("aGYSMC").asString(), "南方建材");
    EXPECT_EQ(w.aShd->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(w.pmnInsert1->shortcut().isEmpty()) << "Ctrl+Z would be ambiguous";
}

// A supplier code that names no supplier leaves no stale supplier behind and opens the picker;
// the picked supplier fills code, ID and name.
TEST_F(PurOutWindowTest, AnUnknownSupplierCodeOpensThePicker) {
    TfrmPurOut& w = open("TfrmPurOut", "I");
    typeInto(w.DBEdit2, "G7");
    w.DBEdit2Exit();
    ASSERT_EQ(header.fieldByName("GYSID").asInteger(), 7);
    pickResult = PickResult{QStringLiteral("9"), QStringLiteral("南方建材")};
    typeInto(w.DBEdit2, "NOPE");
    w.DBEdit2Exit();
    EXPECT_EQ(picked, QStringList{"TfrmGysHelp"});
    EXPECT_EQ(header.fieldByName("GYSID").asInteger(), 9);
    EXPECT_EQ(header.fieldByName("aGYSBH").asString(), "G9");
    EXPECT_EQ(w.DBEdit7->text(), "南方建材");
}

// The list filters by the status tab and the whole last day like every document list, and lists
// a return whatever became of its supplier or warehouse.
TEST(PurOutList, TheListTakesTheStatusAndTheWholeLastDay) {
    const QString where = DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31), DocumentStatusWhere(1, 1), 1);
    const QString sql = PurchaseReturnListSql(where);
    EXPECT_TRUE(sql.contains(" where 1=1  and IIf(Z.RQ >=#2026-12-01# and Z.RQ <#2027-01-01#, 1, 0) = 1 and uFlag < 1 order by Z.DJBH"));
    EXPECT_TRUE(sql.contains("switch(Z.THLX=1,'供应商退现款',Z.THLX=2,'退款转入预付款') as aTHLX"));
    EXPECT_FALSE(sql.contains("inner join"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmPurOutWork"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmPurOut"));
}

}  // namespace
}  // namespace qz::client::testing

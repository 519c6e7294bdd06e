// The money documents against a server in process, through the data module: a credit receipt
// saved in the purchase receipt window is open in a new purchase payment, whose save settles it on
// the server; the sales receipt's due dates and stored amounts come back through the translator;
// both cash lists delete whole documents; the deposit view reads one transfer.
#include <QApplication>
#include <QDate>

#include "DocumentWindowServerFixture.h"
#include "client/business/documents/Cgfk.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/CashList.h"
#include "client/business/documents/Fykzzb.h"
#include "client/business/documents/Qtsrzb.h"
#include "client/business/documents/SettlementBill.h"
#include "client/business/documents/YhckqkCk.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

#include <QCheckBox>
#include <QLabel>

namespace qz::client::testing {
namespace {

class MoneyServerTest : public DocumentWindowServer {};

// The receipt window marks a new receipt as credit; the payment finds it open, pays 30 of it,
// and the server settles the receipt in the payment's save; the next payment sees 70 open.
TEST_F(MoneyServerTest, ACreditReceiptSavedInTheReceiptWindowIsPaidByThePayment) {
    // As the receipt list opens it before its window.
    ASSERT_TRUE(OpenSQL(ds("Cgshzb"), PurchaseReceiptListSql(QStringLiteral(" and 1=0")))) << lastSqlError().toStdString();
    TfrmPurIn& receipt = window<TfrmPurIn>("TfrmPurIn", "I");
    DocumentModel& r = *receipt.model();
    ClientDataSet& rh = r.header();
    rh.fieldByName("GYSID").setValue(Value(7));
    rh.fieldByName("aGYSMC").setAsString(QStringLiteral("华东五金"));
    rh.fieldByName("YWY").setAsString(QStringLiteral("张三"));
    r.lines().first();
    r.goodsCodeEntered(QStringLiteral("001"));
    r.setLineText(QStringLiteral("SL"), QStringLiteral("10"));
    r.setLineText(QStringLiteral("DJ"), QStringLiteral("10"));
    ASSERT_TRUE(r.save()) << messages.shown.join(u'|').toStdString();
    const std::string receiptId = std::to_string(r.headerId());
    EXPECT_EQ(value("select CGLX from CGSHZB where ID=" + receiptId).asInteger(), 2) << "the receipt is not payable";
    EXPECT_DOUBLE_EQ(value("select JE from CGSHZB where ID=" + receiptId).asFloat(), 100);

    TfrmCgfk& pay = window<TfrmCgfk>("TfrmCgfk", "I");
    DocumentModel& p = *pay.model();
    p.header().fieldByName("aGYSBH").setAsString(QStringLiteral("G7"));
    ASSERT_EQ(p.lines().recordCount(), 1) << "the saved credit receipt is not open in the payment";
    EXPECT_EQ(p.lines().fieldByName("aDDBH").asString(), r.billNumber());
    EXPECT_DOUBLE_EQ(p.lines().fieldByName("aMFJE").asFloat(), 100);
    p.header().fieldByName("JE").setValue(Value(30.0));
    pay.aZdfk->trigger();
    pay.aSave->trigger();
    ASSERT_FALSE(p.modified()) << messages.shown.join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(value("select YFJE from CGSHZB where ID=" + receiptId).asFloat(), 30) << "the receipt was not settled";
    const std::string paymentId = std::to_string(p.headerId());
    EXPECT_DOUBLE_EQ(value("select FKJE from CGFKZB where ID=" + paymentId).asFloat(), 30);
    // The stored lines read back through the payment's own statement.
    EXPECT_DOUBLE_EQ(p.lines().fieldByName("aYFJE").asFloat(), 0);
    EXPECT_DOUBLE_EQ(p.lines().fieldByName("aMFJE").asFloat(), 100);

    const auto open = MakeDataSettlementSource()->Items(PurchasePaymentKind(), 0, 7);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_DOUBLE_EQ(open[0].total - open[0].settled, 70);
}

// A delivery of 2024-03-01 with a term of 30 days is due 2024-03-31, read from the open
// deliveries, from a stored receipt's lines and by the receipt's line statement alike.
TEST_F(MoneyServerTest, TheSalesReceiptShowsTheSameDueDateFromEveryPath) {
    run("insert into XSKDZB(ID,DJBH,RQ,KHID,XSLX,CKID,SKQX,JE,YSJE) values (3001,'XS1','2024-03-01',9,2,1,30,100,40)");
    run("insert into XSKDZB(ID,DJBH,RQ,KHID,XSLX,CKID,SKQX,JE,YSJE) values (3002,'XS2','2024-03-02',9,1,1,0,50,0)");
    run("insert into XSSKZB(ID,DJBH,RQ,KHID,FKLX,JE,YFJE) values (77,'XK1','2024-03-05',9,1,40,40)");
    run("insert into XSSK(RECID,ZBID,HH,DDID,JE) values ('77_1',77,1,3001,40)");
    const auto source = MakeDataSettlementSource();
    const auto open = source->Items(SalesReceiptKind(), 0, 9);
    ASSERT_EQ(open.size(), 1u) << "a cash delivery is offered for settling";
    EXPECT_EQ(open[0].date, QDate(2024, 3, 31));
    const auto stored = source->Items(SalesReceiptKind(), 77, 9);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].date, QDate(2024, 3, 31));
    EXPECT_DOUBLE_EQ(stored[0].applied, 40);
    ScratchLease lease = LeaseFreeDataSet();
    ASSERT_TRUE(OpenSQL(*lease, SalesReceiptKind().config.lineSelect.arg(77))) << lastSqlError().toStdString();
    EXPECT_EQ(lease->fieldByName("aSKQX").asDateTime().date(), QDate(2024, 3, 31));
    EXPECT_DOUBLE_EQ(lease->fieldByName("aYSJE").asFloat(), 0);
    EXPECT_DOUBLE_EQ(lease->fieldByName("aMSJE").asFloat(), 100);
    EXPECT_DOUBLE_EQ(source->Balance(SalesReceiptKind(), 9, 0), 0);
}

// Either list deletes an unaudited document with its lines in one server call.
TEST_F(MoneyServerTest, EitherCashListDeletesAWholeDocument) {
    struct Case {
        const char* key;
        const char* header;
        const char* line;
    };
    for (const Case& c : {Case{"TfrmArapFykzWork", "FYKZZB", "FYKZ"}, Case{"TfrmArapQtsrWork", "QTSRZB", "QTSR"}}) {
        SCOPED_TRACE(c.key);
        const std::string h(c.header), l(c.line);
        run("insert into " + h + "(ID,DJBH,RQ,SFKFSID,ZHID,JE,uFlag) values (2026120001,'X1','2026-12-05',1,1,5,0)");
        run("insert into " + l + "(RECID,ZBID,HH,SRZCLBID,JE) values ('2026120001_1',2026120001,1,1,5)");
        auto& list = window<TfrmCashBillList>(c.key, "M");
        list.CheckBox1->setChecked(false);
        list.OpenDataSet();
        ASSERT_EQ(list.FDataSet->recordCount(), 1);
        list.aDelExecute();
        EXPECT_EQ(value("select count(*) from " + h).asInteger(), 0) << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(value("select count(*) from " + l).asInteger(), 0);
    }
}

TEST_F(MoneyServerTest, TheDepositViewReadsOneTransferWithItsAccounts) {
    run("insert into YHCKQK(ID,RQ,JSR,ZCZHID,ZRZHID,PH,JE,BZ) values (12,'2026-12-05','王五',1,2,'P01',1234.5,'存现')");
    TfrmYhckqkCk w;
    w.FDepositID = 12;
    w.RunCreate();
    w.show();
    QApplication::processEvents();
    const QStringList shown{w.Label1->text(), w.Label2->text(), w.Label3->text(), w.Label4->text(),
                            w.Label5->text(), w.Label6->text(), w.Label7->text()};
    EXPECT_EQ(shown, (QStringList{"2026-12-05", "王五", "现金柜", "工行", "P01", "1,234.50", "存现"}));
    TfrmYhckqkCk none;
    none.FDepositID = 13;
    none.RunCreate();
    none.show();
    QApplication::processEvents();
    EXPECT_EQ(none.Label6->text(), "");
}

}  // namespace
}  // namespace qz::client::testing

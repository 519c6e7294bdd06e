// The sales documents' list and line statements run on a server in process against the account
// set's schema: each is translated, names real columns and brings the texts the windows show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "client/business/documents/DocumentRules.h"
#include "client/business/documents/SalesDocuments.h"
#include "client/business/documents/Xsdd.h"
#include "client/business/documents/Xsddzb.h"
#include "client/business/documents/Xskd.h"
#include "client/business/documents/Xskdzb.h"
#include "client/business/documents/Xsth.h"
#include "client/business/documents/Xsthzb.h"
#include "client/dataset/ClientDataSet.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/ComDczb.h"
#include <QCheckBox>
#include <QDateEdit>
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"
#include "server/ServerFixture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

// Runs the sales statements on a server in process, through a logged-in connection.
class SalesSqlServerTest : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        ASSERT_TRUE(qz::testing::ensureApplication());
        conn_ = login();
        for (const char* s : {
                 "delete from HP", "delete from KH", "delete from CK", "delete from SFKFS", "delete from ZH",
                 "insert into HP(ID,BH,PM,DW,GG) values (1,'A001','螺丝','个','M6')",
                 "insert into KH(ID,BH,MC,PriceLevel) values (9,'K9','华南商贸','会员价')",
                 "insert into CK(ID,MC) values (3,'成品仓')",
                 "insert into SFKFS(ID,MC,ZHID) values (2,'转账',2)",
                 "insert into ZH(ID,MC) values (2,'工商银行')",
                 "insert into XSDDZB(ID,DJBH,RQ,KHID,ZT) values (1,'XD2026120001',#2026-12-31 10:00:00#,9,True)",
                 "insert into XSDD(RECID,ZBID,HH,HPID,SL,DJ,refSL,DJBH) values ('r1',1,1,1,5,3,2.5,'XD2026120001')",
                 "insert into XSDD(RECID,ZBID,HH,HPID,SL,DJ,DJBH) values ('r2',1,2,1,4,3,'XD2026120001')",
                 "insert into XSKDZB(ID,DJBH,RQ,KHID,CKID,XSLX,FPLX,SFKFSID,ZHID) values "
                 "(2,'XS2026120002',#2026-12-31#,9,3,2,3,2,2)",
                 "insert into XSKD(RECID,ZBID,HH,HPID,SL,DJ,SRCNO,SRCSEQ) values ('r3',2,1,1,2.5,3,'XD2026120001',1)",
                 "insert into XSTHZB(ID,DJBH,RQ,KHID,CKID,THLX) values (3,'XT2026120003',#2026-12-31#,9,3,2)",
                 "insert into XSTH(RECID,ZBID,HH,HPID,SL,DJ) values ('r4',3,1,1,1,3)",
             })
            exec(*conn_, s);
    }
    void TearDown() override {
        // The connection is released before the server is taken down.
        conn_.reset();
        ServerFixture::TearDown();
    }

    // The rows of the statement; fails the test naming the statement when the server refused it.
    ClientDataSet& rows(const QString& sql) {
        // Each call replaces the previous dataset, so a reference that an earlier rows() call
        // returned must not be used after the next one.
        ds_ = std::make_unique<ClientDataSet>(QStringLiteral("Tmp"));
        ds_->setConnection(conn_.get());
        ds_->providerName = QStringLiteral("pTmp");
        ds_->commandText = sql;
        try {
            ds_->open();
        } catch (const std::exception& e) {
            // A refused statement records a failure but still returns the unopened dataset, so the
            // test goes on.
            ADD_FAILURE() << sql.toStdString() << "\n" << e.what();
        }
        return *ds_;
    }
    // Reads the current row of the dataset from the last rows() call.
    QString text(const char* field) { return ds_->fieldByName(QLatin1String(field)).asString(); }
    double number(const char* field) { return ds_->fieldByName(QLatin1String(field)).asFloat(); }

    std::unique_ptr<wire::RemoteConnection> conn_;
    std::unique_ptr<ClientDataSet> ds_;
};

// Covers 1 to 31 December, with the last day taken in whole through an exclusive bound on the next
// day.
const QString kDecember = DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31), {}, 1);

TEST_F(SalesSqlServerTest, TheListsShowTheirTextsAndTheDocumentsOfTheLastDay) {
    // The order dated 31 December at 10:00 falls before 1 January, so it is counted.
    ClientDataSet& orders = rows(SalesOrderListSql(kDecember));
    ASSERT_EQ(orders.recordCount(), 1) << "an order of the last day at 10:00 is in the month";
    EXPECT_EQ(text("aZT"), "是");
    EXPECT_EQ(text("aKHMC"), "华南商贸");
    EXPECT_EQ(text("PriceLevel"), "会员价");

    ClientDataSet& deliveries = rows(SalesDeliveryListSql(kDecember));
    ASSERT_EQ(deliveries.recordCount(), 1);
    // Stored codes become display texts: XSLX 2 becomes 挂帐 and FPLX 3 becomes 增值税发票.
    EXPECT_EQ(text("aXSLX"), "挂帐");
    EXPECT_EQ(text("aFPLX"), "增值税发票");
    EXPECT_EQ(text("aCKMC"), "成品仓");
    EXPECT_EQ(text("aSFKFSMC"), "转账");
    EXPECT_EQ(text("aZHMC"), "工商银行");
    EXPECT_EQ(text("PriceLevel"), "会员价");

    ClientDataSet& returns = rows(SalesReturnListSql(kDecember));
    ASSERT_EQ(returns.recordCount(), 1);
    // THLX 2 shows as 退款转入客户预收款.
    EXPECT_EQ(text("aTHLX"), "退款转入客户预收款");
    EXPECT_EQ(text("aKHBH"), "K9");
}

TEST_F(SalesSqlServerTest, TheLinesOfEachDocumentAndTheOrdersDeliveredQuantities) {
    // The header ID fills the placeholder in the line statement.
    ClientDataSet& order = rows(SalesOrderConfig().lineSelect.arg(1));
    ASSERT_EQ(order.recordCount(), 2);
    EXPECT_EQ(text("aBH"), "A001");
    // Line r1 has SL 5 and refSL 2.5, so 2.5 is delivered and 5 − 2.5 = 2.5 remains. Line r2 has
    // nothing delivered and keeps all 4.
    EXPECT_DOUBLE_EQ(number("aYTSL"), 2.5) << "a fractional delivered quantity is kept";
    EXPECT_DOUBLE_EQ(number("aMTSL"), 2.5);
    order.next();
    EXPECT_DOUBLE_EQ(number("aYTSL"), 0) << "a line nothing was delivered of";
    EXPECT_DOUBLE_EQ(number("aMTSL"), 4);

    ClientDataSet& delivery = rows(SalesDeliveryConfig().lineSelect.arg(2));
    ASSERT_EQ(delivery.recordCount(), 1);
    EXPECT_EQ(text("aPM"), "螺丝");
    ClientDataSet& ret = rows(SalesReturnConfig().lineSelect.arg(3));
    ASSERT_EQ(ret.recordCount(), 1);
    EXPECT_EQ(text("aDW"), "个");

    // Delivery XS2026120002 names the order as its source, so it appears in the order's delivery
    // history with 2.5.
    ClientDataSet& history = rows(OrderDeliveriesSql(QStringLiteral("XD2026120001")));
    ASSERT_EQ(history.recordCount(), 1);
    EXPECT_EQ(text("DJBH"), "XS2026120002");
    EXPECT_DOUBLE_EQ(number("SL"), 2.5);
    // This only checks that the server accepts the receipts statement for delivery 2.
    rows(DeliveryReceiptsSql(2));
}

// Each list window opens its documents of the month from the server and shows them.
TEST_F(SalesSqlServerTest, TheListWindowsShowTheirDocuments) {
    // Each list window is paired with its dataset, provider, caption and screenshot file.
    const struct {
        const char* formKey;
        const char* dataSet;
        const char* provider;
        const char* caption;
        const char* png;
    } lists[] = {{"TfrmXsddzb", "Xsddzb", "pXsddzb", "销售订单总表", "/tmp/sales-order-list.png"},
                 {"TfrmSalOuntWork", "Xskdzb", "pXskdzb", "销售出库单总表", "/tmp/sales-delivery-list.png"},
                 {"TfrmSalInWork", "Xsthzb", "pXsthzb", "销售退货单时序薄", "/tmp/sales-return-list.png"}};
    // The environment is saved once and restored after the loop, because each pass points the
    // dataSet hook at its own local dataset.
    const DocumentEnvironment saved = documentEnvironment();
    for (const auto& l : lists) {
        ClientDataSet headers{QLatin1String(l.dataSet)};
        headers.setConnection(conn_.get());
        headers.providerName = QLatin1String(l.provider);
        // Captures the per-pass dataset by reference. The window is deleted within the same pass,
        // before that dataset is destroyed.
        documentEnvironment().dataSet = [&](const QString& name) { return name == QLatin1String(l.dataSet) ? &headers : nullptr; };
        QPointer<QWidget> w = WindowRegistry::global().create(QLatin1String(l.formKey));
        auto* list = qobject_cast<TfrmComDcrq*>(w.data());
        ASSERT_TRUE(list) << l.formKey;
        list->RunCreate();
        list->show();
        QApplication::processEvents();
        // The filter check and the December dates are set before OpenDataSet, which reads them.
        list->CheckBox1->setChecked(true);
        list->dtpRqa->setDate(QDate(2026, 12, 1));
        list->dtpRqb->setDate(QDate(2026, 12, 31));
        list->OpenDataSet();
        EXPECT_EQ(list->Caption(), QString::fromUtf8(l.caption));
        EXPECT_EQ(headers.recordCount(), 1) << l.formKey;
        // The grid shows the single December document from the server, as the dataset does.
        EXPECT_EQ(list->DBGrid1->model()->rowCount(), 1) << l.formKey;
        list->resize(900, 400);
        QApplication::processEvents();
        EXPECT_TRUE(list->grab().save(QLatin1String(l.png)));
        list->Close();
        // The window is deleted and deferred deletes are flushed before the next pass builds a new
        // dataset.
        delete w.data();
        qz::testing::flushDeletes();
    }
    documentEnvironment() = saved;
}

}  // namespace
}  // namespace qz::client

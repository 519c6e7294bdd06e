// Documents whose IDs lie beyond 32 bits (the month's 100,000th receipt and payment), through the
// client's data layer against a server in process, on SQLite and on PostgreSQL (where the ID
// columns are 64-bit integers): the window holds the ID the server drew, saves the document again
// and audits it by that ID, a payment settles it by it, and the list reads it back.
#include <QApplication>
#include <QDate>

#include <cctype>
#include <cstdint>
#include <limits>

#include "DocumentWindowServerFixture.h"
#include "client/business/documents/Cgfk.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/SettlementBill.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace qz::client::testing {
namespace {

class LargeDocumentIdServerTest : public DocumentWindowServer, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            serverIni_ = qz::testing::pgServerIni(qz::testing::newPgAccountSetForTest("qz_bigid_"));
            databaseType_ = 1;
        }
        DocumentWindowServer::SetUp();
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// Caught: an ID cut to 32 bits anywhere between the server's reply, the window's datasets, the
// change log of the next save, the audit call and the payment's line would save or settle another
// document, or none ("单据不存在").
TEST_P(LargeDocumentIdServerTest, AReceiptAndItsPaymentPastTheMonthsHundredThousandthKeepTheirIds) {
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    run("insert into MaxBillNo(TableName,MaxNo) values ('CS" + month.toStdString() + "',100000)");
    run("insert into MaxBillNo(TableName,MaxNo) values ('CK" + month.toStdString() + "',100001)");
    const std::int64_t expected = month.toLongLong() * 1000000 + 100000;
    ASSERT_GT(expected, std::int64_t(std::numeric_limits<std::int32_t>::max()));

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
    EXPECT_EQ(r.billNumber(), QStringLiteral("CS") + month + QStringLiteral("100000"));
    EXPECT_EQ(r.headerId(), expected);
    EXPECT_EQ(rh.fieldByName("ID").asInteger(), expected);
    r.lines().first();
    EXPECT_EQ(r.lines().fieldByName("ZBID").asInteger(), expected);
    const std::string id = std::to_string(expected);

    // Saved again by the ID the window holds, then audited by it.
    rh.edit();
    rh.fieldByName("BZ").setAsString(QStringLiteral("改"));
    rh.post();
    ASSERT_TRUE(r.save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(value("select BZ from CGSHZB where ID=" + id).asText(), "改");
    ASSERT_TRUE(r.audit()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(value("select uFlag from CGSHZB where ID=" + id).asInteger(), 1);
    EXPECT_EQ(value("select count(*) from Inv_ItemList where DJBH='CS" + month.toStdString() + "100000'").asInteger(), 1);

    // A payment settles it: its line names the receipt by the full ID.
    TfrmCgfk& pay = window<TfrmCgfk>("TfrmCgfk", "I");
    DocumentModel& p = *pay.model();
    p.header().fieldByName("aGYSBH").setAsString(QStringLiteral("G7"));
    ASSERT_EQ(p.lines().recordCount(), 1) << "the receipt is not open in the payment";
    EXPECT_EQ(p.lines().fieldByName("DDID").asInteger(), expected);
    p.header().fieldByName("JE").setValue(Value(30.0));
    pay.aZdfk->trigger();
    pay.aSave->trigger();
    ASSERT_FALSE(p.modified()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(p.headerId(), expected + 1) << "the payment's own ID, of its own counter";
    EXPECT_DOUBLE_EQ(value("select YFJE from CGSHZB where ID=" + id).asFloat(), 30);
    EXPECT_EQ(value("select DDID from CGFK where ZBID=" + std::to_string(expected + 1)).asInteger(), expected);
    const auto stored = MakeDataSettlementSource()->Items(PurchasePaymentKind(), p.headerId(), 7);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, expected);

    // The list reads the receipt back by its ID.
    ASSERT_TRUE(OpenSQL(ds("Cgshzb"), PurchaseReceiptListSql(QStringLiteral(" and Z.ID=") + QString::number(expected))));
    ASSERT_EQ(ds("Cgshzb").recordCount(), 1);
    EXPECT_EQ(ds("Cgshzb").fieldByName("ID").asInteger(), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, LargeDocumentIdServerTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::client::testing

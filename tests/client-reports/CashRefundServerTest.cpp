// Returns refunded in cash, entered in their own windows against a server in process on SQLite and
// on PostgreSQL, saved and audited: the cash book (现金银行总帐, 现金银行明细帐) shows the money the
// supplier paid back and the money paid back to the customer, through the returns' account.
#include <QDate>

#include <functional>

#include "client-documents/DocumentWindowServerFixture.h"
#include "client/business/documents/Cgth.h"
#include "client/business/documents/Cgthzb.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/Xsth.h"
#include "client/business/documents/Xsthzb.h"
#include "client/business/reports/CashReportSql.h"
#include "client/business/reports/ReportSql.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "support/PostgresAccountSet.h"

namespace qz::client::testing {
namespace {

class CashRefundServerTest : public DocumentWindowServer, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            serverIni_ = qz::testing::pgServerIni(qz::testing::newPgAccountSetForTest("qz_refund_"));
            databaseType_ = 1;
        }
        DocumentWindowServer::SetUp();
        run("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
            "(#2000-01-01#,'CS',1,'CS1',1,1,100,150,150,15000,1)");
    }

    // A return of the goods into or out of the cash account (ZH 1), refunded in cash (the type a
    // new return starts with), saved and audited; its number.
    template <class W>
    QString cashReturn(const char* key, const char* listDataSet, const QString& listSql,
                       const std::function<void(ClientDataSet&)>& party, double quantity, double price) {
        EXPECT_TRUE(OpenSQL(ds(listDataSet), listSql)) << lastSqlError().toStdString();
        W& w = window<W>(key, "I");
        DocumentModel& m = *w.model();
        ClientDataSet& h = m.header();
        if (h.state() == DataSetState::Browse) h.edit();
        party(h);
        h.fieldByName("CKID").setValue(Value(1));
        h.fieldByName("SFKFSID").setValue(Value(1));
        h.fieldByName("ZHID").setValue(Value(1));
        EXPECT_EQ(h.fieldByName("THLX").asInteger(), 1) << "a new return refunds in cash";
        m.lines().first();
        m.goodsCodeEntered(QStringLiteral("001"));
        m.setLineText(QStringLiteral("SL"), QString::number(quantity));
        m.setLineText(QStringLiteral("DJ"), QString::number(price));
        EXPECT_TRUE(m.save()) << messages.shown.join(u'|').toStdString();
        EXPECT_TRUE(m.audit()) << messages.shown.join(u'|').toStdString();
        return m.billNumber();
    }

    ReportSqlEnv env() const {
        ReportSqlEnv e;
        e.dbType = databaseType_;
        return e;
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// Caught: the cash book counted a return only by its cash column (XFJE, XSJE), which no return
// window fills, so a 供应商退现款 of 450.00 and a 退现款给客户 of 180.00 moved no money at all.
TEST_P(CashRefundServerTest, ACashRefundMovesItsAmountThroughItsAccount) {
    const QString purchase = cashReturn<TfrmPurOut>(
        "TfrmPurOut", "Cgthzb", PurchaseReturnListSql(QStringLiteral(" and 1=0")),
        [](ClientDataSet& h) {
            h.fieldByName("GYSID").setValue(Value(7));
            h.fieldByName("aGYSBH").setAsString(QStringLiteral("G7"));
            h.fieldByName("aGYSMC").setAsString(QStringLiteral("华东五金"));
        },
        3, 150);
    const QString sale = cashReturn<TfrmSalIn>(
        "TfrmSalIn", "Xsthzb", SalesReturnListSql(QStringLiteral(" and 1=0")),
        [](ClientDataSet& h) {
            h.fieldByName("KHID").setValue(Value(9));
            h.fieldByName("aKHBH").setAsString(QStringLiteral("K9"));
            h.fieldByName("aKHMC").setAsString(QStringLiteral("客户九"));
        },
        2, 90);
    ASSERT_FALSE(purchase.isEmpty());
    ASSERT_FALSE(sale.isEmpty());

    const QDate today = QDate::currentDate(), start(today.year(), today.month(), 1);
    ClientDataSet& tmp = ds("Tmp");
    // 现金银行明细帐: one row of each return on the cash account, net of its direction.
    ASSERT_TRUE(OpenSQL(tmp, BuildCashLedgerSQL(env(), start, today, {}))) << lastSqlError().toStdString();
    double in = 0;
    QStringList numbers;
    for (tmp.first(); !tmp.eof(); tmp.next()) {
        if (tmp.fieldByName("ZHID").asInteger() != 1) continue;
        numbers << tmp.fieldByName("DH").asString();
        in += tmp.fieldByName("JEA").asFloat() - tmp.fieldByName("JEB").asFloat();
    }
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{purchase, sale}));
    EXPECT_DOUBLE_EQ(in, 450 - 180);
    // 现金银行总帐: the cash account closes 270.00 up.
    ASSERT_TRUE(OpenSQL(tmp, BuildCashTotalsSQL(env(), start, today, {}))) << lastSqlError().toStdString();
    bool found = false;
    for (tmp.first(); !tmp.eof(); tmp.next())
        if (tmp.fieldByName("ID").asInteger() == 1) {
            found = true;
            EXPECT_DOUBLE_EQ(tmp.fieldByName("JED").asFloat(), 270);
        }
    EXPECT_TRUE(found) << "the cash account shows in 现金银行总帐";
    tmp.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, CashRefundServerTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::client::testing

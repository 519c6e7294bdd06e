// The recomputation against a server in process: what it writes, that a second run writes
// nothing, and that a failing statement writes nothing at all.
#include <gtest/gtest.h>

#include <QLocale>

#include <sqlite3.h>

#include <cmath>

#include "client-core/DmServerFixture.h"
#include "client/core/CostRecompute.h"
#include "client/dataset/ClientDataSet.h"
#include "client/core/SqlFloat.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using testing::DmServer;

// sqlFloat writes up to 15 significant digits with a point, even under a German default locale. It
// drops trailing zeros and writes NaN as 0.
TEST(SqlFloat, WritesFifteenDigitsWithAPointWhateverTheLocale) {
    // The previous default is kept and restored at the end so later tests format as before.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(sqlFloat(1234.5678901234567), "1234.56789012346");
    EXPECT_EQ(sqlFloat(5.33), "5.33");
    EXPECT_EQ(sqlFloat(79.95), "79.95") << "15 digits hide the binary remainder of 15 x 5.33";
    EXPECT_EQ(sqlFloat(-0.5), "-0.5");
    EXPECT_EQ(sqlFloat(std::nan("")), "0");
    QLocale::setDefault(previous);
}

// --- Against the server --------------------------------------------------------------------

class CostRecomputeServer : public DmServer {
protected:
    void SetUp() override {
        ensureApplication();
        DmServer::SetUp();
        // Goods 1 and 3 sit on requisition LL1 (15 and 4), goods 1 also on LL2 at 2 x 2.5, and
        // goods 2 is sold on XS1. The ledger rows for LL1 carry zero price, cost and amount.
        const char* statements[] = {
            "insert into HP(ID,BH,PM,JJ,HPHSFSID) values (1,'001','甲',5,2)",
            "insert into HP(ID,BH,PM,JJ,HPHSFSID) values (2,'002','乙',8.5,1)",
            "insert into HP(ID,BH,PM,JJ,HPHSFSID) values (3,'003','丙',null,2)",
            "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values (#2024-01-05#,'CS',1,'CS1',1,1,10,5,5,50,1)",
            "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values (#2024-01-06#,'CS',1,'CS2',1,1,10,6,6,60,1)",
            "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values (#2024-01-07#,'LL',-1,'LL1',1,1,15,0,0,0,1)",
            "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values (#2024-01-07#,'LL',-1,'LL1',3,2,4,0,0,0,1)",
            "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values (#2024-01-05#,'CS',1,'CS1',2,2,10,4,4,40,1)",
            "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values (#2024-01-08#,'XS',-1,'XS1',2,1,2,9,0,18,1)",
            "insert into LLZB(ID,DJBH,RQ,CKID,JE) values (1,'LL1',#2024-01-07#,1,0)",
            "insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values ('1_1',1,1,1,15,0)",
            "insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values ('1_2',1,2,3,4,0)",
            "insert into LLZB(ID,DJBH,RQ,CKID,JE) values (2,'LL2',#2024-01-09#,1,0)",
            "insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values ('2_1',2,1,1,2,2.5)",
            "insert into XSKDZB(ID,DJBH,RQ) values (1,'XS1',#2024-01-08#)",
            "insert into XSKD(RECID,ZBID,HH,HPID,SL,DJ,CBDJ) values ('1_1',1,1,2,2,9,0)",
        };
        for (const char* s : statements) exec(data_->cn, s);
    }

    double value(const std::string& sql) {
        const auto p = open(data_->cn, "pTmp", sql);
        // First column of the first row as a number, or -1 when no row comes back, so a missing
        // row stands out in written() instead of reading as 0.
        return p.rows.empty() ? -1 : p.rows[0][0].asFloat();
    }

    // Every cost and amount the recomputation may write, as one text.
    std::string written() {
        // Collects, in a fixed order and each followed by a space: LL1's typed price; its ledger
        // price, cost and amount; the two requisition totals; the sales cost in the ledger; and
        // the sales cost on the line.
        std::string out;
        for (const char* sql : {"select DJ from LL where RECID='1_1'", "select DJ from Inv_ItemList where DJBH='LL1' and HH=1",
                                "select CBDJ from Inv_ItemList where DJBH='LL1' and HH=1",
                                "select JE from Inv_ItemList where DJBH='LL1' and HH=1", "select JE from LLZB where ID=1",
                                "select JE from LLZB where ID=2", "select CBDJ from Inv_ItemList where DJBH='XS1'",
                                "select CBDJ from XSKD where RECID='1_1'"})
            out += sqlFloat(value(sql)).toStdString() + " ";
        return out;
    }

    // Opens the database file directly and adds a trigger that aborts any update of the LLZB row
    // with this ID, so a recomputation fails at that row.
    void failUpdatesOfRequisition(int id) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((root_ / "data" / "001" / "QzData.mdb").c_str(), &raw), SQLITE_OK);
        const std::string trigger = "CREATE TRIGGER fail_total BEFORE UPDATE ON LLZB WHEN OLD.ID = " + std::to_string(id) +
                                    " BEGIN SELECT RAISE(ABORT, '注入的故障'); END";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, trigger.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // sqlite3_free accepts null, so it is called whether or not an error text was set.
        sqlite3_free(error);
        sqlite3_close(raw);
    }
};

// 计算成本价格 rewrote the typed prices and totals of past requisitions and sales costs, audited
// ones included (a typed 99 became 2): it rewrites each requisition's amount from its lines only.
TEST_F(CostRecomputeServer, RewritesOnlyTheRequisitionTotalsFromTheirLines) {
    // The typed price becomes 99 and requisition 1 gets uFlag 1; neither may be changed by the
    // run.
    exec(data_->cn, "update LL set DJ=99 where RECID='1_1'");
    exec(data_->cn, "update LLZB set uFlag=1 where ID=1");
    const std::string before = written();
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), data_->cn);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(RecomputeMessage(r), "重新计算成本成功！");
    // Two totals change: requisition 1 from 0 to 1485 and requisition 2 from 0 to 5.
    EXPECT_EQ(r.changed, 2);
    // Typed prices, ledger rows and sales costs stay; the totals are 15 x 99 + 4 x 0 and 2 x 2.5.
    EXPECT_EQ(written(), "99 0 0 0 1485 5 0 0 ");
    // The first four values were already "99 0 0 0" before the run, so only the totals moved.
    EXPECT_EQ(before.substr(0, 8), "99 0 0 0");

    // A second run finds every total already equal to its lines and writes none.
    const RecomputeResult again = RecomputeCosts(ds("Tmp"), data_->cn);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.changed, 0) << "totals that did not change are not written again";
}

TEST_F(CostRecomputeServer, AFailingStatementWritesNothingAndIsReported) {
    // Requisition 1 is updated without error, so an unchanged written() shows its new total was
    // undone along with the failing one.
    failUpdatesOfRequisition(2);  // the last requisition the rewrite reaches
    const std::string before = written();
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), data_->cn);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.indexOf("注入的故障"), -1) << r.error.toStdString();
    EXPECT_EQ(RecomputeMessage(r).indexOf("成功"), -1) << "no success after a failed statement";
    EXPECT_NE(RecomputeMessage(r).indexOf("注入的故障"), -1);
    EXPECT_EQ(written(), before) << "the totals before the failing one are rolled back with it";
}

TEST_F(CostRecomputeServer, AFailedReadSendsNothing) {
    // Dropping LL makes the read of the lines fail; the total staying 0 shows nothing was sent
    // afterwards.
    exec(data_->cn, "drop table LL");
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), data_->cn);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(value("select JE from LLZB where ID=1"), 0);
}

TEST_F(CostRecomputeServer, AUserWithoutTheStockSummaryMayNotRewrite) {
    // A user with an empty group list is given a password so it can log in on a second connection.
    exec(data_->cn, "insert into AppUser(ID,uCode,uName,gID) values (7,'u7','用户','')");
    data_->cn.call("SetPassword", {Value("u7"), Value(""), Value("pw")});
    wire::RemoteConnection other;
    other.setHost("127.0.0.1");
    other.setPort(app_->port());
    other.setServerName("XeuS.datas");
    other.open();
    other.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    // Login returns a positive value on success. The run on this connection must then fail with an
    // error naming 库存总帐 and write nothing.
    ASSERT_GT(other.call("Login", {Value("u7"), Value("pw")}).result.asInteger(), 0);
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), other);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.indexOf("库存总帐"), -1) << r.error.toStdString();
    EXPECT_EQ(value("select JE from LLZB where ID=1"), 0);
}

}  // namespace
}  // namespace qz::client

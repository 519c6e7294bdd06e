// The cost walks over ledger rows (first in, first out and the moving average, with returns, an
// empty layer and a missing price), and the recomputation against a server in process: what it
// writes, that a second run writes nothing, and that a failing statement writes nothing at all.
#include <gtest/gtest.h>

#include <QLocale>

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "client-core/DmServerFixture.h"
#include "client/core/ComFun.h"
#include "client/core/CostRecompute.h"
#include "client/dataset/ClientDataSet.h"
#include "client/core/SqlFloat.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using testing::DmServer;

// --- The first-in-first-out walk ---------------------------------------------------------

struct FifoCase {
    const char* what;
    std::vector<CostLayer> layers;
    double issuedBefore;
    double quantity;
    double expected;
};

const std::vector<CostLayer> kTwoReceipts{{10, 5}, {10, 6}};

TEST(FifoUnitCost, PricesAnIssueOverTheLayersItConsumes) {
    const FifoCase cases[] = {
        {"two layers, nothing issued before: (10x5 + 5x6) / 15", kTwoReceipts, 0, 15, 5.33},
        {"8 issued before leaves 2 of the first layer: (2x5 + 3x6) / 5", kTwoReceipts, 8, 5, 5.60},
        {"the rest of the first layer covers the issue", kTwoReceipts, 8, 2, 5.00},
        {"earlier issues used every layer", kTwoReceipts, 25, 5, 0},
        {"the layers cover 20 of 30: (50 + 60) / 20", kTwoReceipts, 0, 30, 5.50},
        {"exactly the first layer", kTwoReceipts, 0, 10, 5.00},
        {"an empty layer between two is passed over", {{10, 5}, {0, 9}, {10, 6}}, 10, 5, 6.00},
        {"an empty layer inside the issue adds nothing", {{10, 5}, {0, 9}, {10, 6}}, 0, 15, 5.33},
        {"a layer without a price costs 0", {{10, 0}, {10, 6}}, 0, 20, 3.00},
        {"a stock-count loss (negative layer) counts as taken", {{10, 5}, {-2, 5}, {10, 6}}, 10, 4, 6.00},
        {"the layer before a loss still serves the issue", {{10, 5}, {-2, 5}, {10, 6}}, 6, 4, 5.00},
    };
    for (const FifoCase& c : cases) EXPECT_DOUBLE_EQ(FifoUnitCost(c.layers, c.issuedBefore, c.quantity), c.expected) << c.what;
}

TEST(FifoUnitCost, GoodsWithoutLayersCostTheirPurchasePriceUnrounded) {
    EXPECT_DOUBLE_EQ(FifoIssueCost({}, 0, 3, 7.125), 7.125);
    EXPECT_DOUBLE_EQ(FifoIssueCost({}, 0, 3, 0), 0) << "a missing purchase price is 0";
    EXPECT_DOUBLE_EQ(FifoIssueCost(kTwoReceipts, 25, 5, 7.125), 0) << "layers used up are not the same as no layers";
}

TEST(AverageUnitCost, IsTheValueReceivedOverTheQuantityElseThePurchasePrice) {
    EXPECT_DOUBLE_EQ(AverageUnitCost(20, 110, 8.5), 5.5);
    EXPECT_DOUBLE_EQ(AverageUnitCost(3, 10, 8.5), 3.33);
    EXPECT_DOUBLE_EQ(AverageUnitCost(0, 0, 8.5), 8.5) << "nothing received";
    EXPECT_DOUBLE_EQ(AverageUnitCost(10, 0, 8.5), 8.5) << "received without a price";
    EXPECT_DOUBLE_EQ(AverageUnitCost(0, 0, 0), 0) << "a missing purchase price is 0";
}

// --- Walking a ledger ----------------------------------------------------------------------

LedgerRow row(std::int64_t id, double day, const char* type, int flag, std::int64_t ck, std::int64_t hp, double sl,
              double dj = 0) {
    LedgerRow r;
    r.id = id;
    r.rq = 45000 + day;
    r.billType = QString::fromUtf8(type);
    r.flag = flag;
    r.ckid = ck;
    r.hpid = hp;
    r.sl = sl;
    r.dj = dj;
    return r;
}

TEST(WalkIssueCosts, CostsEveryIssueByTheMethodOfItsGoods) {
    const std::vector<LedgerRow> rows{
        // Goods 1 (first in, first out) in warehouse 1.
        row(1, 1, "CS", 1, 1, 1, 10, 5), row(2, 1, "CS", 1, 1, 1, 10, 6),
        row(3, 2, "LL", -1, 1, 1, 15),        // (50 + 30) / 15
        row(4, 3, "LL", -1, 1, 1, 5),         // the 5 left of the second layer
        row(5, 4, "XS", -1, 1, 1, 2),         // costed from the return received later the same day
        row(6, 4.5, "TL", 1, 1, 1, 4, 5.5),   // a material return is a layer
        row(7, 4.6, "LL", -1, 1, 1, 1),
        row(8, 4.7, "XT", 1, 1, 1, 9, 99),    // a sales return is no layer
        // Goods 2 (moving average, purchase price 8.5) in warehouse 1.
        row(9, 1, "XS", -1, 1, 2, 1),          // nothing received yet
        row(10, 2, "LL", -1, 1, 2, 2),         // sees the receipt of its own day
        row(11, 2.5, "CS", 1, 1, 2, 10, 4),
        row(12, 3, "CS", 1, 1, 2, 10, 5), row(13, 3, "XT", 1, 1, 2, 2, 7), row(14, 3, "LL", -1, 1, 2, 1),
        // Goods 3 (no costing method) and goods 4 (unknown) are left alone.
        row(15, 1, "LL", -1, 1, 3, 1), row(16, 1, "LL", -1, 1, 4, 1),
        // Goods 5: first in, first out without receipts or price.
        row(17, 1, "LL", -1, 1, 5, 1),
        // Goods 1 in warehouse 2 has its own layers: none.
        row(18, 1, "LL", -1, 2, 1, 3),
    };
    const std::unordered_map<std::int64_t, GoodsCosting> goods{
        {1, {kCostFirstInFirstOut, 7.125}}, {2, {kCostMovingAverage, 8.5}}, {3, {0, 1}}, {5, {kCostFirstInFirstOut, 0}}};

    std::map<std::int64_t, double> got;
    for (const IssueCost& c : WalkIssueCosts(rows, goods)) got[rows[c.row].id] = c.cost;
    const std::map<std::int64_t, double> expected{
        {3, 5.33}, {4, 6.00}, {5, 5.50}, {7, 5.50}, {9, 8.5}, {10, 4.00}, {14, 4.73}, {17, 0}, {18, 7.125}};
    EXPECT_EQ(got, expected);
}

// The walk keeps its place in the layers from issue to issue; it must price every issue as the
// routine that starts from the first layer each time (the sum of earlier issues, every layer of
// the issue's day and before) does.
TEST(WalkIssueCosts, AgreesWithPricingEachIssueFromTheFirstLayer) {
    std::mt19937 random(7);
    std::vector<LedgerRow> rows;
    for (int i = 0; i < 400; ++i) {
        const bool receipt = random() % 3 == 0;
        const char* type = receipt ? (random() % 4 == 0 ? "TL" : "CS") : (random() % 2 ? "LL" : "XS");
        rows.push_back(row(i + 1, i / 3, type, receipt ? 1 : -1, 1, 1, double(random() % 12), double(random() % 900) / 100));
    }
    const std::unordered_map<std::int64_t, GoodsCosting> goods{{1, {kCostFirstInFirstOut, 3.5}}};
    const auto costs = WalkIssueCosts(rows, goods);
    ASSERT_FALSE(costs.empty());
    for (const IssueCost& c : costs) {
        const LedgerRow& issue = rows[c.row];
        std::vector<CostLayer> layers;
        double before = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (IsFifoLayer(rows[k].billType) && std::floor(rows[k].rq) <= std::floor(issue.rq))
                layers.push_back({rows[k].sl, rows[k].dj});
            if (k < c.row && IsCostedIssue(rows[k].billType)) before += rows[k].sl;
        }
        EXPECT_DOUBLE_EQ(c.cost, FifoIssueCost(layers, before, issue.sl, 3.5)) << "issue " << issue.id;
    }
}

TEST(SqlFloat, WritesFifteenDigitsWithAPointWhateverTheLocale) {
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
        return p.rows.empty() ? -1 : p.rows[0][0].asFloat();
    }

    // Every cost and amount the recomputation may write, as one text.
    std::string written() {
        std::string out;
        for (const char* sql : {"select DJ from LL where RECID='1_1'", "select DJ from Inv_ItemList where DJBH='LL1' and HH=1",
                                "select CBDJ from Inv_ItemList where DJBH='LL1' and HH=1",
                                "select JE from Inv_ItemList where DJBH='LL1' and HH=1", "select JE from LLZB where ID=1",
                                "select JE from LLZB where ID=2", "select CBDJ from Inv_ItemList where DJBH='XS1'",
                                "select CBDJ from XSKD where RECID='1_1'"})
            out += sqlFloat(value(sql)).toStdString() + " ";
        return out;
    }

    void failUpdatesOfRequisition(int id) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((root_ / "data" / "001" / "QzData.mdb").c_str(), &raw), SQLITE_OK);
        const std::string trigger = "CREATE TRIGGER fail_total BEFORE UPDATE ON LLZB WHEN OLD.ID = " + std::to_string(id) +
                                    " BEGIN SELECT RAISE(ABORT, 'injected failure'); END";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, trigger.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    }
};

// 计算成本价格 rewrote the typed prices and totals of past requisitions and sales costs, audited
// ones included (a typed 99 became 2): it rewrites each requisition's amount from its lines only.
TEST_F(CostRecomputeServer, RewritesOnlyTheRequisitionTotalsFromTheirLines) {
    exec(data_->cn, "update LL set DJ=99 where RECID='1_1'");
    exec(data_->cn, "update LLZB set uFlag=1 where ID=1");
    const std::string before = written();
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), data_->cn);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(RecomputeMessage(r), "重新计算成本成功！");
    EXPECT_EQ(r.changed, 2);
    // Typed prices, ledger rows and sales costs stay; the totals are 15 x 99 + 4 x 0 and 2 x 2.5.
    EXPECT_EQ(written(), "99 0 0 0 1485 5 0 0 ");
    EXPECT_EQ(before.substr(0, 8), "99 0 0 0");

    const RecomputeResult again = RecomputeCosts(ds("Tmp"), data_->cn);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.changed, 0) << "totals that did not change are not written again";
}

TEST_F(CostRecomputeServer, GetFifoCostReadsTheLedgerUpToTheEndOfTheDay) {
    exec(data_->cn, "insert into HP(ID,BH,PM,JJ,HPHSFSID) values (9,'009','庚',7.125,2)");
    ClientDataSet& tmp = ds("Tmp");
    EXPECT_DOUBLE_EQ(GetFifoCost("1", "2024-01-06", "1", "15", tmp), 5.33) << "nothing issued yet";
    EXPECT_DOUBLE_EQ(GetFifoCost("1", "2024-01-07", "1", "5", tmp), 6.00) << "the 15 issued that day count";
    EXPECT_DOUBLE_EQ(GetFifoCost("1", "2024-01-07", "1", "30", tmp), 6.00) << "only 5 left: the covered part";
    EXPECT_DOUBLE_EQ(GetFifoCost("2", "2024-01-07", "1", "1", tmp), 5.0) << "warehouse 2 has no layers: the purchase price";
    EXPECT_DOUBLE_EQ(GetFifoCost("1", "2024-01-07", "9", "1", tmp), 7.125) << "no layers: the purchase price, unrounded";
    EXPECT_DOUBLE_EQ(GetFifoCost("1", "2024-01-07", "3", "1", tmp), 0) << "a missing purchase price is 0";
    EXPECT_THROW(GetFifoCost("1", "2024-01-07", "1", "abc", tmp), ConvertError);
}

TEST_F(CostRecomputeServer, SetFifoCostsPricesOnlyTheFifoLinesOfARequisition) {
    ClientDataSet header, lines;
    header.addField("CKID", FieldKind::Integer);
    header.addField("RQ", FieldKind::String, 20);
    header.createDataSet();
    header.append();
    header.fieldByName("CKID").setAsInteger(1);
    header.fieldByName("RQ").setAsString("2024-01-06");
    header.post();
    lines.addField("HPID", FieldKind::Integer);
    lines.addField("SL", FieldKind::Float);
    lines.addField("DJ", FieldKind::Float);
    lines.addField("HPHSFSID", FieldKind::Integer);
    lines.createDataSet();
    for (const auto& [hp, sl, dj, method] : {std::tuple{1, 15.0, 1.0, 2}, std::tuple{2, 3.0, 9.0, 1}, std::tuple{1, 2.0, 1.0, 2}}) {
        lines.append();
        lines.fieldByName("HPID").setAsInteger(hp);
        lines.fieldByName("SL").setAsFloat(sl);
        lines.fieldByName("DJ").setAsFloat(dj);
        lines.fieldByName("HPHSFSID").setAsInteger(method);
        lines.post();
    }
    SetFifoCosts(header, lines, ds("Tmp"));
    EXPECT_EQ(lines.recNo(), 3) << "the cursor ends on the last line";
    EXPECT_FALSE(lines.controlsDisabled());
    std::vector<double> prices;
    for (int i = 0; i < 3; ++i) prices.push_back(lines.valueAt(i, 2).asFloat());
    EXPECT_EQ(prices, (std::vector<double>{5.33, 9.0, 5.00})) << "each line is priced on its own from the ledger";
}

TEST_F(CostRecomputeServer, AFailingStatementWritesNothingAndIsReported) {
    failUpdatesOfRequisition(2);  // the last requisition the rewrite reaches
    const std::string before = written();
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), data_->cn);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.indexOf("injected failure"), -1) << r.error.toStdString();
    EXPECT_EQ(RecomputeMessage(r).indexOf("成功"), -1) << "no success after a failed statement";
    EXPECT_NE(RecomputeMessage(r).indexOf("injected failure"), -1);
    EXPECT_EQ(written(), before) << "the totals before the failing one are rolled back with it";
}

TEST_F(CostRecomputeServer, AFailedReadSendsNothing) {
    exec(data_->cn, "drop table LL");
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), data_->cn);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(value("select JE from LLZB where ID=1"), 0);
}

TEST_F(CostRecomputeServer, AUserWithoutTheStockSummaryMayNotRewrite) {
    exec(data_->cn, "insert into AppUser(ID,uCode,uName,gID) values (7,'u7','用户','')");
    data_->cn.call("SetPassword", {Value("u7"), Value(""), Value("pw")});
    wire::RemoteConnection other;
    other.setHost("127.0.0.1");
    other.setPort(app_->port());
    other.setServerName("XeuS.datas");
    other.open();
    other.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    ASSERT_GT(other.call("Login", {Value("u7"), Value("pw")}).result.asInteger(), 0);
    const RecomputeResult r = RecomputeCosts(ds("Tmp"), other);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.indexOf("库存总帐"), -1) << r.error.toStdString();
    EXPECT_EQ(value("select JE from LLZB where ID=1"), 0);
}

}  // namespace
}  // namespace qz::client

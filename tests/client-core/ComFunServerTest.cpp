// The ComFun routines that run SQL, against a server in process: running statements, bill
// numbers, the stock and price look-ups on a small ledger, and the dictionary lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include <set>
#include <thread>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "server/ServerFixture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using server::testing::ServerFixture;

// Each test logs in to a server the fixture runs in process and hands the ComFun routines a
// scratch ClientDataSet on that connection, with provider pTmp.
class ComFunServerTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        conn_ = login();
        tmp_ = std::make_unique<ClientDataSet>("Tmp");
        tmp_->setConnection(conn_.get());
        tmp_->providerName = "pTmp";
    }
    // Reverse of SetUp: the dataset was given conn_'s raw pointer, so it is reset first, and the
    // connection closes before the server stops.
    void TearDown() override {
        tmp_.reset();
        conn_.reset();
        ServerFixture::TearDown();
    }

    // Runs setup statements straight on the connection, past the routines under test.
    void sql(const std::string& text) { exec(*conn_, text); }
    // Reads the counter row of a key; -1 tells a missing row apart from a counter at 0.
    std::int64_t maxNo(const std::string& key) {
        auto p = open(*conn_, "pTmp", "select MaxNo from MaxBillNo where TableName='" + key + "'");
        return p.rows.empty() ? -1 : p.rows[0][0].asInteger();
    }

    // Goods 1 is received twice in warehouse 1 in January, sold on the last day at 10:00 and
    // received again in February; goods 5 in warehouse 2; goods 2 never; goods 3 twice on one day.
    void ledger() {
        // JJ is the fallback price: goods 2, never received, is priced from it.
        sql("insert into HP(ID,BH,PM,JJ) values (1,'001','甲',8.5)");
        sql("insert into HP(ID,BH,PM,JJ) values (2,'002','乙',3.335)");
        sql("insert into HP(ID,BH,PM,JJ) values (3,'003','丙',1)");
        sql("insert into HP(ID,BH,PM,JJ) values (4,'004','丁',0)");
        // Columns RQ, BillType, Flag, HPID, SL, DJ, CKID; Flag -1 makes the sale outgoing, so
        // goods 1 in warehouse 1 holds 10 + 30 - 5 = 35 after 31 January.
        const char* rows[] = {
            "#2024-01-05#,'CS',1,1,10,5,1",  "#2024-01-10#,'CS',1,1,30,6,1",
            "#2024-01-31 10:00:00#,'XS',-1,1,5,9,1", "#2024-02-01#,'CS',1,1,100,7,1",
            "#2024-01-15#,'CS',1,1,20,4,2",  "#2024-03-01#,'CS',1,3,1,1.111,1",
            "#2024-03-01#,'CS',1,3,1,2.225,1", "#2024-02-20#,'CS',1,3,1,9,1",
            "#2024-01-02#,'CS',1,4,1,2.675,1",
        };
        // As a receipt posts them: the cost is the price where no discount applies.
        for (const char* r : rows) sql(std::string("insert into Inv_ItemList(RQ,BillType,Flag,HPID,SL,DJ,CKID) values (") + r + ")");
        sql("update Inv_ItemList set CBDJ=DJ");
        // Bought at 10 less 10 %, and a sale of goods 1 returned at 20 that cost 5.
        sql("insert into HP(ID,BH,PM,JJ) values (5,'005','戊',10)");
        sql("insert into Inv_ItemList(RQ,BillType,Flag,HPID,SL,DJ,NZK,CBDJ,CKID) values (#2024-01-05#,'CS',1,5,10,10,0.9,9,1)");
        // XT is entered with Flag 1, so the returned goods count as a receipt at cost 5 in the
        // average.
        sql("insert into Inv_ItemList(RQ,BillType,Flag,HPID,SL,DJ,CBDJ,CKID) values (#2024-01-06#,'XT',1,5,10,20,5,1)");
    }

    std::unique_ptr<wire::RemoteConnection> conn_;
    std::unique_ptr<ClientDataSet> tmp_;
};

TEST_F(ComFunServerTest, OpenSQLAnswersAndKeepsTheError) {
    QStringList shown;
    // The sink answers each box and records its text, so the test can show that OpenSQL displays
    // none; the previous sink it returns is put back at the end.
    MessageBoxSink previous = SetMessageBoxSink([&](const MessageBoxRequest& r) {
        shown << r.text;
        return MsgAnswer::Ok;
    });

    EXPECT_TRUE(OpenSQL(*tmp_, "select ID, MC from CK"));
    EXPECT_TRUE(tmp_->active());
    EXPECT_EQ(tmp_->recordCount(), 1);
    EXPECT_EQ(tmp_->fieldByName("MC").asString(), "总仓库");
    EXPECT_TRUE(lastSqlError().isEmpty());

    // A failed statement leaves the dataset closed and the reason in lastSqlError.
    EXPECT_FALSE(OpenSQL(*tmp_, "selec ID from CK"));
    EXPECT_FALSE(tmp_->active());
    EXPECT_FALSE(lastSqlError().isEmpty());
    EXPECT_FALSE(OpenSQL(*tmp_, "select nosuchcolumn from CK"));
    EXPECT_FALSE(lastSqlError().isEmpty());
    EXPECT_TRUE(shown.isEmpty()) << "a failed OpenSQL shows nothing";

    // Executing through OpenSQL.
    EXPECT_TRUE(OpenSQL(*tmp_, "insert into CK(ID,XH,MC) values (2,2,'二仓')", false));
    // With false as the third argument the statement is executed, not opened, and success clears
    // the error left by the failures above.
    EXPECT_TRUE(lastSqlError().isEmpty());
    EXPECT_EQ(open(*conn_, "pTmp", "select MC from CK where ID=2").rows.size(), 1u);
    SetMessageBoxSink(std::move(previous));
}

// ExecSQLOnDataSet leaves the dataset closed whether the statement succeeds or not; a statement
// that touches no row still counts as success.
TEST_F(ComFunServerTest, ExecSQLOnDataSetClosesAndReports) {
    ASSERT_TRUE(OpenSQL(*tmp_, "select * from CK"));
    EXPECT_TRUE(ExecSQLOnDataSet("update CK set MC='主仓' where ID=1", *tmp_));
    EXPECT_FALSE(tmp_->active());
    EXPECT_EQ(open(*conn_, "pTmp", "select MC from CK where ID=1").rows[0][0].asText(), "主仓");

    EXPECT_FALSE(ExecSQLOnDataSet("update NoSuchTable set MC='x'", *tmp_));
    EXPECT_FALSE(tmp_->active());
    EXPECT_FALSE(lastSqlError().isEmpty());
    EXPECT_TRUE(ExecSQLOnDataSet("delete from CK where ID=99", *tmp_));
    EXPECT_TRUE(lastSqlError().isEmpty());
}

TEST_F(ComFunServerTest, LoadStringsFromSQL) {
    QStringList list{"old"};
    // The list is replaced, not appended to: old is gone.
    EXPECT_TRUE(LoadStringsFromSQL(list, "select TypeName from Pub_Project where ParentCode=4 order by ItemType", *tmp_));
    EXPECT_EQ(list, (QStringList{"个", "件", "台", "套", "箱", "千克"}));
    EXPECT_TRUE(LoadStringsFromSQL(list, "select ItemType from Pub_Project where ItemType in (4,5) order by ItemType", *tmp_));
    EXPECT_EQ(list, (QStringList{"4", "5"}));
    // On failure the list is left empty.
    EXPECT_FALSE(LoadStringsFromSQL(list, "select from", *tmp_));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ComFunServerTest, BillNumbersComeFromTheServerCounter) {
    // Each draw gives the bill number, prefix + yyyymm + a four-digit sequence, and the MaxNo that
    // the counter row keyed by counter + yyyymm holds afterwards; e.g. the first CS draw in
    // January gives 0001 and leaves 2.
    struct Draw {
        const char* prefix;
        const char* date;
        const char* counter;
        const char* number;
        const char* key;
        std::int64_t maxNoAfter;
    } draws[] = {
        {"CS", "2024-01-15", "CS", "CS2024010001", "CS202401", 2},  // first of the month
        {"CS", "2024-01-31", "CS", "CS2024010002", "CS202401", 3},
        {"CS", "2024-02-01", "CS", "CS2024020001", "CS202402", 2},  // a new month starts again
        {"BX", "2024-01-15", "Wy_ZHBXzb", "BX2024010001", "Wy_ZHBXzb202401", 2},
        {"BX", "2024-01-16", "Wy_ZHBXzb", "BX2024010002", "Wy_ZHBXzb202401", 3},
    };
    for (const auto& d : draws) {
        EXPECT_EQ(GetMaxBillNo(d.prefix, d.date, d.counter, *tmp_), d.number);
        EXPECT_EQ(maxNo(d.key), d.maxNoAfter) << d.key;
    }
    EXPECT_FALSE(tmp_->active());

    // A counter row already at 0 gives 0001 and leaves 2, as a missing row does.
    sql("insert into MaxBillNo(TableName,MaxNo) values ('XS202402',0)");
    EXPECT_EQ(GetMaxBillNo("XS", "2024-02-10", "XS", *tmp_), "XS2024020001");
    EXPECT_EQ(maxNo("XS202402"), 2);

    // Past 9,999 the number keeps its digits, so that neither number nor ID repeats.
    sql("insert into MaxBillNo(TableName,MaxNo) values ('XS202403',12345)");
    // 12345 has five digits and is written in full, not cut to four, and the next draw gives
    // 12346.
    const QString big = GetMaxBillNo("XS", "2024-03-10", "XS", *tmp_);
    EXPECT_EQ(big, "XS20240312345");
    EXPECT_EQ(BillNoToID(big), 20240312345);
    EXPECT_EQ(GetMaxBillNo("XS", "2024-03-11", "XS", *tmp_), "XS20240312346");

    // A date the server cannot read throws, and a dataset with no connection throws DataSetError.
    EXPECT_ANY_THROW(GetMaxBillNo("CS", "2024", "CS", *tmp_));  // the server refuses the date
    ClientDataSet unconnected("X");
    EXPECT_THROW(GetMaxBillNo("CS", "2024-01-01", "CS", unconnected), DataSetError);
}

// Two logins on their own threads draw from one counter; 50 distinct numbers from 0001 to 0050
// show that no number was handed out twice or skipped.
TEST_F(ComFunServerTest, TwoClientsNeverDrawTheSameNumber) {
    constexpr int kEach = 25;
    std::vector<QString> drawn[2];
    std::unique_ptr<wire::RemoteConnection> conns[2] = {login(), login()};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            ClientDataSet ds("Tmp");
            ds.setConnection(conns[t].get());
            ds.providerName = "pTmp";
            for (int i = 0; i < kEach; ++i) drawn[t].push_back(GetMaxBillNo("LL", "2024-05-05", "LL", ds));
        });
    for (auto& th : threads) th.join();
    // The fixed width makes string order match number order for the first and last checks.
    std::set<QString> all;
    for (const auto& d : drawn) all.insert(d.begin(), d.end());
    EXPECT_EQ(all.size(), std::size_t(2 * kEach));
    EXPECT_EQ(*all.begin(), "LL2024050001");
    EXPECT_EQ(*all.rbegin(), "LL2024050050");
}

TEST_F(ComFunServerTest, StockOnHand) {
    ledger();
    // Worked numbers for goods 1 in warehouse 1: up to 30 January 10 + 30 = 40, up to the year end
    // 35 + 100 = 135; warehouse 2 has only the 20 of 15 January.
    struct Case {
        const char* goods;
        const char* date;
        const char* warehouse;
        double qty;
    } cases[] = {
        {"1", "2024-01-31", "1", 35},  // the sale at 10:00 on the day counts
        {"1", "2024-01-30", "1", 40},
        {"1", "2024-01-05", "1", 10},
        {"1", "2024-01-04", "1", 0},   // nothing yet: the null sum reads 0
        {"1", "2024-12-31", "1", 135},
        {"1", "2024-01-31", "2", 20},
        {"2", "2024-01-31", "1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetStockQty(c.goods, c.date, c.warehouse, *tmp_), c.qty) << c.goods << " " << c.date << " " << c.warehouse;
    // A goods ID that is not a plain value and an empty warehouse are refused with SqlValueError,
    // and a bad date with ConvertError.
    EXPECT_THROW(GetStockQty("1 or 1=1", "2024-01-31", "1", *tmp_), SqlValueError);
    EXPECT_THROW(GetStockQty("1", "2024-01-31", "", *tmp_), SqlValueError);
    EXPECT_THROW(GetStockQty("1", "nodate", "1", *tmp_), ConvertError);
}

TEST_F(ComFunServerTest, Prices) {
    ledger();
    // Mode names are matched without regard to case, as ydjqpj and LastCgJj show.
    struct Case {
        const char* mode;
        const char* goods;
        const char* date;
        const char* warehouse;
        double price;
    } cases[] = {
        {"YDJQPJ", "1", "2024-01-31", "1", 5.75},  // (10*5 + 30*6) / 40
        {"ydjqpj", "1", "2024-01-07", "1", 5},
        {"YDJQPJ", "1", "2024-01-31", "2", 4},
        {"YDJQPJ", "2", "2024-01-31", "1", 3.34},  // never received: JJ 3.335 rounded half away from zero
        {"YDJQPJ", "1", "", "1", 0},
        {"YDJQPJ", "4", "2024-01-31", "1", 2.68},
        {"YDJQPJ", "5", "2024-01-31", "1", 7},    // at cost: (10*9 + 10*5) / 20, not at the prices (15)
        {"LASTCGJJ", "1", "", "", 7},              // the latest receipt, any date
        {"LastCgJj", "3", "", "", 2.23},            // two on one day: the later row, 2.225 rounded
        {"LASTCGJJ", "2", "", "", 0},
        {"OTHER", "1", "2024-01-31", "1", 0},
    };
    // YDJQPJ takes receipts up to the date in that warehouse, so the sale of 31 January stays out
    // of the sum; before the second receipt only 5 remains. An empty date or an unknown mode gives
    // 0.
    for (const auto& c : cases)
        EXPECT_EQ(GetPriceByMode(c.mode, c.goods, c.date, c.warehouse, *tmp_), c.price) << c.mode << " " << c.goods;
    // The named helpers give the same results as their modes.
    EXPECT_EQ(GetAveragePrice("1", "2024-01-31", "1", *tmp_), 5.75);
    EXPECT_EQ(GetLastPurchasePrice("3", *tmp_), 2.23);
}

TEST_F(ComFunServerTest, DictionaryLists) {
    ASSERT_TRUE(ensureApplication());
    const std::set<QString> units{"个", "件", "台", "套", "箱", "千克"};
    QStringList list{"kept"};
    // LoadDictItems appends the items of the kind whose caption is given; kept stays first, and
    // the set check ignores item order.
    LoadDictItems(list, "计量单位", *tmp_);
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(list[0], "kept");
    EXPECT_EQ(std::set<QString>(list.begin() + 1, list.end()), units);
    list.clear();
    // A caption that matches nothing, quote included, adds nothing and does not throw.
    LoadDictItems(list, "no'such kind", *tmp_);
    EXPECT_TRUE(list.isEmpty());

    auto items = [](const QComboBox& c) {
        std::set<QString> s;
        for (int i = 0; i < c.count(); ++i) s.insert(c.itemText(i));
        return s;
    };
    QComboBox dw;
    dw.setObjectName("DW");
    // FillDictCombo takes the kind from the object name; DW is the unit kind in DictKindCaption.
    FillDictCombo(dw, *tmp_);
    EXPECT_EQ(items(dw), units);
    sql("insert into Pub_Project(ItemType,TypeName,ParentCode) values (90,'米',4)");
    FillDictCombo(dw, *tmp_);  // units are always reloaded
    EXPECT_EQ(dw.count(), 7);

    QComboBox mz;
    mz.setObjectName("MZ");
    mz.addItems({"a", "b"});
    FillDictCombo(mz, *tmp_);  // already filled: left alone
    EXPECT_EQ(items(mz), (std::set<QString>{"a", "b"}));
    mz.clear();
    mz.addItem("a");
    // With a single item the box counts as unfilled and gets the MZ list in place of a.
    FillDictCombo(mz, *tmp_);
    EXPECT_EQ(items(mz), std::set<QString>{"汉族"});

    QComboBox other;
    other.setObjectName("cbOther");
    other.addItem("x");
    FillDictCombo(other, *tmp_);  // no kind: emptied
    EXPECT_EQ(other.count(), 0);

    QComboBox byCaption;
    byCaption.addItems({"p", "q"});
    // RefillDictCombo takes the caption instead of a name and replaces the items: 7 now that the
    // extra unit was added above.
    RefillDictCombo(byCaption, "计量单位", *tmp_);
    EXPECT_EQ(byCaption.count(), 7);
}

}  // namespace
}  // namespace qz::client

// The stock documents through the server's document methods: what their headers must hold before a
// save commits (warehouses, a transfer between two different warehouses, the change type), and the
// stock a receipt, a transfer and a count leave in each warehouse.
#include <gtest/gtest.h>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

class StockDocumentSaveTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        sql("insert into QTKCBDLX(ID,MC,RKL) values (1,'盘盈入库',True)");
    }
    double stock(int goods, int warehouse) {
        return value("select sum(Flag*SL) from Inv_ItemList where HPID=" + std::to_string(goods) +
                     " and CKID=" + std::to_string(warehouse))
            .asFloat();
    }
    wire::DocumentReply saveNew(const std::string& table, const std::string& provider, Fields header,
                                std::vector<Fields> lines) {
        header.push_back({"RQ", Value("2026-12-05")});
        for (auto& l : lines) l.push_back({"RQ", Value("2026-12-05")});
        const std::string lineProvider = provider.substr(0, provider.size() - 2);
        return save(*conn_, table, insertLog(provider, {header}), insertLog(lineProvider, lines));
    }
    static Fields line(int hpid, double sl, Fields more = {}) {
        Fields f{{"HH", Value(1)}, {"HPID", Value(hpid)}, {"SL", Value(sl)}, {"DJ", Value(2.0)}};
        f.insert(f.end(), more.begin(), more.end());
        return f;
    }
};

// A transfer from a warehouse into itself, or a stock document without its warehouse or change
// type, would post rows that cancel out or land in no warehouse: the save is refused with the
// message the window gives, and nothing is stored or numbered.
TEST_F(StockDocumentSaveTest, HeadersWithoutTheirWarehousesOrTypeAreRefused) {
    struct Case {
        const char* what;
        const char* table;
        const char* provider;
        Fields header;
        const char* message;
    };
    const Case cases[] = {
        {"transfer into the warehouse it leaves", "CKDBZB", "pCkdbzb",
         {{"DCCID", Value(1)}, {"DRCID", Value(1)}, {"DBTYPE", Value("CKDB")}}, "'调出仓'与'调入仓'不能相同, 请重新录入!"},
        {"transfer without an in-warehouse", "CKDBZB", "pCkdbzb", {{"DCCID", Value(1)}, {"DBTYPE", Value("CKDB")}},
         "仓库未录入, 请继续录入!"},
        {"transfer without an out-warehouse", "CKDBZB", "pCkdbzb",
         {{"DCCID", Value(0)}, {"DRCID", Value(2)}, {"DBTYPE", Value("CKDB")}}, "仓库未录入, 请继续录入!"},
        {"count without a warehouse", "KCPDZB", "pKcpdzb", {{"BillType", Value("KCPD")}}, "仓库未录入, 请继续录入!"},
        {"other stock change without a type", "QTKCBDZB", "pQtkcbdzb", {{"CKID", Value(1)}, {"QTKCBDLXID", Value(0)}},
         "库存变动类型不能为空！"},
        {"other stock change without a warehouse", "QTKCBDZB", "pQtkcbdzb", {{"QTKCBDLXID", Value(1)}},
         "仓库未录入, 请继续录入!"},
        {"product receipt without a warehouse", "CPJCZB", "pCpjczb", {{"PH", Value("B1")}}, "仓库未录入, 请继续录入!"},
    };
    const std::int64_t numbers = count("select count(*) from MaxBillNo") * 1000 + count("select sum(MaxNo) from MaxBillNo");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto reply = saveNew(k.table, k.provider, k.header, {line(1, 3)});
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.message, k.message);
        EXPECT_EQ(count(std::string("select count(*) from ") + k.table), 0);
    }
    EXPECT_EQ(count("select count(*) from MaxBillNo") * 1000 + count("select sum(MaxNo) from MaxBillNo"), numbers)
        << "a refused save burns no number";
}

// Changing a stored transfer so that both sides name one warehouse is refused as well, and the
// stored transfer keeps its warehouses.
TEST_F(StockDocumentSaveTest, ATransferChangedToOneWarehouseIsRefused) {
    const auto saved = saveNew("CKDBZB", "pCkdbzb", {{"DCCID", Value(1)}, {"DRCID", Value(2)}, {"DBTYPE", Value("CKDB")}},
                               {line(1, 3)});
    ASSERT_TRUE(saved.ok) << saved.message;
    const auto headers = rowsOf(*conn_, "pCkdbzb", "ID", saved.id);
    const auto changed =
        save(*conn_, "CKDBZB", changeLog("pCkdbzb", headers, headers.rows[0], {{"DRCID", Value(1)}}), emptyLog("pCkdb"));
    EXPECT_FALSE(changed.ok);
    EXPECT_EQ(changed.message, "'调出仓'与'调入仓'不能相同, 请重新录入!");
    EXPECT_EQ(value("select DRCID from CKDBZB").asInteger(), 2);
}

// The stock each warehouse shows after a receipt of 10 into warehouse 1, a transfer of 4 to
// warehouse 2, a count that finds 5 where the book says 6, and an adjustment of -1 in warehouse 2;
// unauditing the count gives the book quantity back.
TEST_F(StockDocumentSaveTest, TransferAndCountMoveTheStockOfEachWarehouse) {
    const auto receipt = saveNew("CGSHZB", "pCgshzb", {{"GYSID", Value(7)}, {"CKID", Value(1)}}, {line(1, 10)});
    ASSERT_TRUE(receipt.ok) << receipt.message;
    ASSERT_TRUE(audit(*conn_, "CGSHZB", receipt.id, 0).ok);
    const auto transfer = saveNew("CKDBZB", "pCkdbzb", {{"DCCID", Value(1)}, {"DRCID", Value(2)}, {"DBTYPE", Value("CKDB")}},
                                  {line(1, 4)});
    ASSERT_TRUE(transfer.ok) << transfer.message;
    EXPECT_EQ(transfer.number.substr(0, 2), "DB");
    ASSERT_TRUE(audit(*conn_, "CKDBZB", transfer.id, 0).ok);
    EXPECT_DOUBLE_EQ(stock(1, 1), 6);
    EXPECT_DOUBLE_EQ(stock(1, 2), 4);
    const auto counted = saveNew("KCPDZB", "pKcpdzb", {{"CKID", Value(1)}, {"BillType", Value("KCPD")}},
                               {line(1, 5, {{"KCSL", Value(6.0)}})});
    ASSERT_TRUE(counted.ok) << counted.message;
    EXPECT_EQ(counted.number.substr(0, 2), "PD");
    ASSERT_TRUE(audit(*conn_, "KCPDZB", counted.id, 0).ok);
    EXPECT_DOUBLE_EQ(stock(1, 1), 5);
    const auto adjustment = saveNew("KCPDZB", "pKcpdzb", {{"CKID", Value(2)}, {"BillType", Value("KCTZ")}}, {line(1, -1)});
    ASSERT_TRUE(adjustment.ok) << adjustment.message;
    ASSERT_TRUE(audit(*conn_, "KCPDZB", adjustment.id, 0).ok);
    EXPECT_DOUBLE_EQ(stock(1, 2), 3);
    ASSERT_TRUE(unaudit(*conn_, "KCPDZB", counted.id, 1).ok);
    EXPECT_DOUBLE_EQ(stock(1, 1), 6);
}

}  // namespace
}  // namespace qz::server::testing

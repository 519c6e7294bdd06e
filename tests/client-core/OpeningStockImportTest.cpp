// The opening-stock import against a server in process: one document per warehouse at the
// company's full audit level, lines numbered across the run, one ledger row per line, goods
// without a warehouse booked, selected and summed on warehouse 1, written in one transaction and
// refused a second time.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "client-core/DmServerFixture.h"
#include "client/core/OpeningStockImport.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using testing::DmServer;

// Seeds six goods: 1 and 6 in warehouse 1, 2 and 5 in warehouse 2, 3 with warehouse 0 and 4 with
// none; 5 has zero quantity and 3 no price.
class OpeningStockServer : public DmServer {
protected:
    void SetUp() override {
        // ensureApplication runs before DmServer::SetUp builds TData.
        ensureApplication();
        DmServer::SetUp();
        const char* statements[] = {
            "update CompanyInfo set fAuditNum=2",
            "insert into HP(ID,BH,PM,JJ,InSL,CKID,SX1,SX4) values (1,'001','甲',2,3,1,'红''色',1.5)",
            "insert into HP(ID,BH,PM,JJ,InSL,CKID) values (2,'002','乙',1.5,5,2)",
            "insert into HP(ID,BH,PM,JJ,InSL,CKID) values (3,'003','丙',null,2,0)",
            "insert into HP(ID,BH,PM,JJ,InSL,CKID) values (4,'004','丁',4,1,null)",
            "insert into HP(ID,BH,PM,JJ,InSL,CKID) values (5,'005','戊',9,0,2)",
            "insert into HP(ID,BH,PM,JJ,InSL,CKID) values (6,'006','己',10,1,1)",
            "insert into CK(ID,MC) values (2,'分仓')",
        };
        for (const char* s : statements) exec(data_->cn, s);
    }

    // Runs a query through the pTmp provider and returns each cell as text, so numbers compare as
    // strings like "7.5".
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        for (const auto& r : open(data_->cn, "pTmp", sql).rows) {
            std::vector<std::string> texts;
            for (const auto& v : r) texts.push_back(v.asText());
            out.push_back(texts);
        }
        return out;
    }

    // Writes straight into the account set's SQLite file, adding a trigger that aborts any ledger
    // insert for the given warehouse.
    void failLedgerRowsOfWarehouse(int ck) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((root_ / "data" / "001" / "QzData.mdb").c_str(), &raw), SQLITE_OK);
        const std::string trigger = "CREATE TRIGGER fail_ledger BEFORE INSERT ON Inv_ItemList WHEN NEW.CKID = " +
                                    std::to_string(ck) + " BEGIN SELECT RAISE(ABORT, '注入的故障'); END";
        EXPECT_EQ(sqlite3_exec(raw, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }

    QString date() { return data_->serverDate(); }
};

TEST_F(OpeningStockServer, WritesOneFullyAuditedDocumentPerWarehouse) {
    const OpeningStockResult r = ImportOpeningStock(ds("Tmp"), data_->cn, date());
    ASSERT_TRUE(r.ok()) << OpeningStockMessage(r).toStdString();
    EXPECT_TRUE(OpeningStockMessage(r).isEmpty());

    // Ordering by CKID puts warehouse 1's document first.
    const auto headers = rows("select ID, DJBH, CKID, BillType, JE, uFlag, YGID, BZ from KCPDZB order by CKID");
    ASSERT_EQ(headers.size(), 2u);
    const std::string month = date().left(4).toStdString() + date().mid(5, 2).toStdString();
    for (const auto& h : headers) {
        EXPECT_EQ(h[1].substr(0, 8), "PD" + month);
        // The ID is the number without its two-letter "PD" prefix.
        EXPECT_EQ(h[0], h[1].substr(2)) << "the ID is the number without its prefix";
        EXPECT_EQ(h[3], "KCPD");
        EXPECT_EQ(h[5], "2") << "written at the company's last audit level, so no audit can post it again";
        EXPECT_EQ(h[6], "1");
        EXPECT_EQ(h[7], "期初导入");
    }
    EXPECT_NE(headers[0][1], headers[1][1]);
    // Warehouse 1 holds goods 1 and 6 and the goods without a warehouse (3 with no price, 4).
    EXPECT_EQ(headers[0][2], "1");
    // Goods 3's missing price counts as 0, and goods 5 with zero quantity is left out of warehouse
    // 2, whose total is 5x1.5 = 7.5.
    EXPECT_EQ(headers[0][4], "20") << "3x2 + 2x0 + 1x4 + 1x10: the sum of exactly the rows of the document";
    EXPECT_EQ(headers[1][2], "2");
    EXPECT_EQ(headers[1][4], "7.5");

    const std::string id1 = headers[0][0], id2 = headers[1][0];
    // HH runs 1 to 5 over both documents, and each RECID is the document ID, an underscore and HH.
    EXPECT_EQ(rows("select RECID, ZBID, HH, HPID, SL, DJ, CKID from KCPD order by HH"),
              (std::vector<std::vector<std::string>>{{id1 + "_1", id1, "1", "1", "3", "2", "1"},
                                                     {id1 + "_2", id1, "2", "3", "2", "0", "1"},
                                                     {id1 + "_3", id1, "3", "4", "1", "4", "1"},
                                                     {id1 + "_4", id1, "4", "6", "1", "10", "1"},
                                                     {id2 + "_5", id2, "5", "2", "5", "1.5", "2"}}))
        << "lines are numbered across the run";
    // Each ledger row has CBDJ equal to DJ, NZK 1, NSL 0 and JE = SL x DJ, e.g. 5 x 1.5 = 7.5.
    EXPECT_EQ(rows("select DJBH, BillType, Flag, HPID, HH, SL, DJ, CBDJ, NZK, NSL, JE, CKID from Inv_ItemList order by HH"),
              (std::vector<std::vector<std::string>>{
                  {headers[0][1], "KCPD", "1", "1", "1", "3", "2", "2", "1", "0", "6", "1"},
                  {headers[0][1], "KCPD", "1", "3", "2", "2", "0", "0", "1", "0", "0", "1"},
                  {headers[0][1], "KCPD", "1", "4", "3", "1", "4", "4", "1", "0", "4", "1"},
                  {headers[0][1], "KCPD", "1", "6", "4", "1", "10", "10", "1", "0", "10", "1"},
                  {headers[1][1], "KCPD", "1", "2", "5", "5", "1.5", "1.5", "1", "0", "7.5", "2"}}));
    EXPECT_EQ(rows("select SX1, SX4 from Inv_ItemList where HPID=1"), (std::vector<std::vector<std::string>>{{"红'色", "1.5"}}));
}

// Every warehouse's document is written in one transaction: a failure anywhere leaves nothing.
TEST_F(OpeningStockServer, AFailureLeavesNothingBehind) {
    // Only warehouse 2's ledger rows fail, so zero counts in all three tables show warehouse 1's
    // rows were not kept either.
    failLedgerRowsOfWarehouse(2);
    const OpeningStockResult r = ImportOpeningStock(ds("Tmp"), data_->cn, date());
    EXPECT_FALSE(r.ok());
    // The trigger's message is carried in the result's error text.
    EXPECT_NE(r.error.indexOf("注入的故障"), -1) << r.error.toStdString();
    EXPECT_NE(OpeningStockMessage(r).indexOf("期初库存导入失败"), -1);
    EXPECT_EQ(rows("select count(*) from KCPDZB"), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(rows("select count(*) from KCPD"), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(rows("select count(*) from Inv_ItemList"), (std::vector<std::vector<std::string>>{{"0"}}));
}

// Running the import twice doubled every opening quantity: the second run is refused while the
// first one's documents exist.
TEST_F(OpeningStockServer, ASecondImportIsRefusedWhileTheFirstOnesDocumentsExist) {
    ASSERT_TRUE(ImportOpeningStock(ds("Tmp"), data_->cn, date()).ok());
    const OpeningStockResult again = ImportOpeningStock(ds("Tmp"), data_->cn, date());
    EXPECT_FALSE(again.ok());
    EXPECT_NE(again.error.indexOf("已经导入"), -1) << again.error.toStdString();
    // The total of 12 is 3+2+1+1+5 from the first run alone; the refused second run added nothing.
    EXPECT_EQ(rows("select sum(SL) from Inv_ItemList"), (std::vector<std::vector<std::string>>{{"12"}}));
}

}  // namespace
}  // namespace qz::client

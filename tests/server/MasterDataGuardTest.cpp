// What client SQL reaches on the server, on SQLite and on PostgreSQL: master data is written
// (client SQL, batches, provider applies, the next-ID counter) only by SYS and by users whose groups
// hold the right of a window that edits it; a row that documents, the ledger or other records still
// name is not taken away, with the message the client shows; the server's writing methods check
// their right, and the opening-stock import holds the rules of a saved stock count. No statement
// names the engine's catalogs or a table outside the account set's own.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class MasterDataGuardTest : public EngineDocumentFixture {
protected:
    MasterDataGuardTest() : EngineDocumentFixture("qz_master_") {}
    void SetUp() override {
        EngineDocumentFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // One group per window; group 2 holds the purchase receipt's Insert right only.
        const std::vector<std::pair<std::string, std::string>> groups = {
            {"mnuHp", ""}, {"mnuCgsh", "Insert"}, {"mnuCk", "Insert,Delete"}, {"mnuGys", "Insert,Delete"}, {"mnuCompact", ""}};
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            sql("insert into AppUserGroup (ID, gName, bmid) values (" + id + ", 'g" + id + "', 1)");
            sql("insert into Sys_GroupFuncRight values ('QZ', " + id + ", '0200', '" + groups[i].first + "', '" +
                groups[i].second + "', '2024-01-31')");
        }
    }

    // A purchase receipt of goods 1 and 2 into warehouse 1 from supplier 7, audited by SYS: its
    // lines and the ledger name them.
    void postReceipt() {
        const auto saved = saveReceipt(*conn_);
        ASSERT_TRUE(saved.ok) << saved.message;
        ASSERT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
    }

    std::int64_t call(wire::RemoteConnection& c, const std::string& method, std::vector<Value> args) {
        return c.call(method, std::move(args)).result.asInteger();
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// Who may write which master table, through a statement, a batch and a provider's change log.
TEST_P(MasterDataGuardTest, MasterDataIsWrittenOnlyWithItsWindowsRight) {
    auto none = user("U1", "");
    auto goods = user("goods", "(1)");
    auto clerk = user("U2", "(2)");
    auto stock = user("stock", "(3)");
    auto purchase = user("purchase", "(2,4)");
    struct Case {
        wire::RemoteConnection* user;
        std::string sql;
        const char* refusedFor;  // the window's caption in the refusal; null: allowed
    };
    const std::vector<Case> cases = {
        {none.get(), "update HP set insl=100000000000, ckid=999", "货品资料"},
        {none.get(), "delete from CK where ID=2", "仓库资料"},
        {none.get(), "delete from GYS where ID=7", "供应商资料"},
        {none.get(), "insert into KH(ID,BH,MC) values (20,'K20','客户二')", "客户资料"},
        {none.get(), "update YG set XM='x'", "人员资料"},
        {none.get(), "delete from ZH", "账户管理"},
        {clerk.get(), "update GYS set MC='改' where ID=7", "供应商资料"},
        {clerk.get(), "update HP set JJ=0 where ID=1", "货品资料"},
        {goods.get(), "insert into CK(ID,MC) values (6,'六号仓')", "仓库资料"},
        {goods.get(), "update HP set PM='甲二' where ID=1", nullptr},
        {stock.get(), "update CK set MC='二号库' where ID=2", nullptr},
        {purchase.get(), "update GYS set MC='新名' where ID=7", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string byStatement = errorOf([&] { exec(*c.user, c.sql); });
        const wire::BatchResult batch = c.user->executeBatch({"pTmp", {c.sql}});
        if (c.refusedFor) {
            EXPECT_TRUE(contains(byStatement, std::string("没有“") + c.refusedFor + "”的权限")) << byStatement;
            EXPECT_EQ(batch.failedIndex, 0);
            EXPECT_TRUE(contains(batch.message, c.refusedFor)) << batch.message;
        } else {
            EXPECT_EQ(byStatement, "");
            EXPECT_LT(batch.failedIndex, 0) << batch.message;
        }
    }
    EXPECT_EQ(count("select count(*) from HP where insl > 0 or ckid = 999"), 0);
    EXPECT_EQ(count("select count(*) from CK where ID=2"), 1);
    EXPECT_EQ(count("select count(*) from KH where ID=20"), 0);

    // A provider's change log: a warehouse renamed through pCk by the user without the right, then
    // by the warehouse clerk.
    auto rename = [&](wire::RemoteConnection& c) {
        const auto rows = rowsOf(c, "pCk", "ID", 2);
        return errorOf([&] { c.applyUpdates({{changeLog("pCk", rows, rows.rows.at(0), {{"MC", Value("改名")}})}, 0}); });
    };
    EXPECT_TRUE(contains(rename(*none), "仓库资料"));
    EXPECT_EQ(count("select count(*) from CK where MC='改名'"), 0);
    EXPECT_EQ(rename(*stock), "");
    EXPECT_EQ(count("select count(*) from CK where MC='改名'"), 1);
}

// Goods, warehouses and suppliers that an audited receipt and its ledger rows name stay, whoever
// holds the right of their window, with the message the client shows before such a delete; rows
// nobody names go.
TEST_P(MasterDataGuardTest, RowsThatDocumentsNameAreNotTakenAway) {
    postReceipt();
    auto goods = user("goods", "(1)");
    auto stock = user("stock", "(3)");
    auto purchase = user("purchase", "(4)");
    struct Case {
        wire::RemoteConnection* user;
        std::string sql;
        const char* message;  // null: the statement runs
    };
    const std::vector<Case> cases = {
        {goods.get(), "delete from HP", "该数据已被引用,不能删除！"},
        {goods.get(), "delete from HP where ID=2", "该数据已被引用,不能删除！"},
        {goods.get(), "update HP set ID=20 where ID=1", "该数据已被引用,不能删除！"},
        {stock.get(), "delete from CK where ID=1", "仓库可能被单据引用,不能删除！"},
        {stock.get(), "update CK set ID=9 where ID=1", "仓库可能被单据引用,不能删除！"},
        {purchase.get(), "delete from GYS where ID=7", "该数据已被引用,不能删除！"},
        {goods.get(), "delete from HP where ID=3", nullptr},
        {stock.get(), "delete from CK where ID=2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const wire::BatchResult batch = c.user->executeBatch({"pTmp", {c.sql}});
        const std::string byStatement = errorOf([&] { exec(*c.user, c.sql); });
        if (c.message) {
            EXPECT_EQ(byStatement, c.message);
            EXPECT_EQ(batch.failedIndex, 0);
            EXPECT_EQ(batch.message, c.message);
        } else {
            EXPECT_LT(batch.failedIndex, 0) << batch.message;
        }
    }
    EXPECT_EQ(count("select count(*) from HP"), 2);
    EXPECT_EQ(count("select count(*) from HP where ID in (1, 2)"), 2);
    EXPECT_EQ(count("select count(*) from CK where ID=1"), 1);
    EXPECT_EQ(count("select count(*) from GYS where ID=7"), 1);

    // Through a provider's change log, as the list windows delete.
    const auto supplier = rowsOf(*purchase, "pGys", "ID", 7);
    EXPECT_EQ(errorOf([&] { purchase->applyUpdates({{changeLog("pGys", supplier, supplier.rows.at(0), {}, true)}, 0}); }),
              "该数据已被引用,不能删除！");
    EXPECT_EQ(count("select count(*) from GYS where ID=7"), 1);

    // A batch that empties the table and puts its rows back under their keys leaves nothing
    // unnamed: it runs (the workbook import replaces employees so).
    const wire::BatchResult replaced = goods->executeBatch(
        {"pTmp", {"delete from HP", "insert into HP(ID,BH,PM,HPHSFSID) values (1,'001','甲',1)",
                  "insert into HP(ID,BH,PM,HPHSFSID) values (2,'002','乙',1)"}});
    EXPECT_LT(replaced.failedIndex, 0) << replaced.message;
    const wire::BatchResult dropped =
        goods->executeBatch({"pTmp", {"delete from HP", "insert into HP(ID,BH,PM,HPHSFSID) values (1,'001','甲',1)"}});
    EXPECT_EQ(dropped.failedIndex, 0);
    EXPECT_EQ(dropped.message, "该数据已被引用,不能删除！");
    EXPECT_EQ(count("select count(*) from HP where ID in (1, 2)"), 2);
}

// The server's methods that write: each refused without its right, and answering with it.
TEST_P(MasterDataGuardTest, WritingMethodsNeedTheirRight) {
    auto none = user("U1", "");
    auto goods = user("goods", "(1)");
    auto clerk = user("U2", "(2)");
    auto compacting = user("compact", "(5)");

    EXPECT_TRUE(contains(errorOf([&] { call(*none, "CompactDatabase", {Value(""), Value("")}); }), "没有“压缩数据库”的权限"));
    const std::string byRight = errorOf([&] { call(*compacting, "CompactDatabase", {Value(""), Value("")}); });
    EXPECT_FALSE(contains(byRight, "权限")) << byRight;  // the compaction itself (one user, or a database server)

    const std::string date = "2026-12-05";
    EXPECT_TRUE(contains(errorOf([&] { call(*none, "GetMaxBillNo", {Value("CS"), Value(date), Value("CS")}); }), "不能取单号"));
    EXPECT_TRUE(contains(errorOf([&] { call(*clerk, "GetMaxBillNo", {Value("XS"), Value(date), Value("XS")}); }), "不能取单号"));
    EXPECT_TRUE(contains(errorOf([&] { call(*clerk, "GetMaxBillNo", {Value("CS"), Value(date), Value("XS")}); }), "不能取单号"));
    EXPECT_EQ(clerk->call("GetMaxBillNo", {Value("CS"), Value(date), Value("CS")}).result.asText(), "CS2026120001");
    EXPECT_EQ(count("select count(*) from MaxBillNo where TableName like 'XS%'"), 0);

    EXPECT_TRUE(contains(errorOf([&] { call(*none, "GetNextID", {Value("HP"), Value("ID")}); }), "货品资料"));
    EXPECT_TRUE(contains(errorOf([&] { call(*clerk, "GetNextID", {Value("GYS"), Value("ID")}); }), "供应商资料"));
    EXPECT_TRUE(contains(errorOf([&] { call(*goods, "GetNextID", {Value("Inv_ItemList"), Value("ID")}); }), "Inv_ItemList"));
    EXPECT_EQ(call(*goods, "GetNextID", {Value("HP"), Value("ID")}), 4);
    EXPECT_EQ(count("select count(*) from MaxBillNo where TableName in ('ID:GYS', 'ID:INV_ITEMLIST')"), 0);

    EXPECT_TRUE(contains(errorOf([&] { call(*none, "ImportOpeningStock", {Value(date)}); }), "Excel数据导入"));
    EXPECT_EQ(count("select count(*) from KCPDZB"), 0);
}

// The opening-stock import makes stock counts as a save would keep them: goods booked on a
// warehouse that does not exist, or quantities beyond range, make none; sound goods make one.
TEST_P(MasterDataGuardTest, OpeningStockImportHoldsTheRulesOfAStockCount) {
    const std::string date = "2026-12-01";
    struct Case {
        std::string goods;  // the SET of goods 1
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"insl=100000000000, jj=2, ckid=999", "仓库不存在"},
        {"insl=10000000000000, jj=1, ckid=1", "超出范围"},
        {"insl=5, jj=1e13, ckid=2", "超出范围"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods);
        sql("update HP set " + c.goods + " where ID=1");
        const std::string error = errorOf([&] { call(*conn_, "ImportOpeningStock", {Value(date)}); });
        EXPECT_TRUE(contains(error, c.refusal)) << error;
        EXPECT_EQ(count("select count(*) from KCPDZB"), 0);
        EXPECT_EQ(count("select count(*) from KCPD"), 0);
        EXPECT_EQ(count("select count(*) from Inv_ItemList"), 0);
    }
    sql("update HP set insl=5, jj=2, ckid=2 where ID=1");
    EXPECT_EQ(call(*conn_, "ImportOpeningStock", {Value(date)}), 1);
    EXPECT_EQ(count("select count(*) from Inv_ItemList where CKID=2 and HPID=1 and SL=5"), 1);
}

// The database server's catalogs tell its roles' password hashes, other sessions' statements and
// every database; the same forms are refused on both engines, for SYS as for any user.
TEST_P(MasterDataGuardTest, ClientSqlNamesOnlyTheAccountSetsOwnTables) {
    auto none = user("U1", "");
    struct Case {
        std::string sql;
        const char* refusal;  // a part of the refusal; null: any refusal (the statement does not parse)
    };
    const std::vector<Case> cases = {
        {"select rolname, rolpassword from pg_authid", "内部表 pg_authid"},
        {"select usename, query from pg_stat_activity", "内部表 pg_stat_activity"},
        {"select datname from pg_database", "内部表 pg_database"},
        {"update pg_database set datconnlimit = 7", "内部表 pg_database"},
        {"select * from PG_ROLES", "内部表 PG_ROLES"},
        {"select name, setting from pg_settings", "内部表 pg_settings"},
        {"select ID from KH where ID in (select oid from pg_database)", "内部表 pg_database"},
        {"select * from [pg_catalog.pg_authid]", "内部表"},
        {"select * from [information_schema.tables]", "内部表"},
        {"select * from information_schema", "内部表"},
        {"select * from [public.KH]", "只能访问本帐套的数据表"},
        {"select * from [main.KH]", "只能访问本帐套的数据表"},
        {"delete from [public.KH]", "只能访问本帐套的数据表"},
        {"select * from pg_catalog.pg_authid", nullptr},
        {"select table_name from information_schema.tables", nullptr},
    };
    for (wire::RemoteConnection* c : {conn_.get(), none.get()}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.sql);
            const std::string read = errorOf([&] { open(*c, "pTmp", k.sql); });
            const std::string run = errorOf([&] { exec(*c, k.sql); });
            EXPECT_FALSE(read.empty());
            EXPECT_FALSE(run.empty());
            if (k.refusal) {
                EXPECT_TRUE(contains(read, k.refusal)) << read;
                EXPECT_TRUE(contains(run, k.refusal)) << run;
            }
        }
    }
    EXPECT_EQ(count("select count(*) from KH"), 1) << "the set's own tables still read";
}

INSTANTIATE_TEST_SUITE_P(Engines, MasterDataGuardTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

// The statements of the customer and supplier windows composed from typed text, as texts (a table
// of cases: quote, "%", "_", empty text, several columns) and run on a server in process, where
// they must find exactly the rows the text names.
#include <gtest/gtest.h>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/PartySql.h"
#include "client/core/ComFun.h"
#include "client/core/DeleteCheck.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComHelpModel.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

// A typed search text reaches the list query only quoted and escaped, as one parenthesised
// condition, and an empty text adds nothing (the list then shows every party).
TEST(PartySql, ListSearchIsQuotedEscapedAndParenthesised) {
    struct Case {
        const PartyKind* kind;
        const char* text;
        const char* where;  // between "where 1=1 " and " order by"
    };
    const Case cases[] = {
        {&kCustomers, "", ""},
        {&kCustomers, "   ", ""},
        {&kCustomers, "a'b",
         "and (K.BH like 'a''b%' escape '\\' or K.MC like 'a''b%' escape '\\' or K.ZJM like 'A''B%' escape '\\')"},
        {&kSuppliers, "5%_x",
         "and (G.BH like '5\\%\\_x%' escape '\\' or G.MC like '5\\%\\_x%' escape '\\' or G.ZJM like '5\\%\\_X%' escape "
         "'\\')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString sql = PartyListSql(*c.kind, QString::fromUtf8(c.text), {});
        const int from = sql.indexOf("where 1=1 ") + 10;
        const int to = sql.indexOf(" order by");
        EXPECT_EQ(sql.mid(from, to - from).trimmed(), QString::fromUtf8(c.where));
    }
    EXPECT_TRUE(PartyListSql(kCustomers, {}, {}).endsWith(" order by K.BH"));
    EXPECT_TRUE(PartyListSql(kSuppliers, {}, {}).endsWith(" order by G.BH"));
}

// A region limits the list by the region alias of the kind; IDs that are not numbers never reach SQL.
TEST(PartySql, RegionConditionTakesNumbersOnly) {
    EXPECT_TRUE(PartyListSql(kCustomers, {}, {"2", "5"}).contains(" and D.ID In(2,5 ) order by K.BH"));
    EXPECT_TRUE(PartyListSql(kSuppliers, "x", {"3"}).contains("escape '\\') and C.ID In(3 ) order by G.BH"));
    EXPECT_THROW(PartyListSql(kSuppliers, {}, {"1) or (1=1"}), SqlValueError);
}

// The pickers search the mnemonic column ZJM, literally.
TEST(PartySql, PickerFilterOnMnemonic) {
    const QString filter = PickerFilter({}, {{"%K.ZJM", "b_%"}, {"%K.MC", "O'B"}, {"%K.LXR", ""}});
    EXPECT_EQ(filter, " and K.ZJM like '%b\\_\\%%' escape '\\' and K.MC like '%O''B%' escape '\\'");
    EXPECT_TRUE(PartyPickerSql(kCustomers, filter).endsWith("where 1=1 and not K.ZT  " + filter + " order by K.BH"));
    EXPECT_TRUE(PartyPickerSql(kSuppliers, {}).endsWith(" where not G.ZT  order by G.BH"));
}

TEST(PartySql, ReceiptFilterCases) {
    EXPECT_EQ(ReceiptFilter({}, {}, {}, {}), "");
    EXPECT_EQ(ReceiptFilter(" O'B ", "CS_1", QDate(2024, 1, 1), QDate(2024, 1, 31)),
              " and Z.RQ >= #2024-01-01# and Z.RQ < #2024-02-01# and K.MC = 'O''B' and Z.DJBH like 'CS\\_1%' escape '\\'");
}


// Customers and suppliers are also checked in the stock ledger, each by its own bill types;
// "KH" and "GYS" name the same checks as "CUST" and "PUR".
TEST(PartySql, DeleteCheckCoversTheLedger) {
    EXPECT_EQ(DeleteCheckSql("KH", "5"), DeleteCheckSql("CUST", "5"));
    EXPECT_EQ(DeleteCheckSql("gys", "5"), DeleteCheckSql("PUR", "5"));
    EXPECT_TRUE(DeleteCheckSql("KH", "5").contains(
        " select top 1 1 from Inv_ItemList where CustVendID = 5 and BillType in ('XS','PS','XT')"));
    EXPECT_TRUE(DeleteCheckSql("GYS", "5").contains(
        " select top 1 1 from Inv_ItemList where CustVendID = 5 and BillType in ('CS','CT')"));
    EXPECT_EQ(DeleteMessage("GYS"), QString::fromUtf8(kDefaultDeleteMessage));
}

// The same statements on the server: each finds exactly the rows its text names.
class PartySqlOnServer : public testing::DmServer {
protected:
    static void SetUpTestSuite() { qz::testing::ensureApplication(); }
    void SetUp() override {
        DmServer::SetUp();
        for (const char* sql : {
                 "delete from KH", "delete from GYS", "delete from DQ",
                 "insert into DQ (ID, ParentCode, MC) values (1, 0, '全国')",
                 "insert into DQ (ID, ParentCode, MC) values (2, 1, '华东')",
                 "insert into KH (ID, BH, MC, DQID, ZJM, QMJE, YXJE) values (1, '0001', '散客', 1, 'SK', 0, 0)",
                 "insert into KH (ID, BH, MC, DQID, ZJM, QMJE, YXJE) values (2, '0002', 'O''Brien', 2, 'OB', 50, 20)",
                 "insert into KH (ID, BH, MC, DQID, ZJM) values (3, '0003', '50%折扣', 2, 'ZK')",
                 "insert into KH (ID, BH, MC, DQID, ZJM) values (4, '0004', '50a折扣', 2, 'AZ')",
                 "insert into KH (ID, BH, MC, DQID, ZJM, ZT) values (5, '0005', '停用户', 1, 'TY', 1)",
                 "insert into KH (ID, BH, MC, DQID, ZJM) values (6, '0006', '无地区', 0, 'WD')",
                 "insert into GYS (ID, BH, MC, DQID, ZJM, QMJE, YXJE) values (1, 'G01', 'A_B', 2, 'AB', 10, 4)",
                 "insert into GYS (ID, BH, MC, DQID, ZJM) values (2, 'G02', 'AXB', 2, 'AXB')",
                 "insert into CGSHZB (ID, DJBH, RQ, GYSID, JE, CGLX) values (1, 'CS2024010001', #2024-01-05#, 1, 30, 1)",
                 "insert into CGSHZB (ID, DJBH, RQ, GYSID, JE, CGLX) values (2, 'CS2024010002', #2024-01-31#, 2, 40, 2)",
                 "insert into CGSHZB (ID, DJBH, RQ, GYSID, JE, CGLX) values (3, 'CS2024020001', #2024-02-01#, 1, 50, 1)",
             })
            ASSERT_NO_THROW(data_->cn.execute({"pTmp", sql, {}})) << sql;
    }
    // The column (the first when none is named) of every row.
    QStringList column(const QString& sql, const char* field = nullptr) {
        ClientDataSet q("q");
        q.setConnection(&data_->cn);
        q.providerName = "pTmp";
        EXPECT_TRUE(OpenSQL(q, sql)) << lastSqlError().toStdString() << "\n" << sql.toStdString();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << (field ? q.fieldByName(field) : *q.field(0)).asString();
        return out;
    }
};

TEST_F(PartySqlOnServer, ListSearchFindsWhatWasTyped) {
    struct Case {
        const char* text;
        QStringList ids;
    };
    const Case cases[] = {
        {"", {"1", "2", "3", "4", "5", "6"}},  // every customer, in use or not, with a region or not
        {"O'B", {"2"}},
        {"ob", {"2"}},   // the mnemonic, typed in lower case
        {"50%", {"3"}},  // "%" means itself
        {"000", {"1", "2", "3", "4", "5", "6"}},
        {"%", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(column(PartyListSql(kCustomers, QString::fromUtf8(c.text), {}), "ID"),
                  c.ids);
    }
    EXPECT_EQ(column(PartyListSql(kSuppliers, "A_", {})), QStringList{"1"});  // "_" means itself
    EXPECT_EQ(column(PartyListSql(kSuppliers, "", {"2"})), QStringList({"1", "2"}));
    EXPECT_EQ(column(PartyListSql(kCustomers, "", {"1"}), "ID"),
              QStringList({"1", "5"}));
}

TEST_F(PartySqlOnServer, PickersOfferPartiesInUse) {
    EXPECT_EQ(column(PartyPickerSql(kCustomers, {}), "ID"),
              QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(PartyPickerSql(kCustomers, PickerFilter({}, {{"%K.ZJM", "z"}})), "ID"),
              QStringList({"3", "4"}));
    EXPECT_EQ(column(PartyPickerSql(kSuppliers, PickerFilter({}, {{"%G.MC", "_"}}))), QStringList{"1"});
}

TEST_F(PartySqlOnServer, BalancesAndRegionName) {
    EXPECT_EQ(column(PartyBalanceSql(kCustomers, 2), "aSJJE"), QStringList{"30"});
    EXPECT_EQ(column(PartyBalanceSql(kSuppliers, 1)), QStringList{"10"});
    EXPECT_EQ(column(RegionNameSql(2)), QStringList{"华东"});
    EXPECT_EQ(column(CustomerCardSql(2), "MC"), QStringList{"O'Brien"});
}

// The receipts of one supplier (exactly that name) in the range, the last day included.
TEST_F(PartySqlOnServer, ReceiptListOfTheSupplier) {
    EXPECT_EQ(column(ReceiptListSql(ReceiptFilter("A_B", {}, QDate(2024, 1, 1), QDate(2024, 1, 31)))),
              QStringList{"1"});
    EXPECT_EQ(column(ReceiptListSql(ReceiptFilter({}, {}, QDate(2024, 1, 1), QDate(2024, 1, 31)))),
              QStringList({"1", "2"}));
    EXPECT_EQ(column(ReceiptListSql(ReceiptFilter({}, "CS202402", {}, {}))), QStringList{"3"});
    EXPECT_EQ(column(ReceiptListSql({}), "aCGLX"),
              QStringList({"现款", "记帐", "现款"}));
}

}  // namespace
}  // namespace qz::client

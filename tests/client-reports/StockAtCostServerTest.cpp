// Goods bought at a discount enter stock at what was paid for them, on SQLite and on PostgreSQL:
// receipts and purchase returns saved and audited through the server, a requisition priced as the
// client prices it (moving average) or as the server does (first in, first out), and the stock
// reports (库存总帐, 库存明细帐) run over the ledger that leaves.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportSql.h"
#include "client/business/reports/StockLedgerBalances.h"
#include "client/business/reports/StockReportSql.h"
#include "server/DocumentFixture.h"
#include "support/PostgresAccountSet.h"

namespace qz::client::testing {
namespace {

using server::testing::Fields;
using server::testing::insertLog;

class StockAtCostServerTest : public DmServer, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            serverIni_ = qz::testing::pgServerIni(qz::testing::newPgAccountSetForTest("qz_netcost_"));
            databaseType_ = 1;
        }
        DmServer::SetUp();
        for (const char* t : {"Inv_ItemList", "HP", "Pub_ItemType", "CK", "YG", "GYS"}) exec(std::string("delete from ") + t);
        exec("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (1,'原料',0)");
        // 钢板 by moving average, 钢管 first in, first out; both listed at 10.00.
        exec("insert into HP(ID,BH,PM,DW,HPLBID,JJ,HPHSFSID) values (1,'A01','钢板','张',1,10,1)");
        exec("insert into HP(ID,BH,PM,DW,HPLBID,JJ,HPHSFSID) values (3,'A03','钢管','根',1,10,2)");
        exec("insert into CK(ID,MC) values (1,'总仓')");
        exec("insert into YG(ID,BH,XM) values (1,'Y01','张三')");
        exec("insert into GYS(ID,BH,MC) values (7,'G7','华东钢材')");
    }

    using Row = std::map<QString, QString>;

    void exec(const std::string& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(QString::fromStdString(sql), tmp)) << lastSqlError().toStdString() << "\n" << sql;
    }
    wire::DocumentReply saveAndAudit(const std::string& table, const std::string& provider, Fields header,
                                     const std::vector<Fields>& lines) {
        header.push_back({"RQ", Value(kDay)});
        header.push_back({"YGID", Value(1)});
        const auto saved = wire::decodeDocumentReply(
            data_->cn
                .call("SaveDocument", {Value(table), Value(""), Value(false), wire::encodeChangeLog(insertLog(provider + "zb", {header})),
                                       wire::encodeChangeLog(insertLog(provider, lines))})
                .result);
        EXPECT_TRUE(saved.ok) << saved.message;
        const auto audited =
            wire::decodeDocumentReply(data_->cn.call("AuditDocument", {Value(table), Value(saved.id), Value(0)}).result);
        EXPECT_TRUE(audited.ok) << audited.message;
        return saved;
    }
    static Fields line(int hh, int goods, double sl, double dj, Fields more = {}) {
        Fields f{{"HH", Value(hh)}, {"RQ", Value(kDay)}, {"CKID", Value(1)}, {"HPID", Value(goods)},
                 {"SL", Value(sl)}, {"DJ", Value(dj)}, {"RECID", Value("x")}};
        f.insert(f.end(), more.begin(), more.end());
        return f;
    }
    double amount(const std::string& table, std::int64_t id) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        EXPECT_TRUE(OpenSQL(tmp, QString::fromStdString("select JE from " + table + " where ID=" + std::to_string(id))));
        return tmp.fieldByName(QStringLiteral("JE")).asFloat();
    }
    std::vector<Row> query(const QString& sql, const std::function<void(ClientDataSet&)>& opened = {}) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        std::vector<Row> out;
        EXPECT_TRUE(OpenSQL(tmp, sql)) << lastSqlError().toStdString() << "\n" << sql.toStdString();
        if (opened) opened(tmp);
        for (tmp.first(); !tmp.eof(); tmp.next()) {
            Row r;
            for (int i = 0; i < tmp.fieldCount(); ++i) r[tmp.field(i)->fieldName().toUpper()] = tmp.field(i)->asString();
            out.push_back(std::move(r));
        }
        return out;
    }
    static constexpr const char* kDay = "2026-12-05";
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// Caught: 100 钢板 x 10.00 at 折扣 0.9 was 900.00 bought and 1,000.00 in 库存总帐 and 库存明细帐, and the
// moving average carried the 100.00 into every later issue. Bought at 10.00 less 10 % (tax 13 %
// apart, as the purchase amounts count it), 10 sent back, 30 issued: the stock is worth what was
// paid less the cost of what was issued, in both reports, for either costing method.
TEST_P(StockAtCostServerTest, StockIsWorthWhatWasPaidLessTheCostIssued) {
    const Fields discounted{{"NZK", Value(0.9)}, {"NSL", Value(13.0)}};
    const auto receipt = saveAndAudit("CGSHZB", "pCgsh", {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"CGLX", Value(2)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}},
                                      {line(1, 1, 100, 10, discounted), line(2, 3, 100, 10, discounted)});
    const auto back = saveAndAudit("CGTHZB", "pCgth", {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"THLX", Value(2)}},
                                   {line(1, 1, 10, 10, discounted), line(2, 3, 10, 10, discounted)});
    const double paid = amount("CGSHZB", receipt.id) - amount("CGTHZB", back.id);
    EXPECT_DOUBLE_EQ(paid, 1800 - 180);

    // The requisition window prices 钢板 at its moving average; the server prices 钢管.
    ClientDataSet tmp;
    tmp.setConnection(&data_->cn);
    tmp.providerName = "pTmp";
    const double average = GetAveragePrice(QStringLiteral("1"), QString::fromLatin1(kDay), QStringLiteral("1"), tmp);
    EXPECT_DOUBLE_EQ(average, 9) << "the moving average of what was paid";
    saveAndAudit("LLZB", "pLl", {{"CKID", Value(1)}, {"JSR", Value("张三")}}, {line(1, 1, 30, average), line(2, 3, 30, 0)});
    const double issued = 30 * 9 + 30 * 9;

    ReportSqlEnv env;
    env.dbType = databaseType_;
    const QDate start(2026, 12, 1), end(2026, 12, 31);
    const auto total = query(BuildStockBalanceSQL(env, {}, start, end, false));
    double worth = 0;
    for (const auto& r : total) worth += r.at("JED").toDouble();
    EXPECT_NEAR(worth, paid - issued, 1e-6) << "库存总帐";
    ASSERT_EQ(total.size(), 2u);
    for (const auto& r : total) EXPECT_NEAR(r.at("JEB").toDouble(), 900, 1e-6) << "本期收入 of " << r.at("BH").toStdString();

    ClientDataSet scratch;
    scratch.setConnection(&data_->cn);
    scratch.providerName = "pTmp";
    const auto ledger = query(BuildStockLedgerReportSQL(env, {}, start, end, false),
                              [&](ClientDataSet& ds) { EXPECT_TRUE(FillStockLedgerBalances(ds, scratch, databaseType_, {}, start, end)); });
    double closing = 0;
    int closings = 0;
    for (const auto& r : ledger)
        if (r.at("ZBID_BH") == QStringLiteral("期末结存")) {
            closing += r.at("JED").toDouble();
            ++closings;
        }
    EXPECT_EQ(closings, 2);
    EXPECT_NEAR(closing, paid - issued, 1e-6) << "库存明细帐";
}

INSTANTIATE_TEST_SUITE_P(Engines, StockAtCostServerTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::client::testing

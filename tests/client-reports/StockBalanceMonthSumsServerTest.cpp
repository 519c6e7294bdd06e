// 库存总帐 reads whole months from the server's month sums of the ledger and the days of a month its
// start or end cuts from the ledger: its opening, receipts, issues and closing must equal a count
// of the ledger rows themselves, per goods and per warehouse, for periods of whole and cut months
// and with each filter the report offers, on SQLite and on PostgreSQL, after documents of three
// months were posted through the server, one unaudited, one deleted, one back-dated into the
// first month, and the opening stock imported before them all.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportSql.h"
#include "server/DocumentFixture.h"
#include "support/PostgresAccountSet.h"

namespace qz::client::testing {
namespace {

using server::testing::Fields;
using server::testing::insertLog;

// Runs once per engine: parameter 0 keeps the SQLite server that DmServer starts, and parameter 1
// points the server at a new PostgreSQL account set and tells the report SQL it is PostgreSQL.
class StockBalanceMonthSumsServerTest : public DmServer, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            // The PostgreSQL run depends on this requirement; the SQLite run does not.
            QZ_REQUIRE_POSTGRES();
            // The ini has to be replaced before DmServer::SetUp below, because that call starts
            // the server on whatever serverIni_ holds.
            serverIni_ = qz::testing::pgServerIni(qz::testing::newPgAccountSetForTest("qz_monthsums_report_"));
            // databaseType_ is handed to the report builders and to SqlDate, so dates and
            // functions are written for the engine under test.
            databaseType_ = 1;
        }
        DmServer::SetUp();
        // Ledger, goods, goods types, warehouses, staff and suppliers are emptied, so every figure
        // compared below comes only from the rows inserted here and the documents the test posts.
        for (const char* t : {"Inv_ItemList", "HP", "Pub_ItemType", "CK", "YG", "GYS"}) exec(std::string("delete from ") + t);
        // Two goods types, 1 and 2. The 成品 filter later maps to 2, so it keeps only goods A02.
        exec("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (1,'原料',0)");
        exec("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (2,'成品',0)");
        // Goods 1 (A01, type 1) and 2 (A02, type 2) are the two keys the report groups by.
        exec("insert into HP(ID,BH,PM,DW,HPLBID,JJ,HPHSFSID) values (1,'A01','钢板','张',1,10,1)");
        exec("insert into HP(ID,BH,PM,DW,HPLBID,JJ,HPHSFSID) values (2,'A02','螺栓','个',2,4,1)");
        // Warehouse 2 (分仓) is the one the warehouse filter selects with "(2)".
        exec("insert into CK(ID,MC) values (1,'总仓')");
        exec("insert into CK(ID,MC) values (2,'分仓')");
        // Staff 1 is the YGID that post() stamps on every document header. Supplier 7 is the GYSID
        // of the purchase documents.
        exec("insert into YG(ID,BH,XM) values (1,'Y01','张三')");
        exec("insert into GYS(ID,BH,MC) values (7,'G7','华东钢材')");
    }

    using Row = std::map<QString, QString>;

    // Runs one statement through provider pTmp. The ASSERT leaves only this helper on failure and
    // prints the server's last SQL error with the statement.
    void exec(const std::string& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(QString::fromStdString(sql), tmp)) << lastSqlError().toStdString() << "\n" << sql;
    }
    // Saves a document and then audits it. Each step is EXPECTed, so a refused save or audit does
    // not stop the test, and the id is returned either way.
    std::int64_t post(const std::string& table, const std::string& provider, const char* day, Fields header,
                      const std::vector<Fields>& lines) {
        // Every header gets the document date and clerk 1 appended, so callers pass only the
        // fields specific to the document type.
        header.push_back({"RQ", Value(day)});
        header.push_back({"YGID", Value(1)});
        // The header change log goes to provider+"zb" (for example pCgshzb) and the lines to the
        // provider itself. Both are inserts built with insertLog.
        const auto saved = wire::decodeDocumentReply(
            data_->cn
                .call("SaveDocument", {Value(table), Value(""), Value(false), wire::encodeChangeLog(insertLog(provider + "zb", {header})),
                                       wire::encodeChangeLog(insertLog(provider, lines))})
                .result);
        EXPECT_TRUE(saved.ok) << table << ": " << saved.message;
        // The document only reaches the ledger the report reads once it is audited, which is why
        // every posting is followed by an audit.
        const auto audited = wire::decodeDocumentReply(data_->cn.call("AuditDocument", {Value(table), Value(saved.id), Value(0)}).result);
        EXPECT_TRUE(audited.ok) << table << ": " << audited.message;
        return saved.id;
    }
    // One document line: line number, date, warehouse, goods, quantity and unit price. RECID is
    // the same for every line.
    static Fields line(int hh, const char* day, int warehouse, int goods, double sl, double dj) {
        return {{"HH", Value(hh)}, {"RQ", Value(day)}, {"CKID", Value(warehouse)}, {"HPID", Value(goods)},
                {"SL", Value(sl)}, {"DJ", Value(dj)}, {"RECID", Value("x")}};
    }
    // Opens a query and copies every row into a map keyed by the upper-cased field name, so
    // lookups such as "SLA" work whatever case the engine returns for column names.
    std::vector<Row> query(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        std::vector<Row> out;
        EXPECT_TRUE(OpenSQL(tmp, sql)) << lastSqlError().toStdString() << "\n" << sql.toStdString();
        for (tmp.first(); !tmp.eof(); tmp.next()) {
            Row r;
            for (int i = 0; i < tmp.fieldCount(); ++i) r[tmp.field(i)->fieldName().toUpper()] = tmp.field(i)->asString();
            out.push_back(std::move(r));
        }
        return out;
    }

    // The report's rows against a count of the ledger rows under the same filter, keyed by goods
    // (and warehouse name): opening, receipts and issues at quantity and cost, and the closing.
    void expectReportEqualsLedger(const std::string& after) {
        // Seven periods. They cover one whole month, three whole months, cuts at both ends, a
        // period inside one month, a whole start month with a cut end, a cut start with a whole
        // end, and a span into January 2027, which has no documents.
        const QDate periods[][2] = {{{2026, 11, 1}, {2026, 11, 30}}, {{2026, 10, 1}, {2026, 12, 31}}, {{2026, 11, 10}, {2026, 12, 20}},
                                    {{2026, 10, 8}, {2026, 10, 25}}, {{2026, 11, 1}, {2026, 12, 12}}, {{2026, 11, 19}, {2026, 12, 31}},
                                    {{2026, 12, 16}, {2027, 1, 31}}};
        // Four filters: none, warehouse 分仓 (id 2), goods A01, and type 成品. The lambda resolves 成品
        // to type id "2".
        const QString filters[] = {{},
                                   ReportFilterFragment({"RzButtonEdit_Stock", "分仓", "(2)"}, {}),
                                   ReportFilterFragment({"RzButtonEdit_ItemNO", "A01", {}}, {}),
                                   ReportFilterFragment({"CombItemType", "成品", {}}, [](const QString&) { return QStringLiteral("2"); })};
        ReportSqlEnv env;
        env.dbType = databaseType_;
        // This counts the report rows compared across all 56 combinations. The check at the end
        // makes sure an empty report in every case cannot pass.
        int rowsSeen = 0;
        for (const auto& period : periods)
            for (const QString& filter : filters)
                for (bool perWarehouse : {false, true}) {
                    const QDate start = period[0], end = period[1];
                    SCOPED_TRACE(after + ", " + start.toString(Qt::ISODate).toStdString() + " to " + end.toString(Qt::ISODate).toStdString() +
                                 filter.toStdString() + (perWarehouse ? ", per warehouse" : ""));
                    // This asserts that, for this filter and period, the report builds its
                    // month-sums query, so the comparison below exercises that path. It is passed
                    // the day after the period's last day.
                    ASSERT_TRUE(LedgerMonthSumsSQL(env, filter, start, end.addDays(1), {"SLA"})) << "the report did not read the month sums";
                    const QString key = perWarehouse ? QStringLiteral("H.BH, C.MC") : QStringLiteral("H.BH");
                    const QString s = SqlDate(databaseType_, start);
                    // An independent count of the ledger rows. Flag 1 rows are receipts and Flag
                    // -1 rows are issues. The opening is the signed sum of rows before the start,
                    // and receipts and issues are unsigned sums from the start on, with value
                    // taken as quantity times CBDJ.
                    const QString counted =
                        QStringLiteral("select H.BH, ") + (perWarehouse ? QStringLiteral("C.MC as CKMC") : QStringLiteral("'' as CKMC")) +
                        QStringLiteral(", sum(iif(M.RQ < %1, M.SL*M.Flag, 0)) as SLA, sum(iif(M.RQ < %1, M.SL*M.CBDJ*M.Flag, 0)) as JEA,"
                                       " sum(iif(M.RQ >= %1 and M.Flag = 1, M.SL, 0)) as SLB,"
                                       " sum(iif(M.RQ >= %1 and M.Flag = 1, M.SL*M.CBDJ, 0)) as JEB,"
                                       " sum(iif(M.RQ >= %1 and M.Flag = -1, M.SL, 0)) as SLC,"
                                       " sum(iif(M.RQ >= %1 and M.Flag = -1, M.SL*M.CBDJ, 0)) as JEC")
                            .arg(s) +
                        StockLedgerFrom(filter + ReportDateRange(databaseType_, false, start, end)) + QStringLiteral(" group by ") + key;
                    // Goods whose opening, receipts and issues quantities are all zero are left
                    // out of the expected set, because the size check below requires the report to
                    // show no row for them.
                    std::map<QString, Row> want;
                    for (Row& r : query(counted))
                        if (r["SLA"].toDouble() != 0 || r["SLB"].toDouble() != 0 || r["SLC"].toDouble() != 0)
                            want[r["BH"] + u'|' + r["CKMC"]] = r;
                    const auto got = query(BuildStockBalanceSQL(env, filter, start, end, perWarehouse));
                    // Equal sizes together with the lookup below mean the report has neither extra
                    // nor missing goods or warehouse rows.
                    ASSERT_EQ(got.size(), want.size());
                    for (const Row& g : got) {
                        // Built the same way as the expected key: the report's CKMC is used only
                        // per warehouse, otherwise an empty string, to match the ''.
                        const QString k = g.at("BH") + u'|' + (perWarehouse ? g.at("CKMC") : QString());
                        ASSERT_TRUE(want.count(k)) << k.toStdString();
                        const Row& w = want[k];
                        for (const char* f : {"SLA", "JEA", "SLB", "JEB", "SLC", "JEC"})
                            EXPECT_NEAR(g.at(f).toDouble(), w.at(f).toDouble(), 1e-6) << k.toStdString() << " " << f;
                        // The closing is checked against what the ledger implies: opening plus
                        // receipts minus issues. For example, opening 130, receipts 20 and issues
                        // 25 must give 125.
                        EXPECT_NEAR(g.at("SLD").toDouble(), w.at("SLA").toDouble() + w.at("SLB").toDouble() - w.at("SLC").toDouble(), 1e-6)
                            << k.toStdString() << " closing";
                        EXPECT_NEAR(g.at("JED").toDouble(), w.at("JEA").toDouble() + w.at("JEB").toDouble() - w.at("JEC").toDouble(), 1e-6)
                            << k.toStdString() << " closing value";
                        ++rowsSeen;
                    }
                }
        EXPECT_GT(rowsSeen, 0);
    }
};

// Names the two instances by engine so a failure shows which database it ran on.
std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// Caught: an opening read from sums that missed the days of the start month before the start, a
// back-dated document, or an unposted one shows an opening in 库存总帐 that 库存明细帐 does not.
TEST_P(StockBalanceMonthSumsServerTest, OpeningReceiptsIssuesAndClosingEqualTheLedger) {
    // Header fields shared by the purchase receipts. in() adds the receiving warehouse.
    const Fields supplier{{"GYSID", Value(7)}, {"CGLX", Value(2)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}};
    auto in = [&](int warehouse) {
        Fields h = supplier;
        h.push_back({"CKID", Value(warehouse)});
        return h;
    };
    // Header for the requisition (LLZB) and return (TLZB) documents, both at warehouse 1.
    const Fields clerk{{"CKID", Value(1)}, {"JSR", Value("张三")}};
    // Sets an opening of 12 of A02 in warehouse 2. The import dated 2026-09-30 puts this stock
    // before every document, and it is expected to return 1.
    exec("update HP set INSL=12, CKID=2 where ID=2");
    const auto imported = data_->cn.call("ImportOpeningStock", {Value("2026-09-30")});
    EXPECT_EQ(imported.result.asInteger(), 1) << "the opening stock was not imported";
    // October: receipts of A01 and A02 into warehouse 1, then A01 into warehouse 2.
    post("CGSHZB", "pCgsh", "2026-10-05", in(1), {line(1, "2026-10-05", 1, 1, 100, 10), line(2, "2026-10-05", 1, 2, 50, 4)});
    post("CGSHZB", "pCgsh", "2026-10-20", in(2), {line(1, "2026-10-20", 2, 1, 30, 11)});
    // November: a requisition, a transfer and a return to the supplier, so the November month sums
    // hold both flags.
    post("LLZB", "pLl", "2026-11-03", clerk, {line(1, "2026-11-03", 1, 1, 20, 10)});
    // A transfer of 10 A02 from warehouse 1 (DCCID) to warehouse 2 (DRCID). It makes the
    // per-warehouse rows differ from the per-goods rows.
    post("CKDBZB", "pCkdb", "2026-11-18", {{"DCCID", Value(1)}, {"DRCID", Value(2)}, {"DBTYPE", Value("CKDB")}, {"JSR", Value("张三")}},
         {line(1, "2026-11-18", 1, 2, 10, 4)});
    post("CGTHZB", "pCgth", "2026-11-25", {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"THLX", Value(2)}},
         {line(1, "2026-11-25", 1, 1, 5, 10)});
    post("TLZB", "pTl", "2026-12-02", clerk, {line(1, "2026-12-02", 1, 1, 4, 10)});
    // The December receipt and issue ids are kept so the test can later unaudit one and delete the
    // other.
    const std::int64_t december = post("CGSHZB", "pCgsh", "2026-12-09", in(2), {line(1, "2026-12-09", 2, 2, 20, 5)});
    const std::int64_t issued = post("LLZB", "pLl", "2026-12-15", {{"CKID", Value(2)}, {"JSR", Value("张三")}},
                                     {line(1, "2026-12-15", 2, 2, 7, 4.5)});
    // The first full comparison, once every document is audited.
    expectReportEqualsLedger("posted");

    auto reply = [](const Value& v) { return wire::decodeDocumentReply(v); };
    // Unaudits the December receipt, so the month sums and the ledger must both drop it.
    const auto unaudited = reply(data_->cn.call("UnauditDocument", {Value("CGSHZB"), Value(december), Value(1)}).result);
    EXPECT_TRUE(unaudited.ok) << unaudited.message;
    expectReportEqualsLedger("a receipt unaudited");
    // The December issue is unaudited and then deleted, and the report must again equal the
    // ledger.
    EXPECT_TRUE(reply(data_->cn.call("UnauditDocument", {Value("LLZB"), Value(issued), Value(1)}).result).ok);
    const auto deleted = reply(data_->cn.call("DeleteDocument", {Value("LLZB"), Value(issued)}).result);
    EXPECT_TRUE(deleted.ok) << deleted.message;
    expectReportEqualsLedger("an issue unaudited and deleted");
    // A receipt dated into October, posted after December's documents, changes the October sums
    // and the opening of every later period.
    post("CGSHZB", "pCgsh", "2026-10-12", in(1), {line(1, "2026-10-12", 1, 2, 8, 4.5), line(2, "2026-10-12", 1, 1, 3, 9.5)});
    expectReportEqualsLedger("a receipt back-dated into the first month");
}

// Parameter 0 runs SQLite and 1 runs PostgreSQL, as SetUp reads it.
INSTANTIATE_TEST_SUITE_P(Engines, StockBalanceMonthSumsServerTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::client::testing

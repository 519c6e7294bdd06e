// The report SQL builders run against a real account set: the sums a manager reads must match
// the ledger and the documents of the fixture.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "client/business/reports/CashReportSql.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportSql.h"
#include "client/business/reports/StockLedgerBalances.h"
#include "client/business/reports/StockReportSql.h"

namespace qz::client::testing {
namespace {

class ReportSqlTest : public ReportDb {
protected:
    ReportSqlEnv env;
    QString untilEnd() const { return ReportDateRange(0, false, start(), end()); }
    QString period() const { return ReportDateRange(0, true, start(), end()); }
    static QString itemNo(const char* code) {
        return ReportFilterFragment({QStringLiteral("RzButtonEdit_ItemNO"), QString::fromUtf8(code), {}}, {});
    }
};

// Every builder's text is accepted by the server in each of its modes (an ambiguous or misspelt
// column would stop the report with a server error).
TEST_F(ReportSqlTest, EveryBuilderTextRuns) {
    env.attrFields = QStringLiteral(",SX1,SX4");
    const QString w = period();
    const QStringList texts = {
        BuildAccountFlowSQL(env, end(), start()),
        BuildAccountFlowSQL(env, end(), std::nullopt),
        BuildExpenseIncomeSQL(env, 1, end(), start()),
        BuildStockLedgerSQL(w),
        BuildRequisitionSQL(env, w, 0), BuildRequisitionSQL(env, w, 1), BuildRequisitionSQL(env, w, 2),
        BuildPurchaseSQL(env, w, 0), BuildPurchaseSQL(env, w, 1), BuildPurchaseSQL(env, w, 2),
        BuildLedgerByPartySQL(w, 0), BuildLedgerByPartySQL(w, 1),
        BuildStockBalanceSQL(env, {}, start(), end(), false), BuildStockBalanceSQL(env, {}, start(), end(), true),
        BuildStockLedgerReportSQL(env, {}, start(), end(), false), BuildStockLedgerReportSQL(env, {}, start(), end(), true),
        BuildStockAlarmSQL(env, {}, 0),
        BuildPerWarehouseStockSQL(env, {}, end(), {{1, "总仓"}, {2, "分仓"}}),
        BuildCountDifferenceSQL(w),
        BuildCashLedgerSQL(env, start(), end(), TypeCondition("帐户转入")),
        BuildCashTotalsSQL(env, start(), end(), {}),
        BuildExpenseLinesSQL(env, 0, start(), end(), {}),
        BuildExpenseTotalsSQL(env, 0, start(), end(), TypeCondition("费用开支", true)),
    };
    for (const QString& sql : texts) query(sql);
}

// 库存总帐: opening, receipts and issues at the ledger's cost, closing = opening +
// in - out. Requisition rows carry no discount and still lower the stock value; a sale at 09:30
// on the last day of the period counts; goods moved only after the end are left out.
TEST_F(ReportSqlTest, StockBalanceSumsMatchTheLedger) {
    const auto rows = query(BuildStockBalanceSQL(env, {}, start(), end(), false));
    EXPECT_EQ(column(rows, "BH"), QStringList({"A01", "B01", "B02", "C02", "C03"}));
    struct Expect {
        const char* bh;
        double sla, jea, slb, jeb, slc, jec, sld, jed;
    };
    const Expect expected[] = {
        {"A01", 10, 20, 6, 17.5, 6, 15, 10, 22.5},
        {"B01", 3, 15, 0, 0, 0, 0, 3, 15},
        {"B02", 0, 0, 5, 5, 5, 5, 0, 0},
        {"C02", 100, 0, 0, 0, 0, 0, 100, 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.bh);
        const Row& r = rowWhere(rows, "BH", e.bh);
        EXPECT_DOUBLE_EQ(num(r, "SLA"), e.sla);
        EXPECT_DOUBLE_EQ(num(r, "JEA"), e.jea);
        EXPECT_DOUBLE_EQ(num(r, "SLB"), e.slb);
        EXPECT_DOUBLE_EQ(num(r, "JEB"), e.jeb);
        EXPECT_DOUBLE_EQ(num(r, "SLC"), e.slc);
        EXPECT_DOUBLE_EQ(num(r, "JEC"), e.jec);
        EXPECT_DOUBLE_EQ(num(r, "SLD"), e.sld);
        EXPECT_DOUBLE_EQ(num(r, "JED"), e.jed);
    }
}

// Per warehouse each goods appears once per warehouse with the warehouse first; the warehouse
// filter of the report applies.
TEST_F(ReportSqlTest, StockBalancePerWarehouseSplitsTheGoods) {
    const auto rows = query(BuildStockBalanceSQL(env, itemNo("A01"), start(), end(), true));
    ASSERT_EQ(rows.size(), 2u);
    const Row& main = rowWhere(rows, "CKMC", "总仓");
    EXPECT_DOUBLE_EQ(num(main, "SLA"), 10);
    EXPECT_DOUBLE_EQ(num(main, "SLB"), 1);
    EXPECT_DOUBLE_EQ(num(main, "SLC"), 6);
    EXPECT_DOUBLE_EQ(num(main, "SLD"), 5);
    EXPECT_DOUBLE_EQ(num(main, "JED"), 7.5);
    const Row& branch = rowWhere(rows, "CKMC", "分仓");
    EXPECT_DOUBLE_EQ(num(branch, "SLD"), 5);
    EXPECT_DOUBLE_EQ(num(branch, "JEB"), 15);

    const QString onlyBranch = ReportFilterFragment({"RzButtonEdit_Stock", "分仓", "(2)"}, {});
    const auto picked = query(BuildStockBalanceSQL(env, onlyBranch, start(), end(), true));
    EXPECT_EQ(column(picked, "CKMC"), QStringList({"分仓", "分仓"}));  // A01 and B02
}

// 库存明细帐 for one item: title, opening, the movements by date and ledger ID with the running
// balance of every ledger row up to their date (two rows of one date show the same balance),
// and the closing.
TEST_F(ReportSqlTest, StockLedgerRunsTheBalanceThroughThePeriod) {
    ClientDataSet scratch;
    scratch.setConnection(&data_->cn);
    scratch.providerName = "pTmp";
    const auto rows = query(BuildStockLedgerReportSQL(env, itemNo("A01"), start(), end(), false), [&](ClientDataSet& ds) {
        EXPECT_TRUE(FillStockLedgerBalances(ds, scratch, 0, itemNo("A01"), start(), end()));
    });
    EXPECT_EQ(column(rows, "ZBID_BH"), QStringList({"", "期初结存", "CS2402030001", "LL2402100001", "TL2402100001",
                                                    "XS2402290001", "期末结存"}));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].at("BHPM"), "A01_螺丝");
    EXPECT_DOUBLE_EQ(num(rows[1], "SLA"), 10);
    EXPECT_DOUBLE_EQ(num(rows[1], "JEA"), 20);
    EXPECT_DOUBLE_EQ(num(rows[1], "DJA"), 2);
    EXPECT_EQ(rows[2].at("LX"), "采购收货");
    EXPECT_DOUBLE_EQ(num(rows[2], "SLB"), 5);
    EXPECT_DOUBLE_EQ(num(rows[2], "JEB"), 15);
    EXPECT_DOUBLE_EQ(num(rows[2], "SLD"), 15);
    EXPECT_DOUBLE_EQ(num(rows[2], "JED"), 35);
    EXPECT_EQ(rows[3].at("LX"), "领料");
    EXPECT_DOUBLE_EQ(num(rows[3], "SLC"), 4);
    EXPECT_DOUBLE_EQ(num(rows[3], "JEC"), 10);
    EXPECT_DOUBLE_EQ(num(rows[3], "SLD"), 12);
    EXPECT_DOUBLE_EQ(num(rows[4], "SLD"), 12);
    EXPECT_DOUBLE_EQ(num(rows[4], "JED"), 27.5);
    EXPECT_DOUBLE_EQ(num(rows[5], "SLD"), 10);
    EXPECT_DOUBLE_EQ(num(rows[5], "DJD"), 2.25);
    EXPECT_DOUBLE_EQ(num(rows[6], "SLD"), 10);
    EXPECT_DOUBLE_EQ(num(rows[6], "JED"), 22.5);
    EXPECT_DOUBLE_EQ(num(rows[6], "DJD"), 2.25);
}

// Items without movement in the period keep title, opening and closing; items moved only after
// the end do not appear; with "only movements" the quiet items go and each row names its item.
TEST_F(ReportSqlTest, StockLedgerShowsQuietItemsUnlessOnlyMovementsAreAsked) {
    const auto all = query(BuildStockLedgerReportSQL(env, {}, start(), end(), false));
    QStringList b01, codes;
    for (const Row& r : all) {
        if (r.at("BH") == "B01") b01 << r.at("ZBID_BH");
        if (!codes.contains(r.at("BH"))) codes << r.at("BH");
    }
    EXPECT_EQ(b01, QStringList({"", "期初结存", "期末结存"}));
    EXPECT_EQ(codes, QStringList({"A01", "B01", "B02", "C02", "C03"}));
    // B02 was moved without an employee: its title row is still there.
    EXPECT_EQ(rowWhere(all, "BHPM", "B02_调拨件").at("ZBID_BH"), "");

    const auto moved = query(BuildStockLedgerReportSQL(env, {}, start(), end(), true));
    EXPECT_EQ(column(moved, "BHPM"),
              QStringList({"A01_螺丝", "A01_螺丝", "A01_螺丝", "A01_螺丝", "B02_调拨件", "B02_调拨件"}));
}

// 分仓库存汇总表: one column per warehouse, rows of one item and warehouse added up; an item
// whose warehouses add up to 0 is left out.
TEST_F(ReportSqlTest, PerWarehouseSummaryAddsUpEachWarehouse) {
    const auto rows = query(BuildPerWarehouseStockSQL(env, {}, end(), {{1, "总仓"}, {2, "分仓"}}));
    EXPECT_EQ(column(rows, "BH"), QStringList({"A01", "B01", "C02", "C03"}));
    const Row& a01 = rowWhere(rows, "BH", "A01");
    EXPECT_DOUBLE_EQ(num(a01, "S1"), 5);
    EXPECT_DOUBLE_EQ(num(a01, "S2"), 5);
    EXPECT_DOUBLE_EQ(num(a01, "ALLQTY"), 10);

    EXPECT_EQ(WarehouseListSQL("(2,1)"), "select id,mc from ck where id in(2,1) order by id ");
    EXPECT_EQ(WarehouseListSQL("1;drop table HP"), "select id,mc from ck order by id ");
}

// 库存报警明细表: an item without minimum is never listed; an item never stocked is below its
// minimum; an item without maximum is never "above" it.
TEST_F(ReportSqlTest, StockAlarmListsItemsOutsideTheirLimits) {
    exec("update HP set SX=4, XX=0 where ID=3");  // B01: 3 in stock, minimum 4, no maximum
    struct Case {
        int mode;
        QStringList codes;
    };
    const Case cases[] = {{0, {"B01", "C01", "C03"}}, {1, {"B01", "C01"}}, {2, {"C03"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(column(query(BuildStockAlarmSQL(env, {}, c.mode)), "BH"), c.codes);
    }
    const auto rows = query(BuildStockAlarmSQL(env, {}, 0));
    EXPECT_DOUBLE_EQ(num(rowWhere(rows, "BH", "C01"), "QTY"), 0);
}

TEST_F(ReportSqlTest, CountDifferencesListOnlyStockCountRows) {
    ledger(20, "2024-02-12", "KCPD", 1, "PD2402120001", 2, -2, 1.5, 1.5, 1, 0, 0);
    const auto rows = query(BuildCountDifferenceSQL(period()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("BH"), "A02");
    EXPECT_DOUBLE_EQ(num(rows[0], "JE"), -3);
}

// Purchases by mode and audit levels: returns negated in mode 2 with a positive price; only
// fully audited documents count, and a company without audit levels still leaves out
// unaudited documents.
TEST_F(ReportSqlTest, PurchaseSumsFollowModeAndAuditLevels) {
    struct Case {
        int auditNum, mode;
        int rows;
        double je;
    };
    const Case cases[] = {{1, 0, 2, 36.06}, {1, 1, 1, 6}, {1, 2, 3, 30.06}, {0, 0, 2, 36.06}, {2, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "audit " << c.auditNum << " mode " << c.mode);
        env.auditNum = c.auditNum;
        const auto rows = query(BuildPurchaseSQL(env, period(), c.mode));
        EXPECT_EQ(int(rows.size()), c.rows);
        double je = 0;
        for (const Row& r : rows) je += num(r, "JE");
        EXPECT_NEAR(je, c.je, 1e-9);
    }
    env.auditNum = 1;
    const auto both = query(BuildPurchaseSQL(env, period(), 2));
    const Row& ret = rowWhere(both, "LX", "采购退货");
    EXPECT_DOUBLE_EQ(num(ret, "SL"), -2);
    EXPECT_DOUBLE_EQ(num(ret, "DJ"), 3);
    EXPECT_DOUBLE_EQ(num(ret, "JE"), -6);
}

// Requisitions take the department of the header's employee; returns come only with mode 1/2.
TEST_F(ReportSqlTest, RequisitionsCarryTheEmployeesDepartment) {
    const auto rows = query(BuildRequisitionSQL(env, period(), 0) + " order by M.DJBH, D.HH");
    EXPECT_EQ(column(rows, "MC"), QStringList({"生产部", "生产部", "销售部"}));
    EXPECT_EQ(column(rows, "LX"), QStringList({"领料", "领料", "领料"}));
    const auto returns = query(BuildRequisitionSQL(env, period(), 1));
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_DOUBLE_EQ(num(returns[0], "SL"), 1);
    double net = 0;
    for (const Row& r : query(BuildRequisitionSQL(env, period(), 2))) net += num(r, "JE");
    EXPECT_NEAR(net, 10 + 3 * 1.333 + 2.5 - 2.5, 1e-9);
    // A department filter of the dispatcher (" and C.ID in (...)") limits to that department.
    EXPECT_EQ(query(BuildRequisitionSQL(env, period() + " and C.ID in (2)", 0)).size(), 1u);
}

// Account flow: receipts on credit give no row, transfers give both sides, the start date bounds
// every branch including transfers.
TEST_F(ReportSqlTest, AccountFlowSumsPerAccount) {
    auto sums = [&](const QString& sql) {
        std::map<QString, std::pair<double, double>> out;
        for (const Row& r : query(sql)) {
            out[r.at("ZHID")].first += num(r, "JEA");
            out[r.at("ZHID")].second += num(r, "JEB");
        }
        return out;
    };
    auto period = sums(BuildAccountFlowSQL(env, end(), start()));
    EXPECT_DOUBLE_EQ(period["1"].first, 0);
    EXPECT_DOUBLE_EQ(period["1"].second, 15 - 6 + 50 + 12);
    EXPECT_DOUBLE_EQ(period["2"].first, 50 + 80 + 7);
    auto toEnd = sums(BuildAccountFlowSQL(env, end(), std::nullopt));
    EXPECT_DOUBLE_EQ(toEnd["1"].first, 30);
    EXPECT_DOUBLE_EQ(toEnd["2"].second, 30);
    // The receipt on credit (cash part 0) gives no row.
    EXPECT_EQ(query("select * from (" + BuildAccountFlowSQL(env, end(), start()) + ") f where DJBH='CS2402200001'").size(), 0u);
    EXPECT_EQ(query("select * from (" + BuildAccountFlowSQL(env, end(), start()) + ") f where DJBH='CS2402030001'").size(), 1u);
}

// 现金银行总帐: opening = the account's own opening + flows before the start; closing = opening +
// income - expense; an account with only an opening shows it as closing; an empty account goes.
TEST_F(ReportSqlTest, CashTotalsBalanceEachAccount) {
    const auto rows = query(BuildCashTotalsSQL(env, start(), end(), {}));
    EXPECT_EQ(column(rows, "MC"), QStringList({"现金", "银行", "备用金"}));
    struct Expect {
        const char* mc;
        double jea, jeb, jec, jed;
    };
    for (const Expect& e : {Expect{"现金", 130, 0, 71, 59}, Expect{"银行", -30, 137, 0, 107}, Expect{"备用金", 40, 0, 0, 40}}) {
        SCOPED_TRACE(e.mc);
        const Row& r = rowWhere(rows, "MC", e.mc);
        EXPECT_DOUBLE_EQ(num(r, "JEA"), e.jea);
        EXPECT_DOUBLE_EQ(num(r, "JEB"), e.jeb);
        EXPECT_DOUBLE_EQ(num(r, "JEC"), e.jec);
        EXPECT_DOUBLE_EQ(num(r, "JED"), e.jed);
    }
    // The type filter: only the receiving side of transfers, without document numbers.
    const auto in = query(BuildCashLedgerSQL(env, start(), end(), TypeCondition("帐户转入")));
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].at("ZHMC"), "银行");
    EXPECT_EQ(in[0].at("DH"), "");
}

// Expense and income lines: the class filter, lines of a deleted class left out, the totals
// per type and class.
TEST_F(ReportSqlTest, ExpenseLinesAndTotalsByClass) {
    const auto lines = query(BuildExpenseLinesSQL(env, 0, start(), end(), {}));
    EXPECT_EQ(column(lines, "MC"), QStringList({"电费", "杂项收入"}));
    EXPECT_EQ(column(lines, "VENDER"), QStringList({"甲供应商", "丙客户"}));
    EXPECT_EQ(query(BuildExpenseLinesSQL(env, 2, start(), end(), {})).size(), 1u);
    const QString both = TypeCondition("费用开支", true) + " and M.Vender like " + "'甲%'";
    EXPECT_EQ(query(BuildExpenseLinesSQL(env, 0, start(), end(), both)).size(), 1u);

    const auto totals = query(BuildExpenseTotalsSQL(env, 0, start(), end(), {}));
    EXPECT_EQ(column(totals, "LX"), QStringList({"费用开支", "其它收入"}));  // Chinese text sorts in GBK order
    EXPECT_DOUBLE_EQ(num(rowWhere(totals, "MC", "电费"), "JEA"), 12);
    EXPECT_DOUBLE_EQ(num(rowWhere(totals, "MC", "杂项收入"), "JEB"), 7);
}

// A typed goods name is matched literally: "50%" finds the item named so and not every item
// with "50" in its name; a quote in a typed name cannot end the text.
TEST_F(ReportSqlTest, TypedFilterTextIsMatchedLiterally) {
    exec("insert into HP(ID,BH,PM,HPLBID) values (8,'B03','500克装',3)");
    ledger(21, "2024-02-02", "CS", 1, "CS2402020001", 8, 1, 1, 1, 1, 1, 1);
    const QString like = ReportFilterFragment({"CombItem", "50%", {}}, {});
    EXPECT_EQ(column(query(BuildStockLedgerSQL(like)), "BH"), QStringList({"B01"}));
    const QString quoted = ReportFilterFragment({"RzButtonEdit_ItemNO", "A01' or '1'='1", {}}, {});
    EXPECT_TRUE(query(BuildStockLedgerSQL(quoted)).empty());
}

}  // namespace
}  // namespace qz::client::testing

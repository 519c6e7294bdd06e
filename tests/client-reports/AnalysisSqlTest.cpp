// The analysis texts run on the server over the fixture's documents and ledger; every figure is
// computed here from the fixture's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "AnalysisFixture.h"
#include "client/business/reports/AnalysisSql.h"
#include "client/core/ComFun.h"
#include "support/PostgresAccountSet.h"

namespace qz::client::testing {
namespace {

// Each analysis text on both engines the server serves: the same Jet text is translated to each
// and planned by each its own way.
class AnalysisSqlTest : public AnalysisDb, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            serverIni_ = qz::testing::pgServerIni(qz::testing::newPgAccountSetForTest("qz_analysis_"));
            databaseType_ = 1;
        }
        AnalysisDb::SetUp();
    }
    static ReportSqlEnv env(int auditNum = 1) {
        ReportSqlEnv e;
        e.auditNum = auditNum;
        return e;
    }
    // A cell as a number, or NaN when it is null (empty text).
    static double cell(const Row& r, const QString& name) {
        auto it = r.find(name.toUpper());
        if (it == r.end()) return -99999;
        return it->second.isEmpty() ? std::nan("") : it->second.toDouble();
    }
};

// The key of a document under a key column of the yearly analysis.
QString keyOf(const AnalysisDoc& d, const QString& column) {
    const QString c = column.toUpper();
    if (c == "PM") return GoodsName(d.hpid);
    if (c == "KHMC") return CustomerName(d.party);
    if (c == "GYSMC") return SupplierName(d.party);
    if (c == "YWY" || c == "JSR") return QString::fromUtf8(d.person);
    if (c == "MC") return DepartmentOf(d.ygid);
    return {};
}

char kindOf(YearlySource s) { return s == YearlySource::Sales ? 'S' : s == YearlySource::Purchase ? 'C' : 'L'; }

// Every variant and content of the yearly analysis: per key and month the sums of the year's
// audited documents, null in months without any, AllAmount the year's total. A wrong month,
// a document of another year, an unaudited one, or a shifted key would change a cell.
TEST_P(AnalysisSqlTest, YearlyAnalysisSumsPerKeyAndMonth) {
    for (int auditNum : {1, 2}) {
        for (const YearlyVariant& v : YearlyVariants()) {
            for (const YearlyKey& key : v.keys) {
                SCOPED_TRACE((v.caption + " " + key.column + " audit " + QString::number(auditNum)).toStdString());
                std::map<QString, std::map<int, std::pair<double, double>>> expected;
                for (const AnalysisDoc& d : AnalysisDocs()) {
                    if (d.kind != kindOf(v.source) || d.uflag != std::max(1, auditNum) || d.date().year() != 2024) continue;
                    auto& cellSum = expected[keyOf(d, key.column)][d.date().month()];
                    cellSum.first += d.sl;
                    cellSum.second += d.amount();
                }
                const auto rows = query(BuildYearlyAnalysisSQL(env(auditNum), v, key.column, 2024));
                ASSERT_EQ(rows.size(), expected.size());
                for (const auto& [k, months] : expected) {
                    const Row& r = rowWhere(rows, "KEYID", k);
                    double all = 0;
                    for (int m = 1; m <= 12; ++m) {
                        const double qty = cell(r, QStringLiteral("Qty%1").arg(m)), amount = cell(r, QStringLiteral("Amount%1").arg(m));
                        auto it = months.find(m);
                        if (it == months.end()) {
                            EXPECT_TRUE(std::isnan(qty) && std::isnan(amount)) << k.toStdString() << " month " << m;
                            continue;
                        }
                        EXPECT_NEAR(qty, it->second.first, 1e-9) << k.toStdString() << " month " << m;
                        EXPECT_NEAR(amount, it->second.second, 1e-9) << k.toStdString() << " month " << m;
                        all += it->second.second;
                    }
                    EXPECT_NEAR(cell(r, "AllAmount"), all, 1e-9) << k.toStdString();
                }
            }
        }
    }
}

// Keys longer than the twenty characters of the old work table come through whole.
TEST_P(AnalysisSqlTest, YearlyAnalysisKeepsLongKeys) {
    const QString longName = QString(30, u'长');
    exec("update HP set PM='" + longName + "' where ID=1");
    const auto rows = query(BuildYearlyAnalysisSQL(env(), *FindYearlyVariant("年采购量分析"), "PM", 2024));
    rowWhere(rows, "KEYID", longName);
}

struct PriceExpect {
    AnalysisLedgerRow low, high;
    double sum = 0;
    int count = 0;
};

// Per goods, goods and counterparty, or counterparty, for both sides: the lowest and highest
// price with the date, salesman and counterparty of the row that stands for it (the latest
// ledger row at that price), the average over the group and the goods' latest price over all
// counterparties.
TEST_P(AnalysisSqlTest, PriceAnalysisExtremesAverageAndLatest) {
    for (int side : {0, 1}) {
        for (int content : {0, 1, 2}) {
            SCOPED_TRACE(QStringLiteral("side %1 content %2").arg(side).arg(content).toStdString());
            const auto rows = periodRows(side);
            std::map<std::pair<int, int>, PriceExpect> groups;
            std::map<int, AnalysisLedgerRow> latest;
            for (const AnalysisLedgerRow& r : rows) {
                PriceExpect& g = groups[{r.hpid, content == 0 ? 0 : r.party}];
                if (g.count == 0 || r.dj < g.low.dj || (r.dj == g.low.dj && r.id > g.low.id)) g.low = r;
                if (g.count == 0 || r.dj > g.high.dj || (r.dj == g.high.dj && r.id > g.high.id)) g.high = r;
                g.sum += r.dj;
                ++g.count;
                if (!latest.count(r.hpid) || r.id > latest[r.hpid].id) latest[r.hpid] = r;
            }
            const QString party = side == 0 ? "KH" : "GYS";
            auto partyName = [&](int id) { return side == 0 ? CustomerName(id) : SupplierName(id); };
            const auto got = query(BuildPriceAnalysisSQL(ReportDateRange(0, true, start(), end()), side, content));
            ASSERT_EQ(got.size(), groups.size());
            for (const auto& [key, g] : groups) {
                const Row* r = nullptr;
                for (const Row& candidate : got)
                    if (candidate.at("BH") == GoodsCode(key.first) && (content == 0 || candidate.at("KHGYS") == partyName(key.second)))
                        r = &candidate;
                ASSERT_NE(r, nullptr) << key.first << "/" << key.second;
                EXPECT_NEAR(num(*r, "DJ"), g.low.dj, 1e-9);
                EXPECT_EQ(r->at("RQ").left(10), QString::fromLatin1(g.low.rq).left(10));
                EXPECT_EQ(r->at("XM"), EmployeeName(g.low.ygid));
                EXPECT_EQ(r->at("KHGYS"), partyName(g.low.party));
                EXPECT_NEAR(num(*r, "DJ2"), g.high.dj, 1e-9);
                EXPECT_EQ(r->at("RQ2").left(10), QString::fromLatin1(g.high.rq).left(10));
                EXPECT_EQ(r->at("XM2"), EmployeeName(g.high.ygid));
                EXPECT_EQ(r->at("KHGYS2"), partyName(g.high.party));
                EXPECT_NEAR(num(*r, "DJ_AVG"), g.sum / g.count, 1e-9);
                EXPECT_NEAR(num(*r, "DJ_NEW"), latest[key.first].dj, 1e-9);
            }
            (void)party;
        }
    }
}

// Per goods the quantity and amount of the period and its share of the total; the shares add
// up to 100 %.
TEST_P(AnalysisSqlTest, StructureSharesAddUpToHundred) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        const QString cond = ReportDateRange(0, true, start(), end());
        std::map<int, std::pair<double, double>> perGoods;
        double total = 0;
        for (const AnalysisLedgerRow& r : periodRows(side)) {
            perGoods[r.hpid].first += r.sl;
            perGoods[r.hpid].second += r.amount();
            total += r.amount();
        }
        const auto totalRows = query(BuildStructureTotalSQL(cond, side));
        ASSERT_EQ(totalRows.size(), 1u);
        EXPECT_NEAR(num(totalRows[0], "JE"), total, 1e-9);
        const auto rows = query(BuildStructureSQL(env(), cond, side, total));
        ASSERT_EQ(rows.size(), perGoods.size());
        double shares = 0;
        for (const auto& [hpid, sums] : perGoods) {
            const Row& r = rowWhere(rows, "BH", GoodsCode(hpid));
            EXPECT_NEAR(num(r, "SL_ALL"), sums.first, 1e-9);
            EXPECT_NEAR(num(r, "JE"), sums.second, 1e-9);
            EXPECT_NEAR(num(r, "RATE"), sums.second * 100 / total, 1e-9);
            shares += num(r, "RATE");
        }
        EXPECT_NEAR(shares, 100, 1e-9);
    }
}

// The label of a purchase receipt or requisition under a chart dimension.
QString chartLabel(const AnalysisDoc& d, const QString& dimension) {
    if (dimension == "月份") return d.date().toString("MM") + "月";
    if (dimension == "部门") return DepartmentOf(d.ygid);
    if (dimension == "员工") return EmployeeName(d.ygid);
    if (dimension == "货品") return GoodsName(d.hpid);
    if (dimension == "货品类别") return GoodsCategory(d.hpid);
    if (dimension == "客户") return CustomerName(d.party);
    if (dimension == "供应商") return SupplierName(d.party);
    return {};
}

// Every variant and dimension of the chart: quantity x price of the audited documents whose
// header date lies in the period, the largest groups first (months in calendar order), cut at
// the ranking count.
TEST_P(AnalysisSqlTest, ChartRanksAuditedAmountsOfThePeriod) {
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    for (int auditNum : {1, 2}) {
        for (const ChartVariant& v : ChartVariants()) {
            const char kind = v.lines == "CGSH" ? 'C' : v.lines == "XSKD" ? 'S' : 'L';
            for (const QString& dim : v.dimensions) {
                for (int top : {12, 1}) {
                    SCOPED_TRACE((v.caption + " " + dim + QStringLiteral(" top %1 audit %2").arg(top).arg(auditNum)).toStdString());
                    std::map<QString, double> sums;
                    for (const AnalysisDoc& d : AnalysisDocs())
                        if (d.kind == kind && d.uflag == std::max(1, auditNum) && d.date() >= from && d.date() <= to)
                            sums[chartLabel(d, dim)] += d.sl * d.dj;
                    std::vector<std::pair<QString, double>> expected(sums.begin(), sums.end());
                    if (dim != "月份")
                        std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.second > b.second; });
                    if (int(expected.size()) > top) expected.resize(std::size_t(top));
                    const auto rows = query(BuildChartSQL(env(auditNum), v, dim, top, from, to, v.caption));
                    ASSERT_EQ(rows.size(), expected.size());
                    for (std::size_t i = 0; i < rows.size(); ++i) {
                        EXPECT_EQ(rows[i].at(dim), expected[i].first) << i;
                        EXPECT_NEAR(num(rows[i], v.caption.toUtf8().constData()), expected[i].second, 1e-9) << i;
                    }
                }
            }
        }
    }
}

// The head count per department leaves out employees without one; 婚否 labels an empty status
// 未婚 in a group of its own; nationality is asked under its SQL name 名族.
TEST_P(AnalysisSqlTest, HeadCountPerDimension) {
    exec("delete from YG");
    struct Emp {
        int id, bmid;
        const char *xb, *mz, *zw, *zy;
        const char* hf;  // "1", "0" or "null"
    };
    const Emp emps[] = {{1, 1, "男", "汉", "经理", "会计", "1"}, {2, 2, "女", "汉", "职员", "会计", "0"},
                        {3, 1, "女", "回", "职员", "机械", "1"}, {4, 0, "男", "汉", "职员", "机械", "0"}};
    for (const Emp& e : emps)
        exec(QStringLiteral("insert into YG(ID,BH,XM,BMID,XB,MZ,ZW,ZUANYE,HF) values (%1,'Y%1','人%1',%2,'%3','%4','%5','%6',%7)")
                 .arg(e.id)
                 .arg(e.bmid)
                 .arg(QString::fromUtf8(e.xb), QString::fromUtf8(e.mz), QString::fromUtf8(e.zw), QString::fromUtf8(e.zy),
                      QLatin1String(e.hf)));
    const std::map<QString, std::map<QString, int>> expected = {
        {"部门", {{"生产部", 2}, {"销售部", 1}}},
        {"性别", {{"男", 2}, {"女", 2}}},
        {"名族", {{"汉", 3}, {"回", 1}}},
        {"职务", {{"经理", 1}, {"职员", 3}}},
        {"专业", {{"会计", 2}, {"机械", 2}}},
        {"婚否", {{"已婚", 2}, {"未婚", 2}}},
    };
    for (const auto& [dim, counts] : expected) {
        SCOPED_TRACE(dim.toStdString());
        const auto rows = query(BuildHeadCountSQL(dim, "人数"));
        ASSERT_EQ(rows.size(), counts.size());
        for (const auto& [label, n] : counts) EXPECT_EQ(num(rowWhere(rows, dim.toUtf8().constData(), label), "人数"), n);
    }
}

// A caption with a bracket cannot break out of its column alias.
std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }
INSTANTIATE_TEST_SUITE_P(Engines, AnalysisSqlTest, ::testing::Values(0, 1), engineName);

TEST(AnalysisSqlText, ColumnAliasDropsBrackets) {
    EXPECT_EQ(ColumnAlias("a]b[c"), "[abc]");
    EXPECT_TRUE(BuildChartSQL({}, ChartVariants().front(), "月份", 0, {2024, 1, 1}, {2024, 1, 31}, "x").contains(" top 1 "));
}

}  // namespace
}  // namespace qz::client::testing

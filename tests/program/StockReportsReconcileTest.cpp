// 库存明细帐 and 库存总帐 run from the menu over one ledger: each adds up (opening + receipts -
// issues = closing, in quantity and value) and both show the same figures.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>

#include <map>
#include <numeric>

#include "ProgramFixture.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client::testing {
namespace {

// A ledger row of goods 11 as its document's audit writes it (JE is quantity x price).
struct Movement {
    const char* date;
    const char* billType;
    int flag;
    double quantity, price, cost, discount, tax;
};

// The goods' purchase price is 66 now; the opening stock came in at 60. The sale and its return
// carry a discount and a tax rate, which belong to their price.
const Movement kLedger[] = {
    {"2026-01-05", "CS", 1, 10, 60, 60, 1, 0},     // before the period
    {"2026-02-03", "CS", 1, 5, 66, 66, 1, 0},
    {"2026-02-10", "XS", -1, 3, 90, 62, 0.9, 13},
    {"2026-02-15", "LL", -1, 1, 63, 63, 0, 0},
    {"2026-02-20", "XT", 1, 2, 90, 62.4, 0.9, 13},  // the sales return: 2 back at their cost
};

class StockReportsReconcile : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        run("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)");
        run("insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ) values (11, 'A001', '工具柜', '台', 1, 66, 90)");
        int n = 0;
        for (const Movement& m : kLedger) {
            ++n;
            run(QStringLiteral("insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, NZK, NSL, SL, DJ, CBDJ, JE, CKID) "
                               "values (#%1#, '%2', %3, '%2202600%4', 11, 1, %5, %6, %7, %8, %9, %10, 1)")
                    .arg(QLatin1String(m.date), QLatin1String(m.billType))
                    .arg(m.flag)
                    .arg(n)
                    .arg(m.discount)
                    .arg(m.tax)
                    .arg(m.quantity)
                    .arg(m.price)
                    .arg(m.cost)
                    .arg(m.quantity * m.price)
                    .toStdString());
        }
    }

    using Row = std::map<QString, double>;
    struct Report {
        std::vector<Row> rows;
        std::vector<QString> kinds;  // ZBID_BH, or BH of the summary
    };
    Report runReport(const char* command) {
        Report out;
        auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QLatin1String(command)).window);
        EXPECT_NE(report, nullptr) << command;
        if (!report) return out;
        report->dtpRqa->setDate(QDate(2026, 2, 1));
        report->dtpRqb->setDate(QDate(2026, 2, 28));
        messages.shown.clear();
        report->btnFind->trigger();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        ClientDataSet& ds = *report->cdsQry;
        for (ds.first(); !ds.eof(); ds.next()) {
            Row r;
            for (const char* f : {"SLA", "JEA", "SLB", "JEB", "SLC", "JEC", "SLD", "JED"})
                if (const Field* field = ds.findField(QLatin1String(f))) r[QLatin1String(f)] = field->asFloat();
            const Field* kind = ds.findField(QStringLiteral("ZBID_BH"));
            out.kinds.push_back(kind ? kind->asString() : ds.fieldByName(QStringLiteral("BH")).asString());
            out.rows.push_back(r);
        }
        return out;
    }
};

// Caught: the sales return was received in 库存明细帐 at its sale amount (180.00) while its
// balance and 库存总帐 took its cost (124.80), so the item ledger did not add up; 库存总帐 valued the
// opening at today's purchase price and the sale and its return with their discount and tax.
TEST_F(StockReportsReconcile, BothStockReportsAddUpAndAgree) {
    // The ledger's own figures: at cost, the opening before February.
    Row want;
    for (const Movement& m : kLedger) {
        const bool before = QLatin1String(m.date) < QLatin1String("2026-02-01");
        const char* q = before ? "SLA" : m.flag > 0 ? "SLB" : "SLC";
        const char* v = before ? "JEA" : m.flag > 0 ? "JEB" : "JEC";
        want[QLatin1String(q)] += before ? m.flag * m.quantity : m.quantity;
        want[QLatin1String(v)] += before ? m.flag * m.quantity * m.cost : m.quantity * m.cost;
    }
    want[QStringLiteral("SLD")] = want["SLA"] + want["SLB"] - want["SLC"];
    want[QStringLiteral("JED")] = want["JEA"] + want["JEB"] - want["JEC"];

    // 库存明细帐: the opening row, the movements, the closing row.
    const Report ledger = runReport("mnuBbCkkcMx");
    Row shown;
    for (std::size_t i = 0; i < ledger.rows.size(); ++i) {
        const Row& r = ledger.rows[i];
        const QString& kind = ledger.kinds[i];
        if (kind == QStringLiteral("期初结存")) {
            shown[QStringLiteral("SLA")] = r.at("SLA");
            shown[QStringLiteral("JEA")] = r.at("JEA");
        } else if (kind == QStringLiteral("期末结存")) {
            shown[QStringLiteral("SLD")] = r.at("SLD");
            shown[QStringLiteral("JED")] = r.at("JED");
        } else if (!kind.isEmpty()) {
            for (const char* f : {"SLB", "JEB", "SLC", "JEC"}) shown[QLatin1String(f)] += r.at(QLatin1String(f));
            if (kind.startsWith(QLatin1String("XT"))) EXPECT_NEAR(r.at("JEB"), 2 * 62.4, 1e-6) << "the return at its cost";
        }
    }
    EXPECT_NEAR(shown["SLA"] + shown["SLB"] - shown["SLC"], shown["SLD"], 1e-6) << "库存明细帐 adds up in quantity";
    EXPECT_NEAR(shown["JEA"] + shown["JEB"] - shown["JEC"], shown["JED"], 1e-6) << "库存明细帐 adds up in value";

    // 库存总帐: one row for the goods.
    closeChildren(true);
    const Report summary = runReport("mnuBbCkkcHz");
    ASSERT_EQ(summary.rows.size(), 1u);
    for (const auto& [field, value] : want) {
        SCOPED_TRACE(field.toStdString());
        EXPECT_NEAR(shown[field], value, 1e-6) << "库存明细帐";
        EXPECT_NEAR(summary.rows[0].at(field), value, 1e-6) << "库存总帐";
    }
}

}  // namespace
}  // namespace qz::client::testing

// The figures of the report windows over the small ledger of ReportFixture.h, on SQLite and on
// PostgreSQL: a category name that names nothing selects nothing, every report that values the
// stock at an end values it at the ledger's cost, and the running balance of 库存明细帐 follows
// the report's filters down to its closing row.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "ReportFixture.h"
#include "client/business/reports/GridReport.h"
#include "client/core/Global.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "support/MessageCapture.h"
#include "support/PostgresAccountSet.h"
#include "support/TestApplication.h"

namespace qz::client::testing {
namespace {

class ReportFiguresTest : public ReportDb, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            serverIni_ = qz::testing::pgServerIni(qz::testing::newPgAccountSetForTest("qz_reportfigures_"));
            databaseType_ = 1;
        }
        ReportDb::SetUp();
        // A stock count in February: A02 (原料, a top-level category) short by one at 1.00.
        ledger(12, "2024-02-15", "KCPD", 1, "PD2402150001", 2, -1, 1, 1, 1, 1, 1);
        Data = data_.get();
        global_ = std::make_unique<TGlobal>();
        Global = global_.get();
        Global->SetMDIWindows(std::make_unique<TShowMDIWindowObj>());
        main_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(main_.get());
        main_->setCentralWidget(area_);
        main_->show();
    }
    void TearDown() override {
        if (area_) area_->closeAllSubWindows();
        qz::testing::flushDeletes();
        main_.reset();
        Global = nullptr;
        global_.reset();
        Data = nullptr;
        ReportDb::TearDown();
    }

    TFrmGridReport* open(const char* key) {
        auto* w = dynamic_cast<TFrmGridReport*>(Global->MDIWindows()->ShowForm(QString::fromLatin1(key), area_));
        EXPECT_NE(w, nullptr) << key;
        if (w) {
            w->dtpRqa->setDate(start());
            w->dtpRqb->setDate(end());
        }
        return w;
    }
    // Types text into a filter combo as a clerk does, over what it held.
    static void typeInto(TFrmGridReport* w, const char* combo, const QString& text) {
        auto* c = w->Panel1->findChild<QComboBox*>(QString::fromLatin1(combo));
        ASSERT_NE(c, nullptr) << combo;
        ASSERT_NE(c->lineEdit(), nullptr) << combo;
        c->lineEdit()->selectAll();
        QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
        // Key events carrying each character (keyClicks takes ASCII alone).
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Press, c->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, c->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        ASSERT_EQ(c->currentText(), text);
    }
    static void pick(TFrmGridReport* w, const char* control, const QString& text, const QString& ids) {
        QWidget* c = w->Control(QString::fromLatin1(control));
        ASSERT_NE(c, nullptr) << control;
        SetControlText(c, text);
        SetControlIDs(c, ids);
    }
    // The rows the window shows (none when its search opened nothing).
    static std::vector<Row> shown(TFrmGridReport* w) {
        std::vector<Row> out;
        ClientDataSet& ds = *w->cdsQry;
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next()) {
            Row r;
            for (int i = 0; i < ds.fieldCount(); ++i) r[ds.field(i)->fieldName().toUpper()] = ds.field(i)->asString();
            out.push_back(std::move(r));
        }
        return out;
    }

    std::unique_ptr<TGlobal> global_;
    std::unique_ptr<QMainWindow> main_;
    QMdiArea* area_ = nullptr;
    qz::testing::MessageCapture messages_;
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// Caught: a goods category typed as "不存在的类别" (or "原", the start of one) in 库存总帐 listed the
// goods of every top-level category, and a class name that names no class listed every class:
// the code of no category, 0, matched the categories whose parent is 0. Every report with a
// category filter, each first run with a category that has rows (so that a search that ran
// nothing fails), then with names that name nothing.
TEST_P(ReportFiguresTest, ACategoryNameThatNamesNothingSelectsNothing) {
    struct Filter {
        const char* control;
        const char16_t* named;  // a category with rows in every report that has the control
        std::vector<const char16_t*> none;
    };
    const Filter filters[] = {{"CombItemType", u"原料", {u"不存在的类别", u"原"}}, {"CombLB", u"电费", {u"不存在的类别", u"电"}}};
    int reports = 0;
    for (const ReportDef& def : ReportDefs())
        for (const Filter& f : filters) {
            if (std::none_of(def.filters.begin(), def.filters.end(),
                             [&](const ReportFilterDef& d) { return QLatin1String(d.name) == QLatin1String(f.control); }))
                continue;
            SCOPED_TRACE(std::string(def.formKey) + " " + f.control);
            ++reports;
            TFrmGridReport* w = open(def.formKey);
            ASSERT_NE(w, nullptr);
            typeInto(w, f.control, QString::fromUtf16(f.named));
            w->btnFindClick();
            EXPECT_FALSE(shown(w).empty()) << "a category with rows shows them";
            for (const char16_t* none : f.none) {
                typeInto(w, f.control, QString::fromUtf16(none));
                w->btnFindClick();
                EXPECT_EQ(shown(w).size(), 0u) << QString::fromUtf16(none).toStdString();
            }
            EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join(u'\n').toStdString();
            messages_.shown.clear();
            w->Close();
            qz::testing::flushDeletes();
        }
    EXPECT_EQ(reports, 11) << "nine reports filter by goods category, two by expense class";
}

// Caught: 部门领用金额占库存比 divided by a stock value that counted each sale at its sale price
// (2 螺丝 sold at 6.00 left the stock at 12.00 instead of their cost 5.00), so the share of
// 生产部 was not the share of the stock 库存总帐 shows. Every report that values the stock at the
// end of the period, read as its window shows it: the ledger up to 29 February at cost,
// 20 + 15 - 10 + 2.5 - 5 (螺丝) + 15 (B01) + 5 - 5 (调拨) + 10 (C03) - 1 (the count) = 46.50.
TEST_P(ReportFiguresTest, EveryReportValuesTheStockAtTheLedgersCost) {
    struct StockValue {
        const char* formKey;
        std::function<double(const std::vector<Row>&)> read;
    };
    const StockValue reports[] = {
        {"TFrmRPTCkkcHz",
         [](const std::vector<Row>& rows) {
             double v = 0;
             for (const Row& r : rows) v += num(r, "JED");
             return v;
         }},
        {"TFrmRPTCkMx",
         [](const std::vector<Row>& rows) {
             double v = 0;
             for (const Row& r : rows)
                 if (r.at("ZBID_BH") == QStringLiteral("期末结存")) v += num(r, "JED");
             return v;
         }},
        // Rate = JE x 100 / (JE + the stock value), for each department alike.
        {"TFrmRptLLbmRate",
         [](const std::vector<Row>& rows) {
             double v = -1;
             for (const Row& r : rows) {
                 const double stock = num(r, "JE") * 100 / num(r, "RATE") - num(r, "JE");
                 EXPECT_TRUE(v < 0 || std::abs(v - stock) < 1e-6) << v << " / " << stock;
                 v = stock;
             }
             return v;
         }},
    };
    for (const StockValue& s : reports) {
        SCOPED_TRACE(s.formKey);
        TFrmGridReport* w = open(s.formKey);
        ASSERT_NE(w, nullptr);
        w->btnFindClick();
        const std::vector<Row> rows = shown(w);
        ASSERT_FALSE(rows.empty());
        EXPECT_NEAR(s.read(rows), 46.5, 1e-6);
        EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join(u'\n').toStdString();
    }
    TFrmGridReport* share = open("TFrmRptLLbmRate");
    std::map<QString, double> rate;
    for (const Row& r : shown(share)) rate[r.at("MC")] = num(r, "RATE");
    // 生产部 took 4 x 2.50 + 3 x 1.333 = 13.999.
    EXPECT_NEAR(rate[QStringLiteral("生产部")], 13.999 * 100 / (13.999 + 46.5), 1e-6);
}

// Caught: 库存明细帐 for one warehouse ran its balance over every warehouse (螺丝 in 总仓: 12, 12,
// 10, then a closing row of 5). For each filter the balance of every movement row is the opening
// row plus the movements shown up to its date (rows of one date together), and the closing row
// is where the last movement left it.
TEST_P(ReportFiguresTest, TheRunningBalanceFollowsTheReportsFilters) {
    struct Case {
        const char* name;
        const char* control;
        const char* text;
        const char* ids;
        std::vector<double> screws;  // 螺丝's balance on its movement rows
    };
    const Case cases[] = {
        {"all warehouses", "", "", "", {15, 12, 12, 10}},
        {"总仓", "RzButtonEdit_Stock", "总仓", "1", {7, 7, 5}},
        {"分仓", "RzButtonEdit_Stock", "分仓", "2", {5}},
        {"总仓 and 分仓", "RzButtonEdit_Stock", "总仓,分仓", "(1,2)", {15, 12, 12, 10}},
        {"employee 张三", "RzButtonEdit_Emp", "张三", "1", {7, 7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmGridReport* w = open("TFrmRPTCkMx");
        ASSERT_NE(w, nullptr);
        if (*c.control) pick(w, c.control, QString::fromUtf8(c.text), QString::fromLatin1(c.ids));
        w->btnFindClick();
        const std::vector<Row> rows = shown(w);
        ASSERT_FALSE(rows.empty());
        std::vector<double> screws;
        std::map<QString, std::pair<double, double>> balance;  // per goods: quantity, value
        std::map<QString, int> closings;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            const QString goods = r.at("BH"), no = r.at("ZBID_BH");
            auto& [quantity, value] = balance[goods];
            if (no == QStringLiteral("期初结存")) {
                quantity = num(r, "SLA");
                value = num(r, "JEA");
            } else if (no == QStringLiteral("期末结存")) {
                ++closings[goods];
                EXPECT_NEAR(num(r, "SLD"), quantity, 1e-9) << goods.toStdString() << " closes where its rows left it";
                EXPECT_NEAR(num(r, "JED"), quantity == 0 ? 0 : value, 1e-9) << goods.toStdString();
            } else if (!r.at("RQ").isEmpty()) {
                // Every movement of this goods and date, before and after this row.
                auto sameDay = [&](std::size_t k) { return rows[k].at("BH") == goods && rows[k].at("RQ") == r.at("RQ"); };
                std::size_t first = i, last = i;
                while (first > 0 && sameDay(first - 1)) --first;
                while (last + 1 < rows.size() && sameDay(last + 1)) ++last;
                double q = quantity, v = value;
                for (std::size_t k = first; k <= last; ++k) {
                    q += num(rows[k], "SLB") - num(rows[k], "SLC");
                    v += num(rows[k], "JEB") - num(rows[k], "JEC");
                }
                EXPECT_NEAR(num(r, "SLD"), q, 1e-9) << goods.toStdString() << " " << no.toStdString();
                EXPECT_NEAR(num(r, "JED"), q == 0 ? 0 : v, 1e-9) << goods.toStdString() << " " << no.toStdString();
                if (i == last) {
                    quantity = q;
                    value = v;
                }
                if (goods == QStringLiteral("A01")) screws.push_back(num(r, "SLD"));
            }
        }
        EXPECT_EQ(screws, c.screws);
        EXPECT_EQ(closings[QStringLiteral("A01")], 1);
        EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join(u'\n').toStdString();
        w->Close();
        qz::testing::flushDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportFiguresTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::client::testing

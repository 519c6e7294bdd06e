// The analysis windows in the assembled program: each opens from its menu item of the main
// window under its variant, runs over the fixture's documents and shows their sums; the chart
// draws the table's rows and can be saved and printed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QChartView>
#include <QDateEdit>
#include <QGroupBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>

#include "AnalysisFixture.h"
#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/RptModal_Tu_Rs_Unit.h"
#include "client/business/reports/RptModal_Tu_Unit.h"
#include "client/business/reports/RptStatic_Price.h"
#include "client/business/reports/RptStatic_Structure.h"
#include "client/business/reports/Rpt_Static_Month.h"
#include "client/core/Global.h"
#include "client/shell/Main.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client::testing {
namespace {

class AnalysisWindowTest : public AnalysisDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        AnalysisDb::SetUp();
        Data = data_.get();
        global_ = std::make_unique<TGlobal>();
        Global = global_.get();
        ClientDataSet& tmp = data_->dataSet(QStringLiteral("Tmp"));
        ASSERT_TRUE(global_->Right.LoadUser(1, tmp));
        global_->Right.LoadCompanyInfo(tmp);
        main_ = std::make_unique<TfrmMain>(*data_, *global_, home_);
        main_->RunCreate();
        main_->resize(1200, 800);
        main_->show();
    }
    void TearDown() override {
        if (main_) main_->MdiArea()->closeAllSubWindows();
        qz::testing::flushDeletes();
        main_.reset();
        Global = nullptr;
        global_.reset();
        Data = nullptr;
        AnalysisDb::TearDown();
    }

    // The window the menu item opens.
    template <class Window>
    Window* click(const char* item) {
        const RunResult r = main_->ClickMenuItem(QString::fromLatin1(item));
        EXPECT_EQ(r.status, RunStatus::Done) << item;
        auto* w = dynamic_cast<Window*>(r.window);
        EXPECT_NE(w, nullptr) << item;
        QCoreApplication::processEvents();
        return w;
    }

    // A footer or cell text such as "1,234.50" as a number.
    static double number(const QString& text) { return QString(text).remove(u',').toDouble(); }
    static int columnOf(DBGrid& g, const QString& field, int from = 0) {
        for (int i = from; i < g.columnCount(); ++i)
            if (g.column(i).fieldName().compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    static double footer(DBGrid& g, const QString& field) {
        QCoreApplication::processEvents();
        const int c = columnOf(g, field);
        EXPECT_GE(c, 0) << field.toStdString();
        return c < 0 ? -99999 : number(g.footerText(0, c));
    }

    std::unique_ptr<TGlobal> global_;
    std::unique_ptr<TfrmMain> main_;
    qz::testing::MessageCapture messages_;
};

// The requisition, purchase and sales variants of the yearly window from their menu items: caption,
// key title, and a year total that is the sum of the year's audited documents of the source.
TEST_F(AnalysisWindowTest, YearlyAnalysisOpensWithItsVariantAndTotals) {
    struct Case {
        const char* item;
        const char* caption;
        char kind;
        const char* keyTitle;
    };
    const Case cases[] = {{"mnu_CG_Static_Month", "年采购量分析", 'C', "货品"},
                          {"mnu_XS_Static_Month", "年销售量分析", 'S', "货品"},
                          {"mnu_LL_Static_Month_wp", "物品月领用分析", 'L', "物品名称"},
                          {"mnu_LL_Static_Month_ry", "人员月领用分析", 'L', "员工名称"},
                          {"mnu_LL_Static_Month_bm", "部门月领用分析", 'L', "部门"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto* w = click<TFrm_Static_Month>(c.item);
        if (!w) continue;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->ComboBox1->isVisibleTo(w), c.kind != 'L');
        EXPECT_EQ(w->DBGrid1->column(0).title(), QString::fromUtf8(c.keyTitle));
        w->edtYear->setValue(2024);
        w->btnFindClick();
        EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
        double year = 0, february = 0;
        for (const AnalysisDoc& d : AnalysisDocs()) {
            if (d.kind != c.kind || d.uflag != 1 || d.date().year() != 2024) continue;
            year += d.amount();
            if (d.date().month() == 2) february += d.amount();
        }
        EXPECT_NEAR(footer(*w->DBGrid1, "AllAmount"), year, 0.005);
        EXPECT_NEAR(footer(*w->DBGrid1, "Amount2"), february, 0.005);
    }
}

// 分析内容 of the purchase variant: 供应商 keys the rows by supplier and titles the first column.
TEST_F(AnalysisWindowTest, YearlyContentChoiceKeysBySupplier) {
    auto* w = click<TFrm_Static_Month>("mnu_CG_Static_Month");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ComboBox1->count(), 3);
    w->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(w->DBGrid1->column(0).title(), QStringLiteral("供应商"));
    w->edtYear->setValue(2024);
    w->btnFindClick();
    QStringList keys;
    for (int r = 0; r < w->cdsQry->visibleRowCount(); ++r) keys << w->cdsQry->textAt(r, 0);
    EXPECT_EQ(keys, QStringList({SupplierName(1), SupplierName(2)}));
    // Coming back to the window sets the current year again.
    w->FormActivate();
    EXPECT_EQ(w->edtYear->value(), QDate::currentDate().year());
}

// The price windows of 采购管理 and 销售管理: per goods one row with the lowest and highest
// price, its columns titled for the side, the counterparty of the extremes shown only per goods.
TEST_F(AnalysisWindowTest, PriceAnalysisFromMenu) {
    const struct {
        const char *item, *caption;
        int side;
        const char *perParty, *lowPrice;
    } sides[] = {{"mnu_CG_Static_Price", "采购价格分析", 1, "货品-供应商", "最低进价|单价"},
                 {"mnu_XS_Static_Price", "销售价格分析", 0, "货品-客户", "最低售价|单价"}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.item);
        auto* w = click<TFrmRptStatic_Price>(side.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(side.caption));
        EXPECT_EQ(w->Side(), side.side);
        EXPECT_EQ(w->ComboBox1->itemText(1), QString::fromUtf8(side.perParty));
        w->dtpRqa->setDate(start());
        w->dtpRqb->setDate(end());
        for (int content : {0, 1, 2}) {
            SCOPED_TRACE(content);
            w->ComboBox1->setCurrentIndex(content);
            w->btnFindClick();
            EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
            std::set<std::pair<int, int>> groups;
            for (const AnalysisLedgerRow& r : periodRows(side.side)) groups.insert({r.hpid, content == 0 ? 0 : r.party});
            EXPECT_EQ(w->cdsQry->visibleRowCount(), int(groups.size()));
            DBGrid& g = *w->DBGrid1;
            const int first = columnOf(g, "KHGYS"), lowParty = columnOf(g, "KHGYS", first + 1);
            ASSERT_GE(lowParty, 0);
            EXPECT_EQ(g.column(first).visible(), content != 0);
            EXPECT_EQ(g.column(lowParty).visible(), content == 0);
            EXPECT_EQ(g.column(0).fieldName(), content == 1 ? "BH" : "KHGYS");
            EXPECT_EQ(g.column(columnOf(g, "dj")).title(), QString::fromUtf8(side.lowPrice));
            // The dates of the extremes sit under titles with "价", which give prices their "0.00";
            // the dates must still show as dates of the period.
            for (const char* date : {"RQ", "RQ2"}) {
                const DBGridColumn& c = g.column(columnOf(g, date));
                for (int row = 0; row < w->cdsQry->visibleRowCount(); ++row) {
                    const QDate shown = QDate::fromString(c.displayText(row), QStringLiteral("yyyy-MM-dd"));
                    EXPECT_TRUE(shown >= start() && shown <= end()) << date << " row " << row << ": " << c.displayText(row).toStdString();
                }
            }
        }
    }
}

// 保存表格当前列宽 holds for 采购价格分析: the saved width comes back when the window opens again and
// stays through 统计; the window rebuilt its columns on opening and on every 统计.
TEST_F(AnalysisWindowTest, PriceAnalysisKeepsTheSavedColumnLayout) {
    auto* w = click<TFrmRptStatic_Price>("mnu_CG_Static_Price");
    ASSERT_NE(w, nullptr);
    w->DBGrid1->column(columnOf(*w->DBGrid1, "dj")).setWidth(173);
    w->Menu_SaveGridClick();
    main_->MdiArea()->closeAllSubWindows();
    qz::testing::flushDeletes();
    w = click<TFrmRptStatic_Price>("mnu_CG_Static_Price");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DBGrid1->column(columnOf(*w->DBGrid1, "dj")).width(), 173) << "opened again";
    w->dtpRqa->setDate(start());
    w->dtpRqb->setDate(end());
    w->btnFindClick();
    EXPECT_EQ(w->DBGrid1->column(columnOf(*w->DBGrid1, "dj")).width(), 173) << "after 统计";
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
}

// The purchase and sales structures: amounts per goods with the footer equal to the period's
// total; a period without rows leaves the previous result in place and says nothing.
TEST_F(AnalysisWindowTest, StructureAnalysisFromMenu) {
    const struct {
        const char *item, *caption;
        int side;
    } sides[] = {{"mnu_CG_Static_Struct", "采购结构分析", 1}, {"mnu_XS_Static_Struct", "销售结构分析", 0}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.item);
        auto* w = click<TFrmStatic_Structure>(side.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(side.caption));
        w->dtpRqa->setDate(start());
        w->dtpRqb->setDate(end());
        w->btnFindClick();
        double total = 0;
        std::set<int> goods;
        for (const AnalysisLedgerRow& r : periodRows(side.side)) total += r.amount(), goods.insert(r.hpid);
        EXPECT_NEAR(footer(*w->DBGrid1, "je"), total, 0.005);
        ASSERT_EQ(w->cdsQry->visibleRowCount(), int(goods.size()));
        EXPECT_EQ(w->DBGrid1->column(columnOf(*w->DBGrid1, "Rate")).displayFormat(), QStringLiteral("#.##%"));
        w->dtpRqa->setDate({2020, 1, 1});
        w->dtpRqb->setDate({2020, 1, 31});
        w->btnFindClick();
        EXPECT_EQ(w->cdsQry->visibleRowCount(), int(goods.size()));
        EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
    }
}

// The labels and values a chart's series draws.
std::vector<std::pair<QString, double>> seriesPoints(QChart* chart) {
    std::vector<std::pair<QString, double>> out;
    if (chart->series().isEmpty()) return out;
    QAbstractSeries* s = chart->series().front();
    if (auto* pie = qobject_cast<QPieSeries*>(s)) {
        for (QPieSlice* slice : pie->slices()) out.push_back({slice->label().section(u' ', 0, 0), slice->value()});
        return out;
    }
    QStringList labels;
    for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) labels = c->categories();
    if (auto* bars = qobject_cast<QBarSeries*>(s)) {
        QBarSet* set = bars->barSets().value(0);
        for (int i = 0; set && i < set->count(); ++i) out.push_back({labels.value(i), set->at(i)});
    } else if (auto* line = qobject_cast<QLineSeries*>(s)) {
        const auto points = line->points();
        for (int i = 0; i < points.size(); ++i) out.push_back({labels.value(int(points[i].x())), points[i].y()});
    }
    return out;
}

std::vector<std::pair<QString, double>> tableRows(TFrmChartReport& w) {
    std::vector<std::pair<QString, double>> out;
    for (int r = 0; r < w.cdsQry->visibleRowCount(); ++r) out.push_back({w.cdsQry->textAt(r, 0), w.cdsQry->valueAt(r, 1).asFloat()});
    return out;
}

// The purchase and sales charts in each type and dimension draw exactly the table's rows, and
// the table's footer sums them.
TEST_F(AnalysisWindowTest, ChartSeriesEqualTheTableRows) {
    for (const auto& [item, caption] : {std::pair{"mnu_CG_Static_Chart", "采购图形分析"}, {"mnu_XS_Static_Chart", "销售图形分析"}}) {
        SCOPED_TRACE(item);
        auto* w = click<TFrmRptModal_Tu>(item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
        EXPECT_EQ(w->PageControl->currentIndex(), 0);
        w->dtpRqa->setDate({2024, 1, 1});
        w->dtpRqb->setDate({2024, 12, 31});
        for (const char* kind : {"barseries", "pieseries", "lineseries"}) {
            w->SetSeriesKind(QString::fromLatin1(kind));
            for (const QString& dim : FindChartVariant(QString::fromUtf8(caption))->dimensions) {
                SCOPED_TRACE((QString::fromLatin1(kind) + " " + dim).toStdString());
                w->SetDimension(dim);
                w->btnFindClick();
                EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
                const auto rows = tableRows(*w);
                EXPECT_FALSE(rows.empty());
                EXPECT_EQ(seriesPoints(w->Chart()), rows);
                EXPECT_EQ(w->Chart()->title(), dim + QStringLiteral("分析"));
                double sum = 0;
                for (const auto& r : rows) sum += r.second;
                EXPECT_NEAR(footer(*w->DBGrid1, w->ValueTitle()), sum, 0.005);
                EXPECT_EQ(w->DBGrid1->footerText(0, 0), QStringLiteral("合计"));
            }
        }
        // The ranking count cuts the table and the chart alike.
        w->EditSeq->setValue(1);
        w->btnFindClick();
        EXPECT_EQ(tableRows(*w).size(), 1u);
        EXPECT_EQ(seriesPoints(w->Chart()), tableRows(*w));
    }
}

// A click on a title of the chart's table sorts the rows by that column, up then down.
TEST_F(AnalysisWindowTest, ChartTableSortsOnATitleClick) {
    auto* w = click<TFrmRptModal_Tu>("mnu_CG_Static_Chart");
    ASSERT_NE(w, nullptr);
    w->dtpRqa->setDate({2024, 1, 1});
    w->dtpRqb->setDate({2024, 12, 31});
    w->SetDimension(QStringLiteral("货品"));
    ASSERT_TRUE(w->btnFindClick());
    auto values = [w] {
        std::vector<double> out;
        for (const auto& r : tableRows(*w)) out.push_back(r.second);
        return out;
    };
    ASSERT_GE(values().size(), 2u);
    auto sorted = values();
    std::sort(sorted.begin(), sorted.end());
    emit w->DBGrid1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(values(), sorted) << "ascending after the first click";
    emit w->DBGrid1->horizontalHeader()->sectionClicked(1);
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(values(), sorted) << "descending after the second";
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
}

// A period without documents draws an empty chart under its title, without a message; the
// chart is saved as a PNG picture and printed.
TEST_F(AnalysisWindowTest, EmptyChartSavedAndPrinted) {
    auto* w = click<TFrmRptModal_Tu>("mnu_LL_Static_Tu");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("物品领用图形分析"));
    EXPECT_EQ(w->Dimension(), QStringLiteral("月份"));
    w->dtpRqa->setDate({2020, 1, 1});
    w->dtpRqb->setDate({2020, 1, 31});
    EXPECT_TRUE(w->btnFindClick());
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
    EXPECT_EQ(w->Chart()->title(), QStringLiteral("月份分析"));
    EXPECT_TRUE(seriesPoints(w->Chart()).empty());

    w->dtpRqa->setDate({2024, 1, 1});
    w->dtpRqb->setDate({2024, 12, 31});
    w->btnFindClick();
    QTemporaryDir dir;
    const QString png = dir.filePath("chart.png");
    ASSERT_TRUE(w->SaveChartImage(png));
    QImage image(png);
    EXPECT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 400);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("chart.pdf"));
    w->PrintChart(printer);
    EXPECT_GT(QFileInfo(dir.filePath("chart.pdf")).size(), 1000);
}

// The chart window switched to another variant from the menu shows nothing of the last one: the
// purchase pie and its table columns were kept under 物品领用图形分析, where 保存图形 and 打印图形
// would have saved or printed them.
TEST_F(AnalysisWindowTest, AnotherVariantDropsTheLastChartAndColumns) {
    auto* purchase = click<TFrmRptModal_Tu>("mnu_CG_Static_Chart");
    ASSERT_NE(purchase, nullptr);
    purchase->dtpRqa->setDate({2024, 1, 1});
    purchase->dtpRqb->setDate({2024, 12, 31});
    purchase->SetSeriesKind(QStringLiteral("pieseries"));
    ASSERT_FALSE(seriesPoints(purchase->Chart()).empty());
    ASSERT_GT(purchase->DBGrid1->columnCount(), 0);

    auto* w = click<TFrmRptModal_Tu>("mnu_LL_Static_Tu");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("物品领用图形分析"));
    EXPECT_EQ(w->SeriesKind(), QStringLiteral("barseries"));
    EXPECT_TRUE(seriesPoints(w->Chart()).empty()) << "the last variant's chart is still drawn";
    for (QAbstractSeries* s : w->Chart()->series()) EXPECT_EQ(qobject_cast<QPieSeries*>(s), nullptr) << "the purchase pie stays";
    EXPECT_EQ(w->DBGrid1->columnCount(), 0) << "the last variant's table columns stay";
    // Its own count draws its own rows.
    w->dtpRqa->setDate({2024, 1, 1});
    w->dtpRqb->setDate({2024, 12, 31});
    ASSERT_TRUE(w->btnFindClick());
    EXPECT_EQ(seriesPoints(w->Chart()), tableRows(*w));
    EXPECT_EQ(w->DBGrid1->column(1).fieldName(), w->ValueTitle());
}

// 员工信息分析图表 runs at once when its menu item opens it: the head count per department.
TEST_F(AnalysisWindowTest, HeadCountChartRunsWhenOpened) {
    auto* w = click<TFrmRptModal_Tu_Rs>("mnuYgxxfx");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("员工信息分析图表"));
    EXPECT_EQ(w->SeriesKind(), QStringLiteral("barseries"));
    EXPECT_EQ(w->Dimension(), QStringLiteral("部门"));
    const std::vector<std::pair<QString, double>> perDepartment = {{DepartmentOf(1), 1}, {DepartmentOf(2), 1}};
    auto rows = tableRows(*w);
    std::sort(rows.begin(), rows.end());
    auto expected = perDepartment;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(seriesPoints(w->Chart()), tableRows(*w));
    w->SetDimension(QStringLiteral("名族"));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
    EXPECT_EQ(w->Chart()->title(), QStringLiteral("名族分析"));
}

}  // namespace
}  // namespace qz::client::testing

namespace qz::client::testing {
namespace {

// What the screen shows of a widget: its part of the window's backing store.
QImage onScreen(QWidget& widget) {
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height()).toImage();
}

// A line chart switched to another dimension shows nothing of the chart before it: a point label
// of the last chart ("4175") stayed on the screen over the new one. What the screen shows of the
// chart is what a fresh drawing of it shows.
TEST_F(AnalysisWindowTest, ALineChartSwitchedToAnotherDimensionShowsNothingOfTheLastOne) {
    auto* w = click<TFrmRptModal_Tu>("mnu_XS_Static_Chart");
    ASSERT_NE(w, nullptr);
    w->dtpRqa->setDate({2024, 1, 1});
    w->dtpRqb->setDate({2024, 12, 31});
    if (QMdiSubWindow* frame = w->MdiSubWindow()) frame->showMaximized();
    w->SetSeriesKind(QStringLiteral("lineseries"));
    QCoreApplication::processEvents();
    const QList<QAbstractButton*> dimensions = w->RadioGroupFX->findChildren<QAbstractButton*>();
    ASSERT_GE(dimensions.size(), 2);
    int compared = 0;
    for (QAbstractButton* dimension : dimensions) {
        SCOPED_TRACE(dimension->text().toStdString());
        QTest::mouseClick(dimension, Qt::LeftButton);  // the chart is drawn again at once
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_FALSE(tableRows(*w).empty());
        const QImage shown = onScreen(*w->DBChart1);
        ASSERT_FALSE(shown.isNull());
        const QImage fresh = w->DBChart1->grab().toImage().convertToFormat(shown.format());
        EXPECT_TRUE(shown == fresh) << "the screen keeps pixels the chart no longer draws";
        ++compared;
    }
    EXPECT_EQ(compared, dimensions.size());
}

}  // namespace
}  // namespace qz::client::testing

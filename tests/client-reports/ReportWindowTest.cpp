// The report windows over the fixture account set: each opens from its form key, runs, and shows
// the sums of the ledger and documents; the base's drill-down, sub-reports, export and layout.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <functional>

#include "../client-ui/PdfReadBack.h"
#include "ReportFixture.h"
#include "client/business/reports/GridReport.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/core/DatePresets.h"
#include "client/core/Global.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridFilterRow.h"
#include "client/ui/DBGridGroupPanel.h"
#include "client/ui/GridExportMenu.h"
#include "client/ui/PrintDBGridEh.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client::testing {
namespace {

class ReportWindowTest : public ReportDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        ReportDb::SetUp();
        Data = data_.get();
        global_ = std::make_unique<TGlobal>();
        Global = global_.get();
        Global->SetMDIWindows(std::make_unique<TShowMDIWindowObj>());
        main_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(main_.get());
        main_->setCentralWidget(area_);
        main_->resize(1200, 800);
        main_->show();
        previousOpener_ = ReportBillOpener();
        ReportBillOpener() = [this](const QVariant& type, const QVariant& id) { opened_ << type.toString() + ":" + id.toString(); };
    }
    void TearDown() override {
        ReportBillOpener() = previousOpener_;
        area_->closeAllSubWindows();
        qz::testing::flushDeletes();
        main_.reset();
        Global = nullptr;
        global_.reset();
        Data = nullptr;
        ReportDb::TearDown();
    }

    // The report of the key, open in the MDI area, over the fixture's period.
    TFrmGridReport* open(const char* key) {
        auto* w = dynamic_cast<TFrmGridReport*>(Global->MDIWindows()->ShowForm(QString::fromLatin1(key), area_));
        EXPECT_NE(w, nullptr) << key;
        if (w) {
            w->dtpRqa->setDate(start());
            w->dtpRqb->setDate(end());
        }
        return w;
    }
    // The open report of that window name.
    TFrmGridReport* window(const char* name) {
        for (QMdiSubWindow* sub : area_->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(name)) return dynamic_cast<TFrmGridReport*>(sub->widget());
        return nullptr;
    }
    static void setText(TFrmRptModal* w, const char* control, const QString& text, const QString& ids = {}) {
        QWidget* c = w->Panel1->findChild<QWidget*>(QString::fromLatin1(control));
        ASSERT_NE(c, nullptr) << control;
        SetControlText(c, text);
        SetControlIDs(c, ids);
    }
    static QString footer(TFrmRptModal* w, const char* field) {
        DBGrid& g = *w->DBGrid1;
        for (int i = 0; i < g.columnCount(); ++i)
            if (g.column(i).fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return g.footerText(0, i);
        return QStringLiteral("<no column>");
    }
    static QStringList fieldValues(TFrmRptModal* w, const char* field) {
        QStringList out;
        ClientDataSet& ds = *w->cdsQry;
        Field* f = ds.findField(QLatin1String(field));
        if (!f) return {"<no field>"};
        for (int r = 0; r < ds.visibleRowCount(); ++r) out << ds.textAt(r, f->index());
        return out;
    }
    static void grab(QWidget* w, const QString& name) {
        w->resize(1100, 520);
        QCoreApplication::processEvents();  // footers are summed on the next turn of the loop
        EXPECT_TRUE(w->grab().save(QDir::temp().filePath(name)));
    }

    std::unique_ptr<TGlobal> global_;
    std::unique_ptr<QMainWindow> main_;
    QMdiArea* area_ = nullptr;
    BillOpener previousOpener_;
    QStringList opened_;
    qz::testing::MessageCapture messages_;
};

// The field names of the grid's columns in their order.
QStringList columnFields(const TFrmRptModal* w) {
    QStringList out;
    for (int i = 0; i < w->DBGrid1->columnCount(); ++i) out << w->DBGrid1->column(i).fieldName();
    return out;
}

int columnWidth(const TFrmRptModal* w, const char* field) {
    for (int i = 0; i < w->DBGrid1->columnCount(); ++i)
        if (w->DBGrid1->column(i).fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return w->DBGrid1->column(i).width();
    return -1;
}

// A variant moves the grid's columns instead of building them again: a width set by the user
// and the goods-attribute columns stay (both were lost on every variant), "合计" stays under the
// first column. 库存总帐 keeps its attribute columns when 分仓库显示 is ticked and unticked.
TEST_F(ReportWindowTest, VariantsAndWarehouseColumnKeepWidthsAndAttributeColumns) {
    Global->Right.AttrList = {{"HP_SX2", THPSXObj{"SX2", "颜色"}}};
    Global->Right.AttrFields = ",SX2";
    TFrmGridReport* w = open("TFrmRptCGMX");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(columnFields(w).contains("SX2"));
    w->DBGrid1->column(w->DBGrid1->columnCount() - 1).setWidth(133);  // JEC
    const struct {
        const char* variant;
        QStringList first;
    } cases[] = {
        {"货品采购明细表", {"BH", "PM", "GG", "SX2", "GYSMC"}},
        {"供应商供货明细表", {"GYSMC", "BH", "PM", "GG", "SX2"}},
        {"货品采购明细表", {"BH", "PM", "GG", "SX2", "GYSMC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        w->SetBillType(QString::fromUtf8(c.variant));
        EXPECT_EQ(columnFields(w).mid(0, 5), c.first);
        EXPECT_EQ(columnFields(w).count(), 14) << columnFields(w).join(",").toStdString();
        EXPECT_EQ(columnWidth(w, "JEC"), 133);
        EXPECT_EQ(w->DBGrid1->footerText(0, 0), "合计");
    }
    w->btnFindClick();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();

    TFrmGridReport* stock = open("TFrmRPTCkkcHz");
    ASSERT_NE(stock, nullptr);
    const QStringList designed = columnFields(stock);
    ASSERT_TRUE(designed.contains("SX2"));
    auto* perWarehouse = stock->findChild<QCheckBox*>("chkCK");
    for (const bool ticked : {true, false, true, false}) {
        perWarehouse->setChecked(ticked);
        stock->btnFindClick();
        EXPECT_EQ(columnFields(stock), ticked ? QStringList{"CKMC"} + designed : designed);
    }
}

// The report grid sorts by several titles and back to the report's own order, keeps its markers
// over a new run, filters from the row under the titles and groups from its group panel (the
// grid had one-column sorting only, no filter row and no grouping).
TEST_F(ReportWindowTest, ReportGridSortsFiltersAndGroups) {
    TFrmGridReport* w = open("TFrmRPTCkkcHz");
    ASSERT_NE(w, nullptr);
    w->btnFindClick();
    const QStringList sqlOrder = fieldValues(w, "BH");
    ASSERT_GE(sqlOrder.size(), 4);
    DBGrid& g = *w->DBGrid1;
    ASSERT_EQ(g.column(0).fieldName(), "BH");
    g.cycleSortMarker(g.column(0), false);  // the title click's step
    g.applySortMarkers();
    g.cycleSortMarker(g.column(0), false);
    g.applySortMarkers();
    QStringList descending = sqlOrder;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    EXPECT_EQ(fieldValues(w, "BH"), descending);
    w->btnFindClick();
    EXPECT_EQ(fieldValues(w, "BH"), descending) << "a new run keeps the marked order";
    g.cycleSortMarker(g.column(0), false);
    g.applySortMarkers();
    EXPECT_EQ(fieldValues(w, "BH"), sqlOrder);

    ASSERT_TRUE(g.filterRowVisible());
    ASSERT_NE(g.filterRow()->editor(0), nullptr);
    g.filterRow()->editor(0)->setText("a0");
    EXPECT_EQ(fieldValues(w, "BH"), QStringList({"A01"}));  // A02 has no stock in the period
    w->btnFindClick();
    EXPECT_EQ(fieldValues(w, "BH"), QStringList({"A01"})) << "a new run keeps the typed filter";
    g.filterRow()->editor(0)->clear();

    ASSERT_NE(w->GroupPanel, nullptr);
    g.setGroupFields({"TypeName"});
    ASSERT_TRUE(g.isGroupRow(0));
    EXPECT_TRUE(g.model()->index(0, 0).data().toString().startsWith("货品类别: "));
    EXPECT_EQ(g.dataRow(1), 0);
    grab(w, "qz-report-grouped.png");
}

// The printed report: title in bold 14 pt and the period in the normal 11 pt font above the
// grid, the clerk and the print date under it, each once (the period was bold in the page
// header and both lines were repeated on every page).
TEST_F(ReportWindowTest, PrintHeadsTheGridWithTitleAndPeriodAndEndsWithClerkAndDate) {
    Global->Right.UserName = "张三";
    TFrmGridReport* w = open("TFrmRPTCkkcHz");
    ASSERT_NE(w, nullptr);
    w->btnFindClick();
    TPrintDBGridEh printer(w->DBGrid1);
    w->SetupPrinter(printer);
    EXPECT_TRUE(printer.PageHeader.isEmpty());
    EXPECT_TRUE(printer.PageFooter.isEmpty());
    ASSERT_EQ(printer.BeforeGridText.size(), 2u);
    EXPECT_EQ(printer.BeforeGridText[0].text, "库存总帐");
    EXPECT_TRUE(printer.BeforeGridText[0].font.bold());
    EXPECT_EQ(printer.BeforeGridText[0].font.pointSize(), 14);
    EXPECT_EQ(printer.BeforeGridText[1].text, "日期: 2024-02-01 至 2024-02-29");
    EXPECT_FALSE(printer.BeforeGridText[1].font.bold());
    EXPECT_EQ(printer.BeforeGridText[1].font.pointSize(), 11);
    ASSERT_EQ(printer.AfterGridText.size(), 1u);
    EXPECT_EQ(printer.AfterGridText[0].text, "制单: 张三\t\t打印日期：" + Today().toString("yyyy-MM-dd"));
    EXPECT_EQ(printer.AfterGridText[0].font.pointSize(), 11);

    if (!pdfToolsInstalled()) return;
    printer.BeforePrint = {};
    const QString file = printer.PrintToPdf(QString::fromStdString((root_ / "stock.pdf").string()));
    QFile::remove("/tmp/qz-report-print.pdf");
    QFile::copy(file, "/tmp/qz-report-print.pdf");  // to look at
    const QString text = pdfText(file);
    EXPECT_LT(text.indexOf("库存总帐"), text.indexOf("日期: 2024-02-01"));
    EXPECT_LT(text.indexOf("日期: 2024-02-01"), text.indexOf("货品编号"));
    EXPECT_LT(text.indexOf("合计"), text.indexOf("制单: 张三"));
}

// Every report of the table opens under its key with its caption and runs without a server error.
TEST_F(ReportWindowTest, EveryReportOpensAndRuns) {
    for (const ReportDef& def : ReportDefs()) {
        SCOPED_TRACE(def.formKey);
        TFrmGridReport* w = open(def.formKey);
        if (!w) continue;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(def.formKey).mid(1));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf16(def.caption));
        w->btnFindClick();
        EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("\n").toStdString();
        messages_.shown.clear();
        w->Close();
        qz::testing::flushDeletes();
    }
}

// 库存总帐: the footers add up the closing stock value under "合计"; per warehouse a first column
// 仓库 comes and goes with the check box; zero cells are hidden; a double click opens the ledger
// of the row's item at once with the same period.
TEST_F(ReportWindowTest, StockSummaryTotalsWarehouseColumnAndLedger) {
    TFrmGridReport* w = open("TFrmRPTCkkcHz");
    ASSERT_NE(w, nullptr);
    w->btnFindClick();
    EXPECT_EQ(w->DBGrid1->footerText(0, 0), "合计");
    EXPECT_EQ(footer(w, "JED"), "47.50");
    EXPECT_EQ(footer(w, "SLD"), "123.00");
    QColor font, background;
    w->GetCellParams(1, w->DBGrid1->column(5), font, background);  // B01's SLA is 3
    EXPECT_FALSE(font.isValid() && font == background);
    w->GetCellParams(1, w->DBGrid1->column(7), font, background);  // B01's SLB is 0
    EXPECT_TRUE(font.isValid() && font == background);

    w->findChild<QCheckBox*>("chkCK")->setChecked(true);
    w->btnFindClick();
    EXPECT_EQ(w->DBGrid1->column(0).fieldName(), "CKMC");
    EXPECT_EQ(fieldValues(w, "BH").count("A01"), 2);
    grab(w, "qz-report-stock-summary.png");
    w->findChild<QCheckBox*>("chkCK")->setChecked(false);
    w->btnFindClick();
    EXPECT_EQ(w->DBGrid1->column(0).fieldName(), "BH");

    w->cdsQry->first();  // A01
    w->DBGrid1DblClick();
    TFrmGridReport* ledger = window("FrmRPTCkMx");
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->objectName(), "FrmRPTCkMx");
    EXPECT_EQ(ledger->dtpRqa->date(), start());
    EXPECT_EQ(ledger->findChild<QLineEdit*>("RzButtonEdit_ItemNO")->text(), "A01");
    EXPECT_TRUE(ledger->cdsQry->active());
    EXPECT_EQ(fieldValues(ledger, "ZBID_BH").last(), "期末结存");
    EXPECT_EQ(fieldValues(ledger, "BH").removeDuplicates(), 6);  // seven rows, all of A01
    EXPECT_EQ(fieldValues(ledger, "BH").first(), "A01");
}

// 库存明细帐: a movement row opens its document by type name and the number's digits; title,
// opening and closing rows open nothing; zeros are hidden where the row has no such value.
TEST_F(ReportWindowTest, StockLedgerDrillsDownToTheDocument) {
    TFrmGridReport* w = open("TFrmRPTCkMx");
    ASSERT_NE(w, nullptr);
    setText(w, "RzButtonEdit_ItemNO", "A01");
    w->btnFindClick();
    ASSERT_EQ(w->cdsQry->recordCount(), 7);
    // The window puts in the running balance: 10 before the period and the receipt's 5.
    w->cdsQry->setRecNo(3);
    EXPECT_DOUBLE_EQ(w->cdsQry->fieldByName("SLD").asFloat(), 15);
    EXPECT_DOUBLE_EQ(w->cdsQry->fieldByName("JED").asFloat(), 35);
    EXPECT_EQ(w->cdsQry->changeCount(), 0);
    for (int row = 1; row <= 7; ++row) {
        w->cdsQry->setRecNo(row);
        w->DBGrid1DblClick();
    }
    EXPECT_EQ(opened_, QStringList({"采购收货:2402030001", "领料:2402100001", "退料:2402100001", "销售出库:2402290001"}));
    auto hidden = [&](int row, const char* field) {
        QColor font, background;
        for (int i = 0; i < w->DBGrid1->columnCount(); ++i)
            if (w->DBGrid1->column(i).fieldName() == QLatin1String(field)) w->GetCellParams(row, w->DBGrid1->column(i), font, background);
        return font.isValid() && font == background;
    };
    EXPECT_TRUE(hidden(0, "SLD"));   // title row
    EXPECT_TRUE(hidden(1, "SLB"));   // opening row: only the opening columns
    EXPECT_TRUE(hidden(2, "SLC"));   // a receipt issues nothing
    EXPECT_FALSE(hidden(2, "SLB"));
    grab(w, "qz-report-stock-ledger.png");
}

// A detail report opens the document of its row (key ZBID); a report without "明细" in its caption
// ignores the double click.
TEST_F(ReportWindowTest, DetailReportsOpenTheirDocuments) {
    TFrmGridReport* lines = open("TFrmRptLLryly");
    ASSERT_NE(lines, nullptr);
    lines->btnFindClick();
    lines->cdsQry->first();
    lines->DBGrid1DblClick();
    EXPECT_EQ(opened_, QStringList({"领料:1"}));
    TFrmGridReport* totals = open("TFrmRptLLLBhz");
    ASSERT_NE(totals, nullptr);
    totals->btnFindClick();
    totals->DBGrid1DblClick();
    EXPECT_EQ(opened_.size(), 1);
}

// 货品采购明细表 and 供应商供货明细表 are one window in two variants: caption, first columns and
// order follow the variant; the supplier summary opens the supplier's lines at once.
TEST_F(ReportWindowTest, PurchaseDetailVariantsAndSupplierDrillDown) {
    TFrmGridReport* w = open("TFrmRptCGMX");
    ASSERT_NE(w, nullptr);
    w->SetBillType("货品采购明细表");
    EXPECT_EQ(w->windowTitle(), "货品采购明细表");
    EXPECT_EQ(w->DBGrid1->column(0).fieldName(), "BH");
    w->btnFindClick();
    EXPECT_EQ(fieldValues(w, "BH"), QStringList({"A01", "A02"}));
    // 15 without tax, 18 + 17% tax: the amounts before tax, the tax and the totals paid.
    EXPECT_EQ(footer(w, "JEA"), "33.00");
    EXPECT_EQ(footer(w, "JEB"), "3.06");
    EXPECT_EQ(footer(w, "JEC"), "36.06");
    w->SetBillType("供应商供货明细表");
    EXPECT_EQ(w->windowTitle(), "供应商供货明细表");
    EXPECT_EQ(w->DBGrid1->column(0).fieldName(), "GYSMC");

    TFrmGridReport* suppliers = open("TFrmRptCGVentderHZ");
    ASSERT_NE(suppliers, nullptr);
    suppliers->btnFindClick();
    EXPECT_EQ(fieldValues(suppliers, "GYSMC"), QStringList({"甲供应商", "乙供应商"}));
    suppliers->cdsQry->setRecNo(2);
    suppliers->DBGrid1DblClick();
    EXPECT_EQ(w->findChild<QLineEdit*>("RzButtonEdit_GYS")->text(), "乙供应商");
    EXPECT_EQ(fieldValues(w, "DH"), QStringList({"CS2402200001"}));
    grab(w, "qz-report-purchase-detail.png");
}

// 部门领用汇总表: the grand total first, then per department its subtotal (blue) and lines; a picked
// department limits the report to itself.
TEST_F(ReportWindowTest, DepartmentSubtotals) {
    TFrmGridReport* w = open("TFrmRptLLbmhz");
    ASSERT_NE(w, nullptr);
    w->btnFindClick();
    EXPECT_EQ(fieldValues(w, "PM"), QStringList({"合计", "小计", "螺丝", "螺母", "小计", "螺丝"}));
    EXPECT_EQ(fieldValues(w, "BMMC"), QStringList({"", "生产部", "", "", "销售部", ""}));
    QColor font, background;
    w->GetCellParams(1, w->DBGrid1->column(0), font, background);
    EXPECT_EQ(font, QColor(Qt::blue));
    EXPECT_EQ(w->DBGrid1->footerText(0, 7), "");  // the amount column has no footer of its own

    QLineEdit* dept = w->findChild<QLineEdit*>("RzButtonEdit_Dept");
    EXPECT_EQ(dept->text(), "全部");
    dept->setProperty("DeptCondition", QStringLiteral(" and C.ID in (2)"));
    w->btnFindClick();
    EXPECT_EQ(fieldValues(w, "PM"), QStringList({"合计", "小计", "螺丝"}));
}

// 人员领用汇总表 rounds each line to two decimals before adding: 3 x 1.333 counts 4.00.
TEST_F(ReportWindowTest, PersonTotalsRoundEachLine) {
    TFrmGridReport* w = open("TFrmRptLLrylyHz");
    ASSERT_NE(w, nullptr);
    w->btnFindClick();
    EXPECT_EQ(footer(w, "JE"), "16.50");  // 10 + 4.00 + 2.5
}

// 现金银行总帐 and the expense totals, whose double click opens the lines of the class.
TEST_F(ReportWindowTest, CashTotalsAndExpenseClasses) {
    TFrmGridReport* cash = open("TFrmRptXjyhHZ");
    ASSERT_NE(cash, nullptr);
    cash->btnFindClick();
    EXPECT_EQ(footer(cash, "JED"), "206.00");  // 59 + 107 + 40
    grab(cash, "qz-report-cash-totals.png");

    TFrmGridReport* totals = open("TFrmRptSzHZ");
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(totals->findChild<QComboBox*>("CombLB")->count(), 2);  // the classes, no "所有"
    totals->btnFindClick();
    ASSERT_EQ(totals->cdsQry->recordCount(), 2);
    totals->cdsQry->locate("MC", {Value("电费")});
    totals->DBGrid1DblClick();
    TFrmGridReport* lines = window("FrmRptSzMx");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->objectName(), "FrmRptSzMx");
    EXPECT_EQ(fieldValues(lines, "ZYA"), QStringList({"二月电费"}));
}

// Filters typed into combos reach the SQL as literal text; "所有" adds nothing.
TEST_F(ReportWindowTest, FilterControlsBuildTheCondition) {
    TFrmGridReport* w = open("TFrmRPTCkkcHz");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BuildReportFilter(), "");
    setText(w, "CombItemType", "原料");
    setText(w, "CombItem", "螺");
    w->btnFindClick();
    EXPECT_EQ(fieldValues(w, "BH"), QStringList({"A01"}));  // 钢材 lies under 原料; A02 moved only later
    EXPECT_EQ(w->BuildReportWhere(true).right(47), " and M.RQ >=#2024-02-01# and M.RQ <#2024-03-01#");
    EXPECT_TRUE(w->ReportSQL().contains(" and H.PM like '%螺%' escape '\\'"));
}

// 导出Excel: no rows, the message and no file; otherwise the file with its extension once.
TEST_F(ReportWindowTest, ExportWritesTheRowsOnce) {
    TFrmGridReport* w = open("TFrmRptPdDif");
    ASSERT_NE(w, nullptr);
    const QString dir = QString::fromStdString((root_ / "export").string());
    QDir().mkpath(dir);
    SaveDialog previous = GridExportMenu::setSaveDialog([&](const SaveDialogRequest& r) -> std::optional<SaveDialogChoice> {
        EXPECT_EQ(r.fileName, "盘点差异表");
        return SaveDialogChoice{dir + "/diff.CSV", 2};
    });
    w->btnFindClick();
    EXPECT_FALSE(w->Menu_ExportExcelClick());
    EXPECT_EQ(messages_.shown, QStringList({"没有数据,不能导出！"}));
    ledger(30, "2024-02-12", "KCPD", 1, "PD2402120001", 2, -2, 1.5, 1.5, 1, 0, 0);
    w->btnFindClick();
    EXPECT_TRUE(w->Menu_ExportExcelClick());
    EXPECT_TRUE(QFile::exists(dir + "/diff.CSV"));
    EXPECT_FALSE(QFile::exists(dir + "/diff.CSV.csv"));
    GridExportMenu::setSaveDialog(previous);
}

// 保存表格当前列宽: a later window takes back order and widths of the columns it still has.
TEST_F(ReportWindowTest, SavedLayoutComesBack) {
    TFrmGridReport* w = open("TFrmRptPdDif");
    ASSERT_NE(w, nullptr);
    w->DBGrid1->column(2).setWidth(150);  // BH
    w->Menu_SaveGridClick();
    w->Close();
    qz::testing::flushDeletes();
    TFrmGridReport* again = open("TFrmRptPdDif");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DBGrid1->column(2).fieldName(), "BH");
    EXPECT_EQ(again->DBGrid1->column(2).width(), 150);
}

}  // namespace
}  // namespace qz::client::testing

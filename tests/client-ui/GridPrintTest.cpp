// Grid printing: a multi-page grid printed to PDF and read back (page count, the page number in
// every footer, every row exactly once, the footer row, Chinese text in a Chinese font), the
// client's print settings taken when the print starts, and the page layout's fitting, bands and
// stretched rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <memory>

#include "PdfReadBack.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridPrint.h"
#include "client/ui/GridPrintLayout.h"
#include "client/ui/GridPrintSettings.h"
#include "client/ui/PrintDBGridEh.h"
#include "client/ui/PreviewPdf.h"
#include "common/IniFile.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;
using namespace qz::client::testing;

namespace {

// Prints a small warehouse grid through the client's grid printing and checks the result. PDFs are
// read back with external PDF tools for page count, per-page text and fonts. The preview dialog is
// driven from a zero-delay timer while it runs modally. GridPrintLayout is checked directly on an
// in-memory 300 dpi device. The fixture points grid printing at a temporary ini file, so the print
// settings a test sees come only from what it writes there.
const QString kMing = QStringLiteral("AR PL UMing CN");
const QString kHei = QStringLiteral("WenQuanYi Micro Hei");

// Numbers are zero-padded to four digits, so no row name is contained in another. Without padding,
// row 1's name would occur inside row 13's, and counting each name in the PDF text would no longer
// find exactly its own row.
QString rowName(int i) { return QStringLiteral("北京仓库%1").arg(i, 4, 10, QLatin1Char('0')); }

class GridPrint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        const QStringList families = QFontDatabase::families();
        ASSERT_TRUE(families.contains(kMing) || families.contains(kHei))
            << "no Chinese font: install fonts-arphic-uming or fonts-wqy-microhei (scripts/install-deps.sh)";
        // Text set in 宋体 falls back to whichever of the two Chinese fonts is installed.
        QFont::insertSubstitutions(QStringLiteral("宋体"), {kMing, kHei});
        // Print settings are read from this test's ini file; TearDown resets the path to empty
        // after each test.
        setGridPrintIniFile(dir_.path() / "SysConfig.ini");
    }
    void TearDown() override { setGridPrintIniFile({}); }

    // Builds a dataset of rows records, each with the amount 1000.5, and a three-column grid over
    // it with one footer row: a static label under the first column and the sum under the amount
    // column.
    void makeGrid(int rows) {
        ds_ = std::make_unique<ClientDataSet>(QStringLiteral("cdsCk"));
        ds_->addField("BH", FieldKind::String, 10).displayLabel = QStringLiteral("仓库编号");
        ds_->addField("MC", FieldKind::String, 40).displayLabel = QStringLiteral("仓库名称");
        ds_->addField("JE", FieldKind::Float).displayFormat = QStringLiteral("#,0.00");
        ds_->createDataSet();
        for (int i = 1; i <= rows; ++i) {
            ds_->append();
            ds_->fieldByName("BH").setAsString(QStringLiteral("CK%1").arg(i, 4, 10, QLatin1Char('0')));
            ds_->fieldByName("MC").setAsString(rowName(i));
            ds_->fieldByName("JE").setAsFloat(1000.5);
            ds_->post();
        }
        // The appended records are merged into the data, and the cursor goes back to the first
        // record before the grid is attached.
        ds_->mergeChangeLog();
        ds_->first();
        grid_ = std::make_unique<DBGrid>();
        grid_->setDataSet(ds_.get());
        grid_->addColumn("BH").setWidth(80);
        grid_->addColumn("MC").setWidth(160);
        grid_->addColumn("JE", QStringLiteral("金额")).setWidth(100);
        grid_->setSumListActive(true);
        grid_->setFooterRowCount(1);
        ColumnFooter total;
        total.valueType = FooterValueType::StaticText;
        total.text = QStringLiteral("合计");
        grid_->column(0).setFooter(total);
        ColumnFooter sum;
        sum.valueType = FooterValueType::Sum;
        grid_->column(2).setFooter(sum);
    }

    // The returned path has no extension; the print functions add ".pdf", as the endsWith checks
    // show.
    QString pdf(const char* name) const { return QString::fromStdString(dir_.file(name)); }

    qz::testing::TempDir dir_;
    std::unique_ptr<ClientDataSet> ds_;
    std::unique_ptr<DBGrid> grid_;
};

TEST_F(GridPrint, MultiPagePdfNumbersEveryPageAndPrintsEachRowOnce) {
    ASSERT_TRUE(pdfToolsInstalled()) << "pdfinfo/pdftotext/pdffonts missing: install poppler-utils (scripts/install-deps.sh)";
    constexpr int kRows = 130;
    makeGrid(kRows);
    const QString file = PrintGridToPdf(*grid_, QStringLiteral("仓库资料"), pdf("ck"));
    EXPECT_TRUE(file.endsWith(QLatin1String("ck.pdf")));

    QFile::remove(QStringLiteral("/tmp/qz-grid-print.pdf"));
    // A copy is kept outside the temporary directory for looking at.
    QFile::copy(file, QStringLiteral("/tmp/qz-grid-print.pdf"));  // to look at
    const int pages = pdfPageCount(file);
    ASSERT_GE(pages, 3) << "130 rows must not fit on fewer than three A4 pages";
    // The count is computed again without a PDF. The printer is set up with the same title,
    // BeforePrint runs, and PageCount on a high-resolution A4 device must equal the PDF's pages.
    TPrintDBGridEh printer(grid_.get());
    SetupListGridPrinter(printer, QStringLiteral("仓库资料"));
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setPageSize(QPageSize(QPageSize::A4));
    printer.BeforePrint(printer);
    EXPECT_EQ(printer.PageCount(device), pages);

    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(file, p);
        // Every page carries its number and the page total in the footer, plus the title and the
        // column titles.
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页，共%2页").arg(p).arg(pages))) << "page " << p << ":\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("仓库资料"))) << "the title heads every page";
        EXPECT_TRUE(text.contains(QStringLiteral("仓库名称"))) << "the column titles repeat on every page";
        EXPECT_EQ(text.contains(QStringLiteral("合计")), p == pages) << "the footer row follows the last row only";
    }
    const QString all = pdfText(file);
    // Each of the 130 rows occurs exactly once in the whole text: none is lost at a page break and
    // none is repeated.
    for (int i = 1; i <= kRows; ++i) EXPECT_EQ(all.count(rowName(i)), 1) << rowName(i).toStdString();
    // 130 rows of 1000.5 sum to 130065, shown with the #,0.00 format as 130,065.00 on the last
    // page.
    EXPECT_TRUE(pdfText(file, pages).contains(QStringLiteral("130,065.00"))) << "the sum of the amounts";

    const QString fonts = pdfFonts(file);
    EXPECT_TRUE(fonts.contains(QLatin1String("UMing")) || fonts.contains(QLatin1String("WenQuanYi")))
        << "the Chinese text is set in a Chinese font:\n" << fonts.toStdString();
}

// The text before the grid stands once, on the first page above the titles; the text after it
// once, under the footer row on the last page (a report's period and its printing clerk were
// repeated on every page as page bands).
TEST_F(GridPrint, TextBeforeAndAfterTheGridIsPrintedOnce) {
    ASSERT_TRUE(pdfToolsInstalled()) << "pdftotext missing: install poppler-utils (scripts/install-deps.sh)";
    // With 3 rows everything fits one page, so that page is both first and last and holds both
    // texts; with 130 rows they land on different pages.
    for (const int rows : {3, 130}) {
        SCOPED_TRACE(rows);
        makeGrid(rows);
        TPrintDBGridEh printer(grid_.get());
        printer.Font = QFont(QStringLiteral("宋体"), 9);
        printer.BeforeGridText = {{QStringLiteral("仓库报表"), QFont(QStringLiteral("宋体"), 14, QFont::Bold)},
                                  {QStringLiteral("日期: 2024-02-01 至 2024-02-29"), QFont(QStringLiteral("宋体"), 11)}};
        printer.AfterGridText = {{QStringLiteral("制单: 张三\t\t打印日期：2024-03-01"), QFont(QStringLiteral("宋体"), 11)}};
        const QString file = printer.PrintToPdf(pdf(rows == 3 ? "once-short" : "once-long"));
        const int pages = pdfPageCount(file);
        ASSERT_GE(pages, 1);
        for (int p = 1; p <= pages; ++p) {
            const QString text = pdfText(file, p);
            EXPECT_EQ(text.count(QStringLiteral("日期: 2024-02-01 至 2024-02-29")), p == 1 ? 1 : 0) << "page " << p;
            EXPECT_EQ(text.count(QStringLiteral("制单: 张三")), p == pages ? 1 : 0) << "page " << p;
            // On the first page the leading text stands above the column titles; on the last page
            // the trailing text follows the footer label.
            if (p == 1) EXPECT_LT(text.indexOf(QStringLiteral("仓库报表")), text.indexOf(QStringLiteral("仓库名称")));
            if (p == pages) EXPECT_LT(text.indexOf(QStringLiteral("合计")), text.indexOf(QStringLiteral("制单")));
        }
    }
}

TEST_F(GridPrint, SettingsOfTheClientAreTakenWhenThePrintStarts) {
    ASSERT_TRUE(pdfToolsInstalled()) << "pdfinfo missing: install poppler-utils (scripts/install-deps.sh)";
    makeGrid(5);
    // Without a GridPrint section: portrait, and the window's landscape is replaced.
    TPrintDBGridEh printer(grid_.get());
    printer.Orientation = QPageLayout::Landscape;
    // Options are cleared so that the values seen after printing can only come from loading the
    // settings.
    printer.Options = {};
    // With no GridPrint section the defaults apply: portrait despite the landscape set above, fit
    // to width, row stretch and margins of 1.
    const QString portrait = printer.PrintToPdf(pdf("portrait.pdf"));
    auto [w, h] = pdfPageSize(portrait);
    EXPECT_LT(w, h);
    EXPECT_TRUE(printer.Options.fitGridToPageWidth && printer.Options.rowAutoStretch && !printer.Options.colored &&
                !printer.Options.fitingByColWidths && !printer.Options.optimalColWidths);
    EXPECT_EQ(printer.PageMargins, QMarginsF(1, 1, 1, 1));

    // HxPrint turns the next print landscape even though the window asks for portrait, and the
    // margin written as a string is parsed as 20.5.
    IniFile(dir_.path() / "SysConfig.ini").writeBool("GridPrint", "HxPrint", true);
    IniFile(dir_.path() / "SysConfig.ini").writeString("GridPrint", "seLeftMargin", "20.5");
    printer.Orientation = QPageLayout::Portrait;
    const QString landscape = printer.PrintToPdf(pdf("landscape.PDF"));
    EXPECT_TRUE(landscape.endsWith(QLatin1String("landscape.PDF"))) << "a typed extension is not added twice";
    // std::tie reuses the two names bound above.
    std::tie(w, h) = pdfPageSize(landscape);
    EXPECT_GT(w, h);
    EXPECT_DOUBLE_EQ(printer.PageMargins.left(), 20.5);
}

TEST_F(GridPrint, PreviewShowsThePagesAndOffersThePrinterSetUp) {
    makeGrid(130);
    IniFile(dir_.path() / "SysConfig.ini").writeBool("GridPrint", "HxPrint", true);
    TPrintDBGridEh printer(grid_.get());
    SetupListGridPrinter(printer, QStringLiteral("仓库资料"));
    // The value stays -1 if the timer finds no preview dialog, which fails the check below.
    int previewPages = -1;
    bool setupOffered = false;
    bool landscape = false;
    // Preview() runs its dialog modally and returns only when the dialog closes. The checks
    // therefore run from a zero-delay timer that fires inside the dialog's event loop, and reject
    // closes the dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->resize(900, 700);
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) {
            // updatePreview lays out the pages so that pageCount reflects them.
            view->updatePreview();
            previewPages = view->pageCount();
            landscape = view->orientation() == QPageLayout::Landscape;
        }
        setupOffered = dialog->findChild<QAction*>(QStringLiteral("aPrinterSetup")) != nullptr;
        dialog->grab().save(QStringLiteral("/tmp/qz-grid-preview.png"));
        dialog->reject();
    });
    printer.Preview();
    EXPECT_GE(previewPages, 2);
    EXPECT_TRUE(landscape) << "the settings are loaded when the preview starts";
    EXPECT_TRUE(setupOffered);
}

// A layout on a 300 dpi device with the printable area of A4.
struct LayoutCase {
    GridPrintTable table;
    GridPrintFormat format;
    QImage device{1, 1, QImage::Format_RGB32};
    QRectF page{0, 0, 2400, 3400};
    LayoutCase() {
        // 11811 dots per metre is 300 dpi, so a 96 dpi screen pixel becomes 300/96 = 3.125 device
        // units; the 1×1 image serves only as a device with that resolution.
        device.setDotsPerMeterX(11811);
        device.setDotsPerMeterY(11811);
        format.font = QFont(QStringLiteral("宋体"), 9);
    }
    // Adds n columns, keeping title, width and alignment in step.
    void columns(int n, double width) {
        for (int c = 0; c < n; ++c) {
            table.titles.push_back(QStringLiteral("列%1").arg(c));
            table.widths.push_back(width);
            table.alignments.push_back(Qt::AlignLeft);
        }
    }
    void rows(int n, const QString& text) {
        // Each row gets one cell per existing title, so columns must be called first.
        for (int r = 0; r < n; ++r) table.rows.emplace_back(table.titles.size(), text);
    }
};

TEST_F(GridPrint, WideGridIsScaledFittedOrSplitIntoBands) {
    LayoutCase c;
    c.columns(20, 150);  // 3000 screen pixels: 9375 device units against a 2400 wide page
    c.rows(10, QStringLiteral("数据"));

    c.format.options.fitGridToPageWidth = true;
    const GridPrintLayout scaled(c.table, c.format, c.device, c.page);
    EXPECT_EQ(scaled.columnBandCount(), 1);
    // 20 × 150 px × 3.125 = 9375 units, so the whole grid is scaled by 2400 / 9375 = 0.256 into
    // one band.
    EXPECT_NEAR(scaled.scale(), 2400.0 / (20 * 150 * 300.0 / 96), 1e-9);

    // fitGridToPageWidth stays on; with fitingByColWidths as well, the column widths are narrowed
    // to total 2400 instead of being scaled.
    c.format.options.fitingByColWidths = true;
    const GridPrintLayout narrowed(c.table, c.format, c.device, c.page);
    EXPECT_EQ(narrowed.scale(), 1);
    double total = 0;
    for (double w : narrowed.columnWidths()) total += w;
    EXPECT_NEAR(total, 2400, 1e-6);

    c.format.options = {};
    const GridPrintLayout banded(c.table, c.format, c.device, c.page);
    EXPECT_EQ(banded.scale(), 1);
    // Each column is 468.75 units and 2400 / 468.75 = 5.12, so five columns fit per band and 20
    // columns make four bands. With ten rows each band fills one page, four pages in all.
    EXPECT_EQ(banded.columnBandCount(), 4) << "each band holds the columns that fit side by side";
    EXPECT_EQ(banded.pageCount(), 4);

    // A narrow grid is never enlarged.
    LayoutCase small;
    small.columns(2, 100);
    small.format.options.fitGridToPageWidth = true;
    // Two columns make 625 units, well inside 2400, and fitting does not scale them up.
    EXPECT_EQ(GridPrintLayout(small.table, small.format, small.device, small.page).scale(), 1);
}

TEST_F(GridPrint, StretchedRowsHoldTheirWrappedTexts) {
    LayoutCase c;
    c.columns(2, 100);
    c.rows(40, QString(60, QChar(0x5B57)));  // 60 characters in a column of about 310 units
    // Unstretched, each row takes one line and the 40 rows fit one page.
    const int single = GridPrintLayout(c.table, c.format, c.device, c.page).pageCount();
    c.format.options.rowAutoStretch = true;
    const int stretched = GridPrintLayout(c.table, c.format, c.device, c.page).pageCount();
    EXPECT_EQ(single, 1);
    EXPECT_GT(stretched, 3) << "each row takes several lines";

    c.format.options.optimalColWidths = true;
    c.format.options.rowAutoStretch = false;
    const GridPrintLayout optimal(c.table, c.format, c.device, c.page);
    // The widest text, 60 characters, must be wider than three times the 312.5-unit screen width.
    EXPECT_GT(optimal.columnWidths()[0], 100 * 300.0 / 96 * 3) << "the column takes its widest text";
}

TEST_F(GridPrint, EmptyGridPrintsOnePageWithItsTitles) {
    LayoutCase c;
    c.columns(3, 80);
    // The footer has a label, an empty middle cell and a total; with no rows the layout still
    // yields one page.
    c.table.footers.push_back({QStringLiteral("合计"), {}, QStringLiteral("0.00")});
    EXPECT_EQ(GridPrintLayout(c.table, c.format, c.device, c.page).pageCount(), 1);
}

TEST(GridPrintFields, PageNumberAndCountAreReplaced) {
    const struct {
        const char* text;
        int page, pages;
        const char* expected;
    } cases[] = {
        {"第&[Page]页/共&[Pages]页", 1, 3, "第1页/共3页"},
        {"第&[Page]页，共&[Pages]页", 12, 12, "第12页，共12页"},
        {"&[Pages]&[Page]", 2, 5, "52"},
        {"&[page] of &[PAGES]", 2, 5, "2 of 5"},
        {"仓库资料", 1, 1, "仓库资料"},
    };
    // Field names match regardless of case, adjacent fields are both replaced, and text without
    // fields comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(expandPageFields(QString::fromUtf8(c.text), c.page, c.pages), QString::fromUtf8(c.expected)) << c.text;
}

}  // namespace

// A total wider than its column on screen widens the printed column instead of wrapping
// ("170.0" over "0"); the other columns keep their widths.
TEST_F(GridPrint, TotalsFitTheirColumns) {
    LayoutCase c;
    c.columns(3, 30);
    c.rows(2, QStringLiteral("1"));
    const QString total = QStringLiteral("12,345,170.00");
    c.table.footers.push_back({QStringLiteral("合计"), {}, total});
    const GridPrintLayout layout(c.table, c.format, c.device, c.page);
    const QFontMetricsF fm(c.format.font, &c.device);
    EXPECT_GT(layout.columnWidths()[2], fm.horizontalAdvance(total));
    // 30 px is 93.75 units. The middle column keeps that width, while the third grows past the
    // total's advance width.
    EXPECT_NEAR(layout.columnWidths()[1], 30 * 300.0 / 96, 1e-6);
}

// The preview's save button writes the pages it shows to the PDF file the user names.
TEST_F(GridPrint, PreviewSavesThePagesAsPdf) {
    ASSERT_TRUE(pdfToolsInstalled()) << "pdfinfo missing: install poppler-utils (scripts/install-deps.sh)";
    makeGrid(130);
    TPrintDBGridEh printer(grid_.get());
    SetupListGridPrinter(printer, QStringLiteral("仓库资料"));
    const QString chosen = pdf("saved");
    // The file dialog hook is replaced by one that returns chosen, and the previous hook is kept
    // so it can be put back after the preview.
    const PdfFileDialog previous = SetPdfFileDialog([&](QWidget*, const QString&) { return chosen; });
    int previewPages = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) {
            view->updatePreview();
            previewPages = view->pageCount();
        }
        // Triggering the save action writes the preview's pages to the hook's path before reject
        // closes the dialog.
        if (auto* save = dialog->findChild<QAction*>(QStringLiteral("aSavePdf"))) save->trigger();
        dialog->reject();
    });
    printer.Preview();
    SetPdfFileDialog(std::move(previous));
    // The chosen name has no extension, so ".pdf" is added to it.
    ASSERT_TRUE(QFile::exists(chosen + ".pdf"));
    EXPECT_EQ(pdfPageCount(chosen + ".pdf"), previewPages);
    // The last row's name in the text shows that the saved file holds the later pages, not just
    // the first.
    EXPECT_TRUE(pdfText(chosen + ".pdf").contains(QStringLiteral("北京仓库0130")));
}

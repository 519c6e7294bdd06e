// A document printed: the PDF read back holds the caption, the header's labels and values, every
// line exactly once, the totals and the page numbers; many lines run over pages with the column
// titles on every page; a long goods name wraps instead of running into the next column.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "DocumentPrintFixture.h"
#include "client-ui/PdfReadBack.h"
#include "client/business/documents/print/DefaultPrintLayout.h"
#include "client/business/documents/print/DocumentPrinter.h"
#include "client/business/documents/print/PrintLayoutRenderer.h"
#include "support/TempDir.h"

using namespace qz::client::docprint;
using namespace qz::client::docprint::testing;
using namespace qz::client::testing;

namespace {

const QDate kPrintDate(2026, 12, 14);

class DocumentRender : public ::testing::Test {
protected:
    void SetUp() override { preparePrinting(); }
    qz::testing::TempDir dir_;
};

int occurrences(const QString& text, const QString& what) { return int(text.count(what)); }

}  // namespace

// What the clerk hands over: a one-page receipt whose texts are all on the paper.
TEST_F(DocumentRender, PdfHoldsTheDocumentsTexts) {
    if (!pdfToolsInstalled()) GTEST_SKIP() << "poppler-utils missing";
    const DocumentPrintData d = purchaseReceipt(3);
    const QString pdf = PrintDocumentToPdf(defaultPrintLayout(d), d, QString::fromStdString(dir_.file("receipt")), kPrintDate);
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("receipt.pdf")));
    ASSERT_EQ(pdfPageCount(pdf), 1);
    const QString text = pdfText(pdf);
    for (const char* t : {"采购入库单", "单号：", "CS2026120007", "日期：", "2026-12-13", "供应商：", "华联商贸有限公司",
                          "仓库：", "一号仓库", "业务员：", "王小明", "备注：", "月底结算", "货品名称", "单价", "HP0002",
                          "13.35", "合计", "打印日期：2026-12-14", "第1页，共1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(occurrences(text, goodsName(i)), 1) << i;
    // The totals of quantity and amount.
    EXPECT_TRUE(text.contains(QStringLiteral("6"))) << text.toStdString();
    EXPECT_TRUE(text.contains(d.totals[5])) << d.totals[5].toStdString();
    EXPECT_TRUE(pdfFonts(pdf).contains(QStringLiteral("Identity-H")) || pdfFonts(pdf).contains(QStringLiteral("CID")));
}

// A long receipt: every line printed once, the titles and the page footer on every page, the
// header on the first page only, the totals on the last.
TEST_F(DocumentRender, ManyLinesRunOverPagesWithTheirTitles) {
    if (!pdfToolsInstalled()) GTEST_SKIP() << "poppler-utils missing";
    const DocumentPrintData d = purchaseReceipt(120);
    const PrintLayout layout = defaultPrintLayout(d);
    const QString pdf = PrintDocumentToPdf(layout, d, QString::fromStdString(dir_.file("long.pdf")), kPrintDate);
    const int pages = pdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    EXPECT_EQ(pages, DocumentPageCount(layout, d, 300));
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(pdf, p);
        all += text;
        EXPECT_EQ(occurrences(text, QStringLiteral("货品编号")), 1) << "page " << p;
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页，共%2页").arg(p).arg(pages))) << "page " << p;
        EXPECT_EQ(text.contains(QStringLiteral("华联商贸有限公司")), p == 1) << "page " << p;
        EXPECT_EQ(text.contains(QStringLiteral("合计")), p == pages) << "page " << p;
    }
    for (int i = 1; i <= 120; ++i) EXPECT_EQ(occurrences(all, goodsName(i)), 1) << "line " << i;
    EXPECT_TRUE(RenderDocumentPage(layout, d, 1, 96, kPrintDate).save(QStringLiteral("/tmp/docprint-page2.png")));
}

// The page breaks themselves: consecutive, each line on exactly one page, and the totals moved
// to a page of their own, under the titles, when the last page is full.
TEST_F(DocumentRender, PagesSplitTheLinesWithoutGapsOrRepeats) {
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811);  // 300 dpi
    device.setDotsPerMeterY(11811);
    const DocumentPrintData d = purchaseReceipt(200);
    PrintLayout layout = defaultPrintLayout(d);
    const double mmToDots = 300 / 25.4;
    const QSizeF content(180 * mmToDots, 250 * mmToDots);
    const PrintLayoutRenderer renderer(layout, d, device, content, kPrintDate);
    ASSERT_GE(renderer.pageCount(), 4);
    int next = 0;
    for (const auto& page : renderer.pages()) {
        EXPECT_EQ(page.firstLine, next);
        next = page.endLine;
        EXPECT_EQ(page.documentHeader, &page == &renderer.pages().front());
        EXPECT_EQ(page.totals, &page == &renderer.pages().back());
    }
    EXPECT_EQ(next, 200);

    // A page that the lines fill exactly leaves the totals for the next one.
    const auto& first = renderer.pages().front();
    DocumentPrintData exact = d;
    exact.lines.resize(std::size_t(first.endLine));
    const PrintLayoutRenderer full(layout, exact, device, content, kPrintDate);
    ASSERT_EQ(full.pageCount(), 2);
    EXPECT_EQ(full.pages()[1].firstLine, full.pages()[1].endLine);
    EXPECT_TRUE(full.pages()[1].totals);
    EXPECT_EQ(full.expand(QStringLiteral("第&[Page]页，共&[Pages]页 &[Caption] &[Date]"), 1),
              QStringLiteral("第2页，共2页 采购入库单 2026-12-14"));
}

// A goods name wider than its column wraps and the row grows, so the name is printed whole and
// the next column stays readable; the page is drawn where the layout says (looked at as a PNG).
TEST_F(DocumentRender, LongTextsWrapAndThePageIsDrawn) {
    DocumentPrintData d = purchaseReceipt(3);
    d.lines[1][2].text = QStringLiteral("超长的货品名称，用来检查打印时明细行会按列宽自动换行而不会压到旁边的数量列");
    const PrintLayout layout = defaultPrintLayout(d);
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const PrintLayoutRenderer short1(layout, purchaseReceipt(3), device, QSizeF(680, 1000), kPrintDate);
    const PrintLayoutRenderer long1(layout, d, device, QSizeF(680, 1000), kPrintDate);
    EXPECT_EQ(long1.pageCount(), 1);
    EXPECT_GT(long1.lineHeight(1), 1.5 * short1.lineHeight(1));
    EXPECT_EQ(long1.lineHeight(0), short1.lineHeight(0));

    const QImage page = RenderDocumentPage(layout, d, 0, 96, kPrintDate);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page.save(QStringLiteral("/tmp/docprint-page.png")));
    EXPECT_TRUE(RenderDocumentPage(layout, d, 1, 96, kPrintDate).isNull());

    // Ink in the title band (the caption) and in the line band, none below the footer's line.
    auto inkIn = [&](double topMm, double bottomMm) {
        const double k = 96 / 25.4;
        int ink = 0;
        for (int y = int((layout.marginTop + topMm) * k); y < int((layout.marginTop + bottomMm) * k); ++y)
            for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
        return ink;
    };
    EXPECT_GT(inkIn(0, layout.pageHeader.height), 50);
    const double linesTop = layout.pageHeader.height + layout.documentHeader.height;
    EXPECT_GT(inkIn(linesTop, linesTop + 30), 200);
    const double pageHeight = 297 - layout.marginTop - layout.marginBottom;
    EXPECT_EQ(inkIn(linesTop + 60, pageHeight - layout.pageFooter.height), 0);
}

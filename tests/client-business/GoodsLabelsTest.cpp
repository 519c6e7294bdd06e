// The goods labels of F6 in 货品资料: three across, a new category on a new row, a new page when
// the rows are full, and every label printed.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <climits>
#include <cmath>

#include "client/business/masterdata/GoodsLabels.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

std::vector<GoodsLabel> labels(const std::vector<const char*>& categories) {
    std::vector<GoodsLabel> out;
    int n = 0;
    for (const char* c : categories) out.push_back({QStringLiteral("69%1").arg(++n), QStringLiteral("货品%1").arg(n), 1.5, QString::fromUtf8(c)});
    return out;
}

TEST(GoodsLabels, ThreeAcrossANewCategoryStartsARowFullRowsStartAPage) {
    using P = LabelPlace;
    const struct {
        const char* name;
        std::vector<const char*> categories;
        int rowsPerPage;
        std::vector<LabelPlace> places;
    } cases[] = {
        {"one category", {"五金", "五金", "五金", "五金"}, 9, {P{0, 0, 0}, P{0, 1, 0}, P{0, 2, 0}, P{0, 0, 1}}},
        {"category break", {"五金", "五金", "电器", "电器"}, 9, {P{0, 0, 0}, P{0, 1, 0}, P{0, 0, 1}, P{0, 1, 1}}},
        {"break on a full row", {"五金", "五金", "五金", "电器"}, 9, {P{0, 0, 0}, P{0, 1, 0}, P{0, 2, 0}, P{0, 0, 1}}},
        {"page break", {"五金", "五金", "电器"}, 1, {P{0, 0, 0}, P{0, 1, 0}, P{1, 0, 0}}},
        {"none", {}, 9, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceGoodsLabels(labels(c.categories), c.rowsPerPage), c.places) << c.name;
}

TEST(GoodsLabels, PaintsEveryPageOfLabels) {
    ASSERT_TRUE(qz::testing::ensureApplication());
    qz::testing::TempDir dir{"qzlabels"};
    // 9 rows of 30 mm fit on A4 within the margins: 27 labels a page.
    const struct {
        int count;
        int pages;
    } cases[] = {{1, 1}, {27, 1}, {28, 2}, {0, 0}};
    for (const auto& c : cases) {
        QPdfWriter pdf(QString::fromStdString(dir.file("labels.pdf")));
        EXPECT_EQ(PaintGoodsLabels(pdf, labels(std::vector<const char*>(std::size_t(c.count), "五金"))), c.pages) << c.count;
    }
}

// One label painted on an A4 page of 300 dots an inch: every dot of ink stays inside the label's
// cell, and each of its three text lines under the bars carries ink. The text was drawn with its
// point size resolved at the device's resolution and then scaled to millimetres again: each line
// some 445 points high, off the label and the page.
TEST(GoodsLabels, TheTextLinesFitInsideTheLabel) {
    ASSERT_TRUE(qz::testing::ensureApplication());
    const double dpi = 300, dotsPerMm = dpi / 25.4;
    QImage page(int(210 * dotsPerMm), int(297 * dotsPerMm), QImage::Format_RGB32);
    page.setDotsPerMeterX(int(dpi / 0.0254));
    page.setDotsPerMeterY(int(dpi / 0.0254));
    page.fill(Qt::white);
    const GoodsLabelLayout layout;
    {
        QPainter painter(&page);
        EXPECT_EQ(PaintGoodsLabels(painter, labels({"五金"}), layout, {}), 1);
    }
    const double labelWidth = (210 - 2 * layout.margin) / layout.columns;
    const QRect cell(int(layout.margin * dotsPerMm), int(layout.margin * dotsPerMm), int(labelWidth * dotsPerMm) + 1,
                     int(layout.labelHeight * dotsPerMm) + 1);
    const double textTop = layout.margin + 2 + layout.barHeight;
    const double lineHeight = (layout.labelHeight - 4 - layout.barHeight) / 3;
    // Per text line: its dots of ink and the box they lie in.
    struct Ink {
        int dots = 0, left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    };
    std::vector<Ink> lines(3);
    int outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixel(x, y) == QColor(Qt::white).rgb()) continue;
            if (!cell.contains(x, y)) {
                ++outside;
                continue;
            }
            const int line = int(std::floor((y / dotsPerMm - textTop) / lineHeight));
            if (line < 0 || line > 2) continue;
            Ink& ink = lines[std::size_t(line)];
            ++ink.dots;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    EXPECT_EQ(outside, 0) << "dots of ink outside the label";
    // A 9-point text is some 3 mm high: well inside its line of 4.7 mm, and the three digits of
    // the bar code's text take a fraction of the label's width.
    const double pointMm = 25.4 / 72;
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        const Ink& ink = lines[std::size_t(line)];
        ASSERT_GT(ink.dots, 20) << "the line is printed";
        EXPECT_LT((ink.bottom - ink.top + 1) / dotsPerMm, 9 * pointMm * 1.2) << "text height in mm";
        EXPECT_LT((ink.bottom - ink.top + 1) / dotsPerMm, lineHeight * 0.9);
    }
    EXPECT_LT((lines[0].right - lines[0].left + 1) / dotsPerMm, labelWidth / 3) << "\"691\" spread over the label";
}

}  // namespace
}  // namespace qz::client

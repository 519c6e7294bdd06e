/*
 * Builds the default PrintLayout from a document's caption, header fields and columns. The page
 * header is a centred title band, and the document header places label and field pairs on a
 * three-column grid. The line columns are scaled to fill the content width, and the footer has a
 * rule, the print date and the page count. Texts are stored as written, with their &[...] markers
 * included; field items carry a field name instead of text.
 */
#include "client/business/documents/print/DefaultPrintLayout.h"

#include <algorithm>
#include <numeric>

namespace qz::client::docprint {

namespace {

constexpr double kTitleHeight = 14;
constexpr double kHeaderRowHeight = 7;
constexpr double kFooterHeight = 8;
constexpr int kPairsPerRow = 3;
constexpr double kLabelShare = 0.35;  // of a pair's width

PrintItem text(const QString& t, const QRectF& r, const PrintFont& font, Qt::Alignment a) {
    return {PrintItem::Kind::Text, r, t, font, a | Qt::AlignVCenter, 0.2};
}

PrintItem field(const QString& name, const QRectF& r, const PrintFont& font) {
    return {PrintItem::Kind::Field, r, name, font, Qt::AlignLeft | Qt::AlignVCenter, 0.2};
}

bool isNumberOrDate(const QString& field) {
    return field.compare(QStringLiteral("DJBH"), Qt::CaseInsensitive) == 0 ||
           field.compare(QStringLiteral("RQ"), Qt::CaseInsensitive) == 0;
}

}  // namespace

PrintLayout defaultPrintLayout(const DocumentPrintData& document) {
    PrintLayout layout;
    const double width = layout.contentWidth();
    const PrintFont body{QStringLiteral("宋体"), 10, false};

    layout.pageHeader.height = kTitleHeight;
    layout.pageHeader.items.push_back(text(QStringLiteral("&[Caption]"), QRectF(0, 0, width, kTitleHeight),
                                           PrintFont{QStringLiteral("黑体"), 18, true}, Qt::AlignHCenter));

    // The number and the date first, then the header's controls in their order.
    std::vector<PrintHeaderField> pairs{{QStringLiteral("DJBH"), QStringLiteral("单号")},
                                        {QStringLiteral("RQ"), QStringLiteral("日期")}};
    // DJBH and RQ are always first, with fixed labels, so the document's own entries for them are
    // dropped and not printed twice.
    for (const PrintHeaderField& f : document.headerFields)
        if (!isNumberOrDate(f.field)) pairs.push_back(f);
    const double pairWidth = width / kPairsPerRow;
    const double labelWidth = pairWidth * kLabelShare;
    // Pair i goes to column i % 3 and row i / 3, with the label taking 35% of the pair's width.
    // For example, pair 4 sits in the second column of the second row, at x = pairWidth and y = 7.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const double x = double(i % kPairsPerRow) * pairWidth;
        const double y = double(i / kPairsPerRow) * kHeaderRowHeight;
        layout.documentHeader.items.push_back(
            text(pairs[i].label + QStringLiteral("："), QRectF(x, y, labelWidth, kHeaderRowHeight), body, Qt::AlignRight));
        layout.documentHeader.items.push_back(
            field(pairs[i].field, QRectF(x + labelWidth, y, pairWidth - labelWidth, kHeaderRowHeight), body));
    }
    // The row count is rounded up: 7 pairs give 3 rows, so the height is 3 × 7 + 2 = 23.
    layout.documentHeader.height = double((pairs.size() + kPairsPerRow - 1) / kPairsPerRow) * kHeaderRowHeight + 2;

    // Widths below 1 count as 1, so a column with zero width still gets a share of the page and
    // the sum is positive whenever there are columns.
    const double screenWidth = std::accumulate(document.columns.begin(), document.columns.end(), 0.0,
                                               [](double sum, const PrintLineColumn& c) { return sum + std::max(c.width, 1.0); });
    for (const PrintLineColumn& c : document.columns) {
        // Only the horizontal part of the column's alignment is kept, with left as the fallback;
        // vertical centring is always added.
        const Qt::Alignment h = c.alignment & Qt::AlignHorizontal_Mask;
        layout.lines.columns.push_back(
            {c.field, c.title, width * std::max(c.width, 1.0) / screenWidth, (h ? h : Qt::AlignLeft) | Qt::AlignVCenter});
    }
    layout.lines.font = PrintFont{QStringLiteral("宋体"), 9, false};

    layout.pageFooter.height = kFooterHeight;
    // A rule runs across the page one unit below the footer's top. The date text and the page
    // count share the rectangle beneath it, one centred and one right-aligned.
    layout.pageFooter.items.push_back({PrintItem::Kind::Line, QRectF(0, 1, width, 0), {}, {}, {}, 0.2});
    layout.pageFooter.items.push_back(
        text(QStringLiteral("打印日期：&[Date]"), QRectF(0, 1, width, kFooterHeight - 1), body, Qt::AlignHCenter));
    layout.pageFooter.items.push_back(
        text(QStringLiteral("第&[Page]页，共&[Pages]页"), QRectF(0, 1, width, kFooterHeight - 1), body, Qt::AlignRight));
    return layout;
}

}  // namespace qz::client::docprint

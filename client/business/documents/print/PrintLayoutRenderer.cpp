/*
 * Lays a document out on pages from a PrintLayout and paints any one page onto a paint device. The
 * constructor measures the column edges, the number of title levels and every row's height in
 * device units, then paginate() splits the lines into pages once. paintPage then draws the page
 * header, the document header on the first page, the column titles, that page's rows, the totals
 * on the last page and the footer at the bottom. Every length from the layout is in millimetres
 * and goes through mm() before use.
 */
#include "client/business/documents/print/PrintLayoutRenderer.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

#include "client/core/Common.h"
#include "client/ui/GridPrintLayout.h"

namespace qz::client::docprint {

namespace {

// Inner margin of every cell in millimetres, on each side of the text; it also counts in row
// heights.
constexpr double kPaddingMm = 1;
constexpr double kGridLineMm = 0.15;

// Wrapping at word boundaries, or anywhere when a word is wider than the cell, keeps long texts
// inside their cells.
QTextOption cellOption(Qt::Alignment alignment) {
    QTextOption o(alignment);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

}  // namespace

// "Sales|Qty" gives two levels, Sales over Qty; a title without "|" gives one.
QStringList titleLevels(const QString& title) { return title.split(u'|'); }

PrintLayoutRenderer::PrintLayoutRenderer(const PrintLayout& layout, const DocumentPrintData& document,
                                         QPaintDevice& device, const QSizeF& contentSize, QDate printDate)
    : layout_(layout), document_(document), device_(device), content_(contentSize), printDate_(printDate),
      dpi_(device.logicalDpiY()) {
    // columnX_ holds cumulative left edges plus a closing right edge, one entry more than there
    // are columns: widths 20 and 30 mm give 0, mm(20), mm(50).
    columnX_.push_back(0);
    for (const PrintColumn& c : layout_.lines.columns) {
        columnX_.push_back(columnX_.back() + mm(c.width));
        titleLevels_ = std::max(titleLevels_, int(titleLevels(c.title).size()));
    }
    // Heights are measured once here and reused by paginate and paintPage so both agree; paginate
    // must run after they are set.
    for (int i = 0; i < int(document_.lines.size()); ++i) lineHeights_.push_back(rowHeight(lineTexts(i)));
    if (hasTotalsRow()) totalsHeight_ = rowHeight(totalsTexts());
    paginate();
}

QFont PrintLayoutRenderer::font(const PrintFont& f) const {
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    return font;
}

// page is 0-based and the page fields get the 1-based number; the date and caption markers match
// without regard to case.
QString PrintLayoutRenderer::expand(const QString& text, int page) const {
    QString t = expandPageFields(text, page + 1, pageCount());
    t.replace(QStringLiteral("&[Date]"), printDate_.toString(QStringLiteral("yyyy-MM-dd")), Qt::CaseInsensitive);
    t.replace(QStringLiteral("&[Caption]"), document_.caption, Qt::CaseInsensitive);
    return t;
}

// Texts follow the layout's columns, not the document's; a field the document lacks, or a line too
// short for it, gives an empty text.
std::vector<QString> PrintLayoutRenderer::lineTexts(int line) const {
    std::vector<QString> texts;
    const auto& values = document_.lines[std::size_t(line)];
    for (const PrintColumn& c : layout_.lines.columns) {
        const int i = document_.columnOf(c.field);
        texts.push_back(i >= 0 && std::size_t(i) < values.size() ? values[std::size_t(i)].text : QString());
    }
    return texts;
}

// The layout may ask for a totals row, but it appears only when the document has totals.
bool PrintLayoutRenderer::hasTotalsRow() const { return layout_.lines.totalsRow && !document_.totals.empty(); }

std::vector<QString> PrintLayoutRenderer::totalsTexts() const {
    std::vector<QString> texts;
    for (const PrintColumn& c : layout_.lines.columns) {
        const int i = document_.columnOf(c.field);
        texts.push_back(i >= 0 && std::size_t(i) < document_.totals.size() ? document_.totals[std::size_t(i)] : QString());
    }
    // The first column shows the label instead of its own total.
    if (!texts.empty()) texts[0] = QStringLiteral("合计");
    return texts;
}

// A row is at least the layout's row height; each non-empty text is wrapped to its column width
// less padding (never under 1 device unit), and its height plus top and bottom padding may raise
// it.
double PrintLayoutRenderer::rowHeight(const std::vector<QString>& texts) const {
    const QFontMetricsF fm(font(layout_.lines.font), &device_);
    double height = mm(layout_.lines.rowHeight);
    for (std::size_t c = 0; c < texts.size(); ++c) {
        if (texts[c].isEmpty()) continue;
        const double width = std::max(columnX_[c + 1] - columnX_[c] - 2 * mm(kPaddingMm), 1.0);
        const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, texts[c]);
        height = std::max(height, r.height() + 2 * mm(kPaddingMm));
    }
    return height;
}

// Fills pages_ greedily in row order; every page loses the page header, footer and titles, the
// first also the document header. E.g. with 200 mm of body, a 40 mm document header, 7 mm titles
// and 6 mm rows, page one takes 25 rows (150 of 153 mm) and row 26 starts page two with 193 mm
// free.
void PrintLayoutRenderer::paginate() {
    const double titles = layout_.lines.columns.empty() ? 0 : mm(layout_.lines.titleHeight) * titleLevels_;
    const double body = content_.height() - mm(layout_.pageHeader.height) - mm(layout_.pageFooter.height);
    const double totals = totalsHeight_ + mm(layout_.totals.height);
    const int lines = int(document_.lines.size());

    Page page{0, 0, true, false};
    double free = body - mm(layout_.documentHeader.height) - titles;
    for (int line = 0; line < lines; ++line) {
        // A row taller than a whole page still goes on a page of its own.
        if (lineHeights_[std::size_t(line)] > free && page.endLine > page.firstLine) {
            pages_.push_back(page);
            page = Page{line, line, false, false};
            free = body - titles;
        }
        free -= lineHeights_[std::size_t(line)];
        page.endLine = line + 1;
    }
    // The totals row and totals band stay together: when they do not fit under the last rows they
    // go on one more page without rows, and with no lines at all they stay on the first page.
    if (totals > free && page.endLine > page.firstLine) {
        pages_.push_back(page);
        page = Page{lines, lines, false, false};
    }
    // Only the last page gets the totals, and a document always has at least one page.
    page.totals = true;
    pages_.push_back(page);
}

void PrintLayoutRenderer::paintBand(QPainter& painter, const PrintBand& band, double top, int page) const {
    for (const PrintItem& item : band.items) {
        // Item rectangles are relative to the band, which starts at top; x is already relative to
        // the content's left edge.
        const QRectF r(mm(item.rect.x()), top + mm(item.rect.y()), mm(item.rect.width()), mm(item.rect.height()));
        switch (item.kind) {
            case PrintItem::Kind::Text:
            case PrintItem::Kind::Field: {
                // A field item's text names a header field whose value is shown; only text items
                // expand the markers.
                const QString text =
                    item.kind == PrintItem::Kind::Text ? expand(item.text, page) : document_.headerValue(item.text);
                painter.setFont(font(item.font));
                painter.drawText(r, text, cellOption(item.alignment));
                break;
            }
            case PrintItem::Kind::Line:
                painter.setPen(QPen(Qt::black, mm(item.lineWidth)));
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case PrintItem::Kind::Image: {
                // A relative picture path is resolved with ExePath under Reports/; a file that
                // cannot be loaded draws nothing.
                const QString file = QFileInfo(item.text).isAbsolute() ? item.text : ExePath(QStringLiteral("Reports/") + item.text);
                const QImage image(file);
                if (image.isNull()) break;
                // Scaled to fit the item while keeping its aspect ratio, anchored at the item's
                // top left.
                const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), size), image);
                break;
            }
        }
    }
}

// Returns the y just below the titles; with no columns nothing is drawn and the titles take no
// height, as in paginate.
double PrintLayoutRenderer::paintTitles(QPainter& painter, double top) const {
    const auto& columns = layout_.lines.columns;
    if (columns.empty()) return top;
    const double level = mm(layout_.lines.titleHeight);
    const double padding = mm(kPaddingMm);
    painter.setFont(font(layout_.lines.titleFont));
    painter.setPen(QPen(Qt::black, mm(kGridLineMm)));
    // A level that neighbouring columns share (same parts above it) is one cell across them; a
    // column's last part fills the levels below it.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const QStringList parts = titleLevels(columns[c].title);
        for (int l = 0; l < parts.size(); ++l) {
            const bool last = l == parts.size() - 1;
            // True when column other has a level below l and agrees with this column on levels 0
            // to l.
            auto sameAbove = [&](std::size_t other) {
                const QStringList o = titleLevels(columns[other].title);
                if (o.size() - 1 <= l) return false;
                for (int k = 0; k <= l; ++k)
                    if (o[k] != parts[k]) return false;
                return true;
            };
            // With titles "Sum|Qty", "Sum|Price", "Name": column 0 draws Sum across columns 0 and
            // 1, column 1 skips its level 0, and Name, having one part, fills both levels.
            if (!last && c > 0 && sameAbove(c - 1)) continue;  // drawn with the column before
            std::size_t end = c + 1;
            if (!last)
                while (end < columns.size() && sameAbove(end)) ++end;
            // A column's last part stretches over the levels left, e.g. a one-part title among
            // three-level titles gets three level heights.
            const double height = last ? level * (titleLevels_ - l) : level;
            const QRectF cell(columnX_[c], top + level * l, columnX_[end] - columnX_[c], height);
            if (layout_.lines.gridLines) painter.drawRect(cell);
            painter.drawText(cell.adjusted(padding, 0, -padding, 0), parts[l], cellOption(Qt::AlignCenter));
        }
    }
    // Every page's title block has the height of the deepest title, whichever columns it belongs
    // to.
    return top + level * titleLevels_;
}

void PrintLayoutRenderer::paintRow(QPainter& painter, const std::vector<QString>& texts, double top, double height,
                                   bool bold) const {
    // The totals row asks for bold; a line font that is already bold stays bold.
    PrintFont f = layout_.lines.font;
    f.bold = f.bold || bold;
    painter.setFont(font(f));
    painter.setPen(QPen(Qt::black, mm(kGridLineMm)));
    const double padding = mm(kPaddingMm);
    for (std::size_t c = 0; c < texts.size(); ++c) {
        const QRectF cell(columnX_[c], top, columnX_[c + 1] - columnX_[c], height);
        if (layout_.lines.gridLines) painter.drawRect(cell);
        // Rows are padded on all four sides, titles only on the left and right.
        painter.drawText(cell.adjusted(padding, padding, -padding, -padding), texts[c],
                         cellOption(layout_.lines.columns[c].alignment));
    }
}

// save and restore leave the caller's painter state untouched by the pens and fonts set here.
void PrintLayoutRenderer::paintPage(QPainter& painter, int index) const {
    const Page& page = pages_[std::size_t(index)];
    painter.save();
    painter.setPen(Qt::black);
    double y = 0;
    paintBand(painter, layout_.pageHeader, y, index);
    y += mm(layout_.pageHeader.height);
    if (page.documentHeader) {
        paintBand(painter, layout_.documentHeader, y, index);
        y += mm(layout_.documentHeader.height);
    }
    y = paintTitles(painter, y);
    for (int line = page.firstLine; line < page.endLine; ++line) {
        const double h = lineHeights_[std::size_t(line)];
        paintRow(painter, lineTexts(line), y, h, false);
        y += h;
    }
    if (page.totals) {
        if (hasTotalsRow()) {
            paintRow(painter, totalsTexts(), y, totalsHeight_, true);
            y += totalsHeight_;
        }
        paintBand(painter, layout_.totals, y, index);
    }
    // The footer is drawn at the bottom of the content area, not after the last row, in the space
    // paginate kept free.
    paintBand(painter, layout_.pageFooter, content_.height() - mm(layout_.pageFooter.height), index);
    painter.restore();
}

}  // namespace qz::client::docprint

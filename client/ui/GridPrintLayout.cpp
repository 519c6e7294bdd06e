/*
 * Lays out a grid table once on a paint device and then paints any of its pages. The constructor
 * measures the page bands and the texts before and after the grid, then sizes the columns, which
 * also fixes scale_ and the column bands. It then sizes the rows, whose heights depend on the
 * column widths, and paginates. Each printed page pairs a run of rows with one column band. Sizes
 * are device units converted from points, and the grid itself is drawn under scale_.
 */
#include "client/ui/GridPrintLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <numeric>

namespace qz::client {

namespace {

// On-screen widths are pixels at 96 per inch: a 96-pixel column is 600 units wide on a 600-dpi
// device.
constexpr double kScreenDpi = 96;
constexpr double kPaddingPoints = 2;
constexpr double kBandGapPoints = 4;
constexpr double kLinePoints = 0.5;

QTextOption wrapOption(Qt::Alignment alignment, bool wrap) {
    QTextOption o(alignment);
    o.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return o;
}

}  // namespace

// "&[Pages]" is replaced first because "&[Page]" is its prefix; in the other order "&[Pages]"
// would become the page number followed by "s". Page 2 of 5 turns "第&[Page]页，共&[Pages]页" into
// "第2页，共5页".
QString expandPageFields(const QString& text, int page, int pages) {
    QString t = text;
    t.replace(QStringLiteral("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
    t.replace(QStringLiteral("&[Page]"), QString::number(page), Qt::CaseInsensitive);
    return t;
}

GridPrintLayout::GridPrintLayout(const GridPrintTable& table, const GridPrintFormat& format, QPaintDevice& paintDevice,
                                 const QRectF& pageRect)
    : table_(table),
      format_(format),
      device_(paintDevice),
      pageRect_(pageRect),
      dpiX_(paintDevice.logicalDpiX()),
      dpiY_(paintDevice.logicalDpiY()),
      padding_(device(kPaddingPoints)) {
    // An empty band takes no height. Otherwise the height is as many lines as the text with the
    // most "\n" has, plus a 4-point gap; a centre text holding one "\n" gives two lines.
    auto bandHeight = [&](const PrintPageBand& band) {
        if (band.isEmpty()) return 0.0;
        const QFontMetricsF fm(band.font, &device_);
        int lines = 1;
        for (const QString* t : {&band.leftText, &band.centerText, &band.rightText})
            lines = std::max(lines, int(t->count(u'\n')) + 1);
        return fm.lineSpacing() * lines + device(kBandGapPoints);
    };
    headerHeight_ = bandHeight(format_.pageHeader);
    footerHeight_ = bandHeight(format_.pageFooter);
    beforeHeight_ = linesHeight(format_.beforeGrid);
    afterHeight_ = linesHeight(format_.afterGrid);
    // The order is required: sizeRows measures texts against widths_, and paginate needs the row
    // heights and scale_.
    sizeColumns();
    sizeRows();
    paginate();
}

// The vertical resolution converts every point size, horizontal paddings included: 2 points on a
// 600-dpi device is about 16.7 units.
double GridPrintLayout::device(double points) const { return points * dpiY_ / 72.0; }

double GridPrintLayout::textHeight(const QString& text, double width, bool wrap) const {
    const QFontMetricsF fm(format_.font, &device_);
    if (!wrap) return fm.lineSpacing() * (text.count(u'\n') + 1);
    // A single line that already fits the width is one line high, without building a text layout.
    if (!text.contains(u'\n') && fm.horizontalAdvance(text) <= width) return fm.lineSpacing();
    QTextLayout layout(text, format_.font, &device_);
    layout.setTextOption(wrapOption(Qt::AlignLeft, true));
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Widths below 1 are raised to 1 so that a column narrower than its padding still lays
        // out.
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Empty text still counts as one line.
    return std::max(height, fm.lineSpacing());
}

void GridPrintLayout::sizeColumns() {
    const int n = table_.columnCount();
    widths_.assign(std::size_t(n), 0);
    const QFontMetricsF fm(format_.font, &device_);
    for (int c = 0; c < n; ++c) {
        double w = table_.widths[std::size_t(c)] * dpiX_ / kScreenDpi;
        if (format_.options.optimalColWidths) {
            double widest = 0;
            auto measure = [&](const QString& text) {
                for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
            };
            measure(table_.titles[std::size_t(c)]);
            for (const auto& row : table_.rows) measure(row[std::size_t(c)]);
            for (const auto& row : table_.footers) measure(row[std::size_t(c)]);
            // With optimal widths, the on-screen width is replaced by the widest line of the
            // title, the cells and the footers, plus padding on both sides.
            w = widest + 2 * padding_;
        }
        // A total is never wrapped or cut: its column is at least as wide as it.
        for (const auto& row : table_.footers)
            for (const QString& line : row[std::size_t(c)].split(u'\n'))
                w = std::max(w, fm.horizontalAdvance(line) + 2 * padding_ + 1);
        // The floor keeps the inner width, after padding, at least 1 unit.
        widths_[std::size_t(c)] = std::max(w, 2 * padding_ + 1);
    }
    const double total = std::accumulate(widths_.begin(), widths_.end(), 0.0);
    const double available = pageRect_.width();
    // Only a grid wider than the page is fitted. Narrowing multiplies every width by
    // available/total: 1200 units of columns on a 900-unit page become 0.75 of their width.
    // Otherwise scale_ shrinks the whole drawing, fonts included, and bandWidth below then equals
    // the total, giving a single band.
    if (format_.options.fitGridToPageWidth && total > available && total > 0) {
        if (format_.options.fitingByColWidths) {
            for (double& w : widths_) w *= available / total;
        } else {
            scale_ = available / total;
        }
    }
    // Columns that do not fit the page side by side go into bands printed one after the other.
    const double bandWidth = available / scale_;
    Band band;
    double used = 0;
    for (int c = 0; c < n; ++c) {
        const double w = widths_[std::size_t(c)];
        // A band always takes its first column, even one wider than the page; the 1e-6 tolerance
        // absorbs rounding. Widths 400, 400, 400 against a band width of 900 give the bands [0,2)
        // and [2,3).
        if (c > band.first && used + w > bandWidth + 1e-6) {
            band.end = c;
            bands_.push_back(band);
            band = Band{c, c};
            used = 0;
        }
        used += w;
    }
    band.end = n;
    bands_.push_back(band);
}

void GridPrintLayout::sizeRows() {
    const bool wrap = format_.options.rowAutoStretch;
    const QFontMetricsF fm(format_.font, &device_);
    auto rowHeight = [&](const std::vector<QString>& texts, bool wrapTexts) {
        double h = fm.lineSpacing();
        for (std::size_t c = 0; c < texts.size() && c < widths_.size(); ++c) {
            if (texts[c].isEmpty()) continue;
            h = std::max(h, textHeight(texts[c], widths_[c] - 2 * padding_, wrapTexts));
        }
        return h + 2 * padding_;
    };
    // The title row always wraps, whatever rowAutoStretch says.
    titleHeight_ = rowHeight(table_.titles, true);
    rowHeights_.reserve(table_.rows.size());
    const double singleLine = fm.lineSpacing() + 2 * padding_;
    // Without stretching, every row is one line high, and paintRow then prints only each cell's
    // first line, elided.
    for (const auto& row : table_.rows) rowHeights_.push_back(wrap ? rowHeight(row, true) : singleLine);
    // Footer rows are one line high; sizeColumns already widened their columns to fit their
    // totals.
    for (std::size_t i = 0; i < table_.footers.size(); ++i) footerHeights_.push_back(singleLine);
}

void GridPrintLayout::paginate() {
    // The grid's height on a page, in the grid's own units; the first page also holds the text
    // before the grid.
    const double gridArea = std::max(pageRect_.height() - headerHeight_ - footerHeight_, 1.0);
    // The room is in the grid's unscaled units: a 3000-unit grid area at scale 0.5 holds 6000
    // units of rows. Only the first page loses the height of the text before the grid.
    auto available = [&](bool firstPage) { return std::max((gridArea - (firstPage ? beforeHeight_ : 0)) / scale_, 1.0); };
    const double footersHeight = std::accumulate(footerHeights_.begin(), footerHeights_.end(), 0.0);
    std::vector<Page> rowPages;
    Page page;
    page.beforeGrid = true;
    double y = titleHeight_;
    const int rows = int(rowHeights_.size());
    for (int r = 0; r < rows; ++r) {
        const double h = rowHeights_[std::size_t(r)];
        // y starts at titleHeight_ because the title row is repeated on every page. A row moves to
        // a new page only when the current page already holds a row, so a row taller than a page
        // still gets a page of its own.
        if (r > page.firstRow && y + h > available(rowPages.empty())) {
            page.endRow = r;
            rowPages.push_back(page);
            page = Page{r, r};
            y = titleHeight_;
        }
        y += h;
    }
    page.endRow = rows;
    // The footer rows stay together. When they do not fit after the last rows, they go to a new
    // page with the title and no body rows, unless the current page is already without rows.
    if (!footerHeights_.empty() && page.endRow > page.firstRow && y + footersHeight > available(rowPages.empty())) {
        rowPages.push_back(page);
        page = Page{rows, rows};
        y = titleHeight_;
    }
    page.footers = true;
    y += footersHeight;
    // The text after the grid goes on a page of its own when the last page has no room for it.
    if (afterHeight_ > 0 && y * scale_ + afterHeight_ > available(rowPages.empty()) * scale_) {
        rowPages.push_back(page);
        page = Page{rows, rows};
        page.gridRows = false;
    }
    page.afterGrid = true;
    rowPages.push_back(page);

    // Each run of rows is repeated once per column band, with all bands of one run before the next
    // run. Three runs and two bands give six pages, and pageCount counts all of them.
    for (const Page& p : rowPages) {
        for (int b = 0; b < int(bands_.size()); ++b) {
            Page q = p;
            q.band = b;
            pages_.push_back(q);
        }
    }
}

double GridPrintLayout::linesHeight(const std::vector<PrintTextLine>& lines) const {
    if (lines.empty()) return 0;
    // A 4-point gap plus each line's spacing in that line's own font.
    double h = device(kBandGapPoints);
    for (const PrintTextLine& line : lines) h += QFontMetricsF(line.font, &device_).lineSpacing();
    return h;
}

void GridPrintLayout::paintLines(QPainter& painter, const std::vector<PrintTextLine>& lines, double y) const {
    painter.setPen(Qt::black);
    for (const PrintTextLine& line : lines) {
        const double h = QFontMetricsF(line.font, &device_).lineSpacing();
        painter.setFont(line.font);
        // Each line is centred across the full page width, with tabs expanded.
        painter.drawText(QRectF(0, y, pageRect_.width(), h), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextExpandTabs,
                         line.text);
        y += h;
    }
}

void GridPrintLayout::paintBand(QPainter& painter, const PrintPageBand& band, const QRectF& rect, int page) const {
    if (band.isEmpty()) return;
    painter.setFont(band.font);
    painter.setPen(Qt::black);
    // Page numbers count every band page, so "&[Pages]" is the number of printed sheets.
    const int pages = pageCount();
    painter.drawText(rect, expandPageFields(band.leftText, page, pages), QTextOption(Qt::AlignLeft | Qt::AlignVCenter));
    painter.drawText(rect, expandPageFields(band.centerText, page, pages), QTextOption(Qt::AlignHCenter | Qt::AlignVCenter));
    painter.drawText(rect, expandPageFields(band.rightText, page, pages), QTextOption(Qt::AlignRight | Qt::AlignVCenter));
}

double GridPrintLayout::paintRow(QPainter& painter, const std::vector<QString>& texts, double y, double height,
                                 const Band& band, const QColor& fill, bool title) const {
    const bool wrap = title || format_.options.rowAutoStretch;
    const QFontMetricsF fm(format_.font, &device_);
    double x = 0;
    for (int c = band.first; c < band.end; ++c) {
        const double w = widths_[std::size_t(c)];
        const QRectF cell(x, y, w, height);
        // An invalid QColor, as passed for rows and for uncoloured prints, leaves the cell
        // unfilled; the border is always drawn.
        if (fill.isValid()) painter.fillRect(cell, fill);
        painter.drawRect(cell);
        const QRectF inner = cell.adjusted(padding_, padding_, -padding_, -padding_);
        const QString& text = texts[std::size_t(c)];
        if (!text.isEmpty()) {
            // Titles are centred; other cells keep their column's horizontal alignment, and every
            // cell is centred vertically.
            Qt::Alignment align = title ? Qt::Alignment(Qt::AlignCenter) : table_.alignments[std::size_t(c)];
            align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            if (wrap) {
                painter.drawText(inner, text, wrapOption(align, true));
            } else {
                // Only the first line is drawn, cut with an ellipsis on the right to fit the
                // cell's inner width.
                const QString line = fm.elidedText(text.section(u'\n', 0, 0), Qt::ElideRight, inner.width());
                painter.drawText(inner, line, wrapOption(align, false));
            }
        }
        x += w;
    }
    // The bottom of the row is returned, so calls chain from one row to the next.
    return y + height;
}

void GridPrintLayout::paintPage(QPainter& painter, int index) const {
    // at() throws std::out_of_range for an index outside 0 to pageCount() - 1.
    const Page& page = pages_.at(std::size_t(index));
    const Band& band = bands_.at(std::size_t(page.band));
    const double width = pageRect_.width();
    painter.save();
    // The header is drawn in its band height minus the gap; the 0-based index becomes the printed
    // page number.
    paintBand(painter, format_.pageHeader, QRectF(0, 0, width, headerHeight_ - device(kBandGapPoints)), index + 1);
    paintBand(painter, format_.pageFooter,
              QRectF(0, pageRect_.height() - footerHeight_ + device(kBandGapPoints), width,
                     footerHeight_ - device(kBandGapPoints)),
              index + 1);

    double top = headerHeight_;
    if (page.beforeGrid && !format_.beforeGrid.empty()) {
        paintLines(painter, format_.beforeGrid, top);
        top += beforeHeight_;
    }
    double gridBottom = top;
    if (page.gridRows) {
        painter.save();
        // From here on, widths and heights are in the grid's units; the translation and scaling
        // also scale the pen width and the fonts.
        painter.translate(0, top);
        painter.scale(scale_, scale_);
        // A row taller than a page is cut at the page's grid area, not drawn over the footer band.
        painter.setClipRect(QRectF(0, 0, width / scale_, (pageRect_.height() - top - footerHeight_) / scale_));
        painter.setFont(format_.font);
        QPen pen(Qt::black);
        pen.setWidthF(device(kLinePoints));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const bool colored = format_.options.colored;
        // Every page's grid starts with the title row, drawn in titleColor only when the print is
        // coloured.
        double y = paintRow(painter, table_.titles, 0, titleHeight_, band, colored ? table_.titleColor : QColor(), true);
        for (int r = page.firstRow; r < page.endRow; ++r)
            y = paintRow(painter, table_.rows[std::size_t(r)], y, rowHeights_[std::size_t(r)], band, QColor(), false);
        if (page.footers) {
            for (std::size_t f = 0; f < table_.footers.size(); ++f)
                y = paintRow(painter, table_.footers[f], y, footerHeights_[f], band,
                             colored ? table_.footerColor : QColor(), false);
        }
        painter.restore();
        // The grid's bottom is converted back to device units for the text after the grid.
        gridBottom = top + y * scale_;
    }
    // On a page without grid rows, gridBottom is still top, so the text follows the header
    // directly, after the gap.
    if (page.afterGrid && !format_.afterGrid.empty()) paintLines(painter, format_.afterGrid, gridBottom + device(kBandGapPoints));
    painter.restore();
}

}  // namespace qz::client

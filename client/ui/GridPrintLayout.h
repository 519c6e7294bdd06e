// The printed pages of a grid: columns sized for the page (fitted to its width by scaling the
// whole grid or by narrowing the columns, or split into bands of columns printed one after the
// other), rows stretched to their wrapped texts, the title row repeated on every page, the footer
// rows after the last row, and a header and a footer band on each page in which "&[Page]" and
// "&[Pages]" stand for the page's number and the number of pages. Lines of text printed once,
// centred, may stand before the grid (on the first page) and after its footer rows (on the last).
// Lays out once in the units of the paint device, then paints any page.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <Qt>

#include <vector>

class QPainter;
class QPaintDevice;

namespace qz::client {

// What is printed: the visible columns of a grid and all its rows, as shown.
struct GridPrintTable {
    std::vector<QString> titles;        // "\n" separates the lines of a title
    std::vector<double> widths;         // on-screen widths in pixels
    std::vector<Qt::Alignment> alignments;
    std::vector<std::vector<QString>> rows;     // per row, a text per column
    std::vector<std::vector<QString>> footers;  // per footer row, a text per column
    QColor titleColor = Qt::lightGray;
    QColor footerColor = Qt::lightGray;
    int columnCount() const { return int(titles.size()); }
};

// A text band across the top or the bottom of every page.
struct PrintPageBand {
    QString leftText, centerText, rightText;
    QFont font;
    bool isEmpty() const { return leftText.isEmpty() && centerText.isEmpty() && rightText.isEmpty(); }
};

// A centred line printed once before or after the grid ("\t" expanded to tab stops).
struct PrintTextLine {
    QString text;
    QFont font;
};

struct GridPrintOptions {
    bool fitGridToPageWidth = false;  // a grid wider than the page is fitted to its width
    bool rowAutoStretch = false;      // texts wrap and rows grow to hold them
    bool colored = false;             // titles and footers in the grid's colours
    bool fitingByColWidths = false;   // fit by narrowing the columns instead of scaling everything
    bool optimalColWidths = false;    // columns as wide as their widest text
    bool operator==(const GridPrintOptions&) const = default;
};

struct GridPrintFormat {
    QFont font;  // cells, titles and footers
    PrintPageBand pageHeader, pageFooter;
    GridPrintOptions options;
    std::vector<PrintTextLine> beforeGrid, afterGrid;
};

// "&[Page]" and "&[Pages]" of a band's text replaced.
QString expandPageFields(const QString& text, int page, int pages);

class GridPrintLayout {
public:
    // pageRect: the printable area in the device's units (the painter's origin at its top left).
    GridPrintLayout(const GridPrintTable& table, const GridPrintFormat& format, QPaintDevice& device,
                    const QRectF& pageRect);

    int pageCount() const { return int(pages_.size()); }
    // Paints page `index` (0-based) with the painter's origin at the printable area's top left.
    void paintPage(QPainter& painter, int index) const;

    // The whole grid's scale on the page (1 unless the grid was scaled to the page width).
    double scale() const { return scale_; }
    // Column widths in device units before scaling.
    const std::vector<double>& columnWidths() const { return widths_; }
    int columnBandCount() const { return int(bands_.size()); }

private:
    struct Page {
        int firstRow = 0, endRow = 0;  // rows [firstRow, endRow)
        int band = 0;                  // columns bands_[band]
        bool footers = false;
        bool beforeGrid = false, afterGrid = false;  // the once-printed texts
        bool gridRows = true;  // false: a page holding only the text after the grid
    };
    struct Band {
        int first = 0, end = 0;  // columns [first, end)
    };

    double device(double points) const;  // points in device units
    double textHeight(const QString& text, double width, bool wrap) const;
    void sizeColumns();
    void sizeRows();
    void paginate();
    void paintBand(QPainter& painter, const PrintPageBand& band, const QRectF& rect, int page) const;
    double linesHeight(const std::vector<PrintTextLine>& lines) const;
    void paintLines(QPainter& painter, const std::vector<PrintTextLine>& lines, double y) const;
    double paintRow(QPainter& painter, const std::vector<QString>& texts, double y, double height, const Band& band,
                    const QColor& fill, bool title) const;

    const GridPrintTable& table_;
    const GridPrintFormat& format_;
    QPaintDevice& device_;
    QRectF pageRect_;
    double dpiX_, dpiY_;
    double padding_;
    double headerHeight_ = 0, footerHeight_ = 0;  // the page bands
    double beforeHeight_ = 0, afterHeight_ = 0;    // the once-printed texts
    double scale_ = 1;
    std::vector<double> widths_;
    double titleHeight_ = 0;
    std::vector<double> rowHeights_, footerHeights_;
    std::vector<Band> bands_;
    std::vector<Page> pages_;
};

}  // namespace qz::client

// A document laid out on pages by its banded layout, in the units of a paint device: the page
// header and footer on every page, the document header on the first, the lines flowing from page
// to page under their column titles (repeated on each page), rows growing to hold wrapped texts,
// and the totals row with the totals band after the last line (on a page of its own, under the
// titles again, when they do not fit). Lays out once, then paints any page.
#pragma once

#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

#include "client/business/documents/print/DocumentPrintData.h"
#include "client/business/documents/print/PrintLayout.h"

class QPainter;
class QPaintDevice;

namespace qz::client::docprint {

class PrintLayoutRenderer {
public:
    struct Page {
        int firstLine = 0, endLine = 0;  // lines [firstLine, endLine)
        bool documentHeader = false;
        bool totals = false;
    };

    // contentSize: the printable area in device units, the painter's origin at its top left.
    PrintLayoutRenderer(const PrintLayout& layout, const DocumentPrintData& document, QPaintDevice& device,
                        const QSizeF& contentSize, QDate printDate = QDate::currentDate());

    int pageCount() const { return int(pages_.size()); }
    const std::vector<Page>& pages() const { return pages_; }
    double lineHeight(int line) const { return lineHeights_.at(std::size_t(line)); }  // device units
    void paintPage(QPainter& painter, int index) const;

    // A text of the layout with its page, date and caption fields replaced.
    QString expand(const QString& text, int page) const;

private:
    double mm(double millimetres) const { return millimetres * dpi_ / 25.4; }
    QFont font(const PrintFont& f) const;
    double rowHeight(const std::vector<QString>& texts) const;
    std::vector<QString> lineTexts(int line) const;
    std::vector<QString> totalsTexts() const;
    bool hasTotalsRow() const;
    void paginate();
    void paintBand(QPainter& painter, const PrintBand& band, double top, int page) const;
    double paintTitles(QPainter& painter, double top) const;
    void paintRow(QPainter& painter, const std::vector<QString>& texts, double top, double height, bool bold) const;

    const PrintLayout& layout_;
    const DocumentPrintData& document_;
    QPaintDevice& device_;
    QSizeF content_;
    QDate printDate_;
    double dpi_;
    int titleLevels_ = 1;
    std::vector<double> columnX_;  // device units; one more than the columns
    std::vector<double> lineHeights_;
    double totalsHeight_ = 0;
    std::vector<Page> pages_;
};

// The parts of a column title ("金额|数量" gives 金额 and 数量).
QStringList titleLevels(const QString& title);

}  // namespace qz::client::docprint

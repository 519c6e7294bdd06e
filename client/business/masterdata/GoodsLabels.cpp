/*
 * Turns goods dataset rows into label records, lays them out on A4 pages and paints them, or shows
 * them in a print preview. PlaceGoodsLabels assigns each label a page, column and row. The painter
 * overload of PaintGoodsLabels converts those millimetre places into device dots and draws a Code
 * 39 bar code and three text lines per label. The device overload sets an A4 page without margins
 * and turns pages for it. PreviewGoodsLabels paints through the device overload each time the
 * preview asks.
 */
#include "client/business/masterdata/GoodsLabels.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <functional>

#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DisplayText.h"
#include "client/dataset/Field.h"
#include "client/ui/Code39.h"
#include "client/ui/WindowBaseHooks.h"

namespace qz::client {

namespace {

QString textOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// With the defaults, (297 − 2×6.35)/30 = 9.48, so 9 rows fit on a page. The result is at least 1.
int rowsPerPage(const GoodsLabelLayout& layout) {
    const double height = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).height() - 2 * layout.margin;
    return std::max(1, int(std::floor(height / layout.labelHeight)));
}

}  // namespace

// An inactive dataset yields no labels. Controls are disabled while the loop walks the rows, and
// the original row is restored when recNo was positive.
std::vector<GoodsLabel> GoodsLabelsOf(ClientDataSet& goods) {
    std::vector<GoodsLabel> labels;
    if (!goods.active()) return labels;
    const int current = goods.recNo();
    goods.disableControls();
    for (goods.first(); !goods.eof(); goods.next()) {
        // A dataset without a JQJ field gives a price of 0.
        const Field* price = goods.findField(QStringLiteral("JQJ"));
        labels.push_back({textOf(goods, "BARCODE").trimmed(), textOf(goods, "PM"), price ? price->asFloat() : 0.0,
                          textOf(goods, "aHPLBMC")});
    }
    if (current > 0) goods.setRecNo(current);
    goods.enableControls();
    return labels;
}

// A new row starts when the columns are full, or when the category changes in a partly filled row.
// A new page starts after rowsPerPage rows. For example, with 3 columns, categories A,A,B,B,B,B
// get (column,row) (0,0),(1,0),(0,1),(1,1),(2,1),(0,2).
std::vector<LabelPlace> PlaceGoodsLabels(const std::vector<GoodsLabel>& labels, int rowsPerPage,
                                         const GoodsLabelLayout& layout) {
    std::vector<LabelPlace> places;
    int page = 0, row = 0, column = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const bool newCategory = i > 0 && labels[i].category != labels[i - 1].category;
        if (i > 0 && (column == layout.columns || (newCategory && column > 0))) {
            column = 0;
            if (++row == rowsPerPage) {
                row = 0;
                ++page;
            }
        }
        places.push_back({page, column, row});
        ++column;
    }
    return places;
}

// With no labels, no painter is opened and 0 pages are returned.
int PaintGoodsLabels(QPagedPaintDevice& device, const std::vector<GoodsLabel>& labels, const GoodsLabelLayout& layout) {
    if (labels.empty()) return 0;
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter painter(&device);
    return PaintGoodsLabels(painter, labels, layout, [&device] { device.newPage(); });
}

int PaintGoodsLabels(QPainter& painter, const std::vector<GoodsLabel>& labels, const GoodsLabelLayout& layout,
                     const std::function<void()>& newPage) {
    if (labels.empty() || !painter.device()) return 0;
    // Places are kept in millimetres from the page's corner and drawn in the device's own dots, so
    // that the font's point size is resolved once, at the device's resolution.
    const QPaintDevice& device = *painter.device();
    // Dots per millimetre. For example, 1200 dpi gives about 47.24.
    const double xDots = device.logicalDpiX() / 25.4, yDots = device.logicalDpiY() / 25.4;
    const auto dots = [&](const QRectF& mm) {
        return QRectF(mm.left() * xDots, mm.top() * yDots, mm.width() * xDots, mm.height() * yDots);
    };
    const double pageWidth = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).width();
    // With the defaults, (210 − 12.7)/3 ≈ 65.77 mm per label.
    const double labelWidth = (pageWidth - 2 * layout.margin) / layout.columns;
    const std::vector<LabelPlace> places = PlaceGoodsLabels(labels, rowsPerPage(layout), layout);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    painter.setFont(font);
    int page = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelPlace& at = places[i];
        // newPage runs once for each page between the last painted page and this label's page. It
        // is never called before the first page.
        while (page < at.page) {
            if (newPage) newPage();
            ++page;
        }
        const QRectF cell(layout.margin + at.column * labelWidth, layout.margin + at.row * layout.labelHeight, labelWidth,
                          layout.labelHeight);
        // The cell is inset by 3 mm left and right and 2 mm top and bottom.
        const QRectF inner = cell.adjusted(3, 2, -3, -2);
        const GoodsLabel& label = labels[i];
        const QRectF bars = dots(QRectF(inner.left(), inner.top(), inner.width(), layout.barHeight));
        // A code Code 39 cannot carry is printed as its text only.
        if (!DrawCode39(painter, bars, label.barcode)) painter.drawText(bars, Qt::AlignCenter, label.barcode);
        // The height below the bars is split into three lines. With the defaults, (30 − 4 − 12)/3
        // ≈ 4.67 mm.
        const double lineHeight = (inner.height() - layout.barHeight) / 3;
        QRectF line(inner.left(), inner.top() + layout.barHeight, inner.width(), lineHeight);
        for (const QString& text : {label.barcode, label.name, formatNumber(label.price, layout.priceFormat)}) {
            painter.drawText(dots(line), Qt::AlignCenter, text);
            line.translate(0, lineHeight);
        }
    }
    // The last page index plus one is the page count.
    return page + 1;
}

// labels is captured by reference. This holds because the dialog runs modally and ends before this
// function returns. Every paint request repaints all labels.
void PreviewGoodsLabels(const std::vector<GoodsLabel>& labels, QWidget* owner) {
    if (labels.empty()) {
        ShowMessageBox({QStringLiteral("没有可打印的货品。"), QStringLiteral("货品条码"), MsgButtons::Ok, MsgIcon::Information, owner});
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("货品条码"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&labels](QPrinter* p) { PaintGoodsLabels(*p, labels); });
    ExecModal(dialog);
}

}  // namespace qz::client

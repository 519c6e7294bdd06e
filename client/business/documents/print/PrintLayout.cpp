/*
 * Works out a layout's printable width and fills in named labels, adding a missing one under the
 * totals.
 */
#include "client/business/documents/print/PrintLayout.h"

namespace qz::client::docprint {

double PrintLayout::contentWidth() const {
    QSizeF size = QPageSize(pageSize).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape) size.transpose();
    return size.width() - marginLeft - marginRight;
}

void SetReportLabel(PrintLayout& layout, const QString& name, const QString& text) {
    // Only text items match, by name without regard to case; the first found, in band order, takes
    // the text.
    for (PrintBand* band : {&layout.pageHeader, &layout.documentHeader, &layout.totals, &layout.pageFooter})
        for (PrintItem& item : band->items)
            if (item.kind == PrintItem::Kind::Text && item.name.compare(name, Qt::CaseInsensitive) == 0) {
                item.text = text;
                return;
            }
    constexpr double kLabelHeight = 6;
    PrintItem label;
    label.kind = PrintItem::Kind::Text;
    label.name = name;
    label.text = text;
    // E.g. A4 portrait with 15 mm margins: a 180 by 6 mm label at the totals band's old bottom,
    // and the band grows by 6 mm.
    label.rect = QRectF(0, layout.totals.height, layout.contentWidth(), kLabelHeight);
    layout.totals.items.push_back(std::move(label));
    layout.totals.height += kLabelHeight;
}

}  // namespace qz::client::docprint

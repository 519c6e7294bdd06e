#include "client/business/documents/print/PrintLayout.h"

namespace qz::client::docprint {

double PrintLayout::contentWidth() const {
    QSizeF size = QPageSize(pageSize).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape) size.transpose();
    return size.width() - marginLeft - marginRight;
}

}  // namespace qz::client::docprint

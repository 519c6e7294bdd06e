// The layout a document prints with until the administrator saves one of its own: the caption
// as the page's title, the number and the date, then the header's labels and fields three pairs
// to a row, the line grid's columns (widths in the grid's proportions across the page), the totals
// row, and the page footer of the grid printer ("打印日期：" and the date in the centre,
// "第&[Page]页，共&[Pages]页" at the right, a line above).
#pragma once

#include "client/business/documents/print/DocumentPrintData.h"
#include "client/business/documents/print/PrintLayout.h"

namespace qz::client::docprint {

// Only the caption, the header fields and the columns of the data are read.
PrintLayout defaultPrintLayout(const DocumentPrintData& document);

}  // namespace qz::client::docprint

/*
 * Fills in a document grid printer's page texts and fit: the caption in the page header, the print
 * date and the page counter in the footer, 宋体 for the cells, and columns fitted to the page width
 * by their widths.
 */
#include "client/business/documents/print/DocumentGridPrintParam.h"

#include "client/ui/PrintDBGridEh.h"

namespace qz::client::docprint {

void SetDocumentGridPrintParam(TPrintDBGridEh& printer, const QString& caption, QDate date) {
    const QFont songTi10(QStringLiteral("宋体"), 10);
    printer.PageFooter = PrintPageBand{{}, QStringLiteral("打印日期：") + date.toString(QStringLiteral("yyyy-MM-dd")),
                                       QStringLiteral("第&[Page]页，共&[Pages]页"), songTi10};
    printer.Options.fitGridToPageWidth = true;
    printer.Options.fitingByColWidths = true;
    printer.Font.setFamily(QStringLiteral("宋体"));
    printer.PageHeader.centerText = caption;
}

}  // namespace qz::client::docprint

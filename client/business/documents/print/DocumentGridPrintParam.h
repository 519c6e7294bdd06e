// SetPrintParam: the page texts of a document's grid printer: the caption centred in the page
// header, "打印日期：" and the date centred and "第&[Page]页，共&[Pages]页" at the right of the page
// footer in "宋体" 10, the cells in "宋体", fitted to the page width by the column widths.
#pragma once

#include <QDate>
#include <QString>

namespace qz::client {
class TPrintDBGridEh;
}

namespace qz::client::docprint {

void SetDocumentGridPrintParam(TPrintDBGridEh& printer, const QString& caption, QDate date = QDate::currentDate());

}  // namespace qz::client::docprint

// The grid's rows as an HTML page in UTF-8 (its charset declared): the caption as the page's
// title, one table with the titles as header cells and each cell as the grid shows it, escaped,
// line breaks as <br>. Number columns are right-aligned; text cells carry a style that keeps a
// spreadsheet opening the page from reading them as numbers or formulas.
#pragma once

#include <QByteArray>
#include <QString>

#include "client/ui/GridExportTable.h"

namespace qz::client {

QByteArray htmlTableBytes(const GridExportTable& table);
void writeHtmlFile(const GridExportTable& table, const QString& path);

}  // namespace qz::client

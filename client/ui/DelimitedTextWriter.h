// The grid's rows as delimited text in GBK with CR LF after every line, the titles first, each
// cell as the grid shows it.
// CSV: cells separated by ",", a cell holding ",", a quote or a line break in quotes (quotes
// doubled, line breaks kept); a text that a spreadsheet would take for a formula (starting with
// "=", "+", "-" or "@") gets a leading apostrophe. Numbers are never guarded.
// Text: cells separated by tabs; tabs and line breaks inside a cell become single spaces.
#pragma once

#include <QByteArray>
#include <QString>

#include "client/ui/GridExportTable.h"

namespace qz::client {

QByteArray csvBytes(const GridExportTable& table);
QByteArray tabTextBytes(const GridExportTable& table);
void writeCsvFile(const GridExportTable& table, const QString& path);
void writeTabTextFile(const GridExportTable& table, const QString& path);

}  // namespace qz::client

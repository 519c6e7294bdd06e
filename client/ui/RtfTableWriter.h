// The grid's rows as a rich-text document: the caption as a bold heading, then a table with
// ruled cells, the titles bold, number columns right-aligned, each cell as the grid shows it.
// The document declares code page 936 and the font 宋体; every character beyond ASCII is written
// as \uN followed by its two GBK bytes (or "??" when it has none) for readers without Unicode.
#pragma once

#include <QByteArray>
#include <QString>

#include "client/ui/GridExportTable.h"

namespace qz::client {

// The text as RTF: \ { } escaped, line breaks as \line, tabs as \tab, other control characters
// dropped. Needs \uc2 in force.
QByteArray rtfText(const QString& text);
QByteArray rtfTableBytes(const GridExportTable& table);
void writeRtfFile(const GridExportTable& table, const QString& path);

}  // namespace qz::client

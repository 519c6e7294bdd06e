// A legacy Excel workbook (BIFF8 in a compound file) of an ExcelTable: the titles in bold on the
// first row, numbers as NUMBER cells with their number format, texts as LABELSST cells in the
// shared string table. No cell is ever a formula. A sheet holds at most 65,536 rows, so longer
// tables continue on further sheets ("Sheet2", ...), each starting with the titles; columns beyond
// the 256th are left out.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "client/ui/ExcelExport.h"
#include "client/ui/GridExportTable.h"

namespace qz::client {

inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;

// The file's bytes.
std::string xlsWorkbookBytes(const ExcelTable& table);
// Writes the workbook to path; raises GridExportError when the file cannot be written.
void writeXlsTable(const ExcelTable& table, const QString& path);
void writeXlsFile(const GridExportTable& table, const QString& path);

// A workbook of several named sheets (each at most 65,535 rows under its titles).
struct XlsNamedSheet {
    QString name;
    ExcelTable table;
};
std::string xlsWorkbookBytes(const std::vector<XlsNamedSheet>& sheets);
void writeXlsSheets(const std::vector<XlsNamedSheet>& sheets, const QString& path);

}  // namespace qz::client

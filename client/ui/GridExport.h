// The export of a grid's rows to a file, without windows: reading every row of the grid's dataset
// by its visible columns, the file types of the export's save dialog, and the writer of each.
#pragma once

#include <QByteArray>
#include <QString>

#include <span>
#include <stdexcept>

#include "client/ui/GridExportTable.h"

namespace qz::client {

class DBGrid;

class GridExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a table to a file; raises std::runtime_error (or a subclass) when it cannot.
using GridTableWriter = void (*)(const GridExportTable& table, const QString& path);

// One entry of the save dialog: its filter text, the extension its files get and its writer.
struct GridExportFileType {
    QString filter;     // "Microsoft Excel (*.xls)"
    QString extension;  // "xls"
    GridTableWriter write;
};

// The save dialog's entries in their order: legacy Excel, CSV, HTML, RTF, legacy Excel, text.
std::span<const GridExportFileType> gridExportFileTypes();

// The grid's visible columns and every record of its dataset from the first to the last (all
// packets fetched); the dataset's position is kept and its controls do not repaint meanwhile.
GridExportTable readGridExportTable(DBGrid& grid);

// Writes a file whole (through a temporary file, so that a failure leaves no half file); raises
// GridExportError with the reason.
void writeExportFile(const QString& path, const QByteArray& bytes);

// The path with "." + extension appended unless it already ends so (ignoring case).
QString withExtension(const QString& path, const QString& extension);

}  // namespace qz::client

// The export of a grid to a spreadsheet: the titles of the visible columns and one row per record,
// written as an .xlsx workbook with typed cells. Numbers and dates go in as numbers (with the
// column's format where the spreadsheet has one), everything else as text; no text ever becomes
// a formula. Carriage returns are removed from the texts.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace qz::client {

class DBGrid;

struct ExcelCell {
    enum class Kind { Blank, Text, Number };
    Kind kind = Kind::Blank;
    QString text;          // Text
    double number = 0;     // Number (dates: the day serial)
    QString numberFormat;  // the spreadsheet's format of a Number; empty: General

    static ExcelCell blank() { return {}; }
    static ExcelCell fromText(QString t) { return {Kind::Text, std::move(t), 0, {}}; }
    static ExcelCell fromNumber(double v, QString format = {}) { return {Kind::Number, {}, v, std::move(format)}; }
};

struct ExcelTable {
    QStringList titles;
    std::vector<double> widths;  // characters per column; 0: the default
    std::vector<std::vector<ExcelCell>> rows;
};

class ExcelExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "A".."Z", "AA".. of a 0-based column.
QString excelColumnName(int column);
// The spreadsheet's number format for a platform format ("#,0.00" gives "#,##0.00"); empty
// (General) for an empty format or one with optional decimals, which the spreadsheet would show
// with a dangling point.
QString excelNumberFormat(const QString& platformFormat);

// The grid's visible columns and every record of its dataset, from the first to the last; the
// dataset's position is kept and its controls do not repaint meanwhile.
ExcelTable gridToExcelTable(DBGrid& grid);
// Writes the table as the one sheet of a new workbook. Raises ExcelExportError with the reason.
void writeExcelTable(const ExcelTable& table, const QString& path);

// Exports the grid to the file; with no file name to a temporary file opened with the desktop's
// program for it. A failure shows a message; answers whether the file was written.
bool ExportGridToExcel(DBGrid& grid, const QString& fileName = {});

// How a written temporary workbook is opened (default: the desktop's program). Tests replace it.
using OpenFileHandler = std::function<bool(const QString& path)>;
OpenFileHandler setExcelOpenHandler(OpenFileHandler handler);  // answers the previous handler

}  // namespace qz::client

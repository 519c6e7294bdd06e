// A worksheet held in memory and written as the one sheet of a new .xlsx workbook with typed cells
// (texts stay texts, nothing becomes a formula): the generic layout of a document's Excel output,
// and the filled copy of a template that cannot be edited in place (a legacy .xls).
#pragma once

#include <QString>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "client/business/documents/print/ExcelSheetTarget.h"

namespace qz::client {
class Worksheet;
}

namespace qz::client::docprint {

class ExcelWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ExcelSheetCell {
    enum class Kind { Blank, Text, Number };
    Kind kind = Kind::Blank;
    QString text;
    double number = 0;
    ExcelStyle style;
};

struct ExcelMerge {
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    bool operator==(const ExcelMerge&) const = default;
};

class ExcelSheet : public ExcelSheetTarget {
public:
    ExcelSheet() = default;
    // The values of a sheet read from a workbook (texts and numbers; dates as their text).
    static ExcelSheet fromWorksheet(const Worksheet& sheet);

    QString text(int row, int column) const override;
    void setText(int row, int column, const QString& text) override;
    void setNumber(int row, int column, double value) override;
    void clear(int row, int column) override;
    void merge(int row1, int column1, int row2, int column2) override;
    void insertRow(int row) override;
    void deleteRow(int row) override;
    void setStyle(int row1, int column1, int row2, int column2, const ExcelStyle& style) override;
    void setBorders(int row1, int column1, int row2, int column2) override;
    void setColumnFormat(int column, const QString& format) override;
    void autoFitColumns(int count) override;

    // Page margins in inches (left, right, top, bottom, header, footer); the sheet's when unset.
    void setPageMargins(double left, double right, double top, double bottom, double header, double footer) {
        margins_ = {left, right, top, bottom, header, footer};
    }

    const ExcelSheetCell* cell(int row, int column) const;  // null when never written
    const std::vector<ExcelMerge>& merges() const { return merges_; }
    double columnWidth(int column) const;  // characters; 0: the default
    int lastRow() const;

    // Raises ExcelWriteError with the reason.
    void save(const QString& path) const;

private:
    ExcelSheetCell& at(int row, int column) { return cells_[{row, column}]; }
    void moveRows(int from, int by);  // rows >= from move by `by`

    std::map<std::pair<int, int>, ExcelSheetCell> cells_;
    std::vector<ExcelMerge> merges_;
    std::map<int, double> widths_;
    std::vector<double> margins_;
};

}  // namespace qz::client::docprint

// The sheet a document's Excel output writes into, by 1-based row and column: cells with their
// texts and numbers, merged blocks, inserted and deleted rows (the rows below move), and the
// looks of the generic layout (fonts, alignment, borders, number formats), which a filled template
// keeps from the template instead.
#pragma once

#include <QString>
#include <Qt>

namespace qz::client::docprint {

struct ExcelStyle {
    QString fontName;  // empty: the sheet's
    double fontSize = 0;  // 0: the sheet's
    bool bold = false;
    Qt::Alignment alignment = {};  // horizontal only; none: the sheet's
    bool border = false;
    QString numberFormat;  // empty: General
    bool operator==(const ExcelStyle&) const = default;
};

class ExcelSheetTarget {
public:
    virtual ~ExcelSheetTarget() = default;

    virtual QString text(int row, int column) const = 0;
    virtual void setText(int row, int column, const QString& text) = 0;
    virtual void setNumber(int row, int column, double value) = 0;
    virtual void clear(int row, int column) = 0;
    // Merges the block; its first cell keeps its value.
    virtual void merge(int row1, int column1, int row2, int column2) = 0;
    virtual void insertRow(int row) = 0;  // a blank row at `row`, those from it on move down
    virtual void deleteRow(int row) = 0;  // those below move up

    // The looks of the generic layout; a template ignores them.
    virtual void setStyle(int /*row1*/, int /*column1*/, int /*row2*/, int /*column2*/, const ExcelStyle& /*style*/) {}
    virtual void setBorders(int /*row1*/, int /*column1*/, int /*row2*/, int /*column2*/) {}
    virtual void setColumnFormat(int /*column*/, const QString& /*format*/) {}
    virtual void autoFitColumns(int /*count*/) {}
};

}  // namespace qz::client::docprint

// TContainerIterator: writes a document into a sheet, either the generic layout (the title over
// two merged rows, the header's labels and values four cells to a row in merged blocks, the column
// titles with their levels, one row per line, the totals row, borders round the table, fitted
// columns) or into a template (header fields named in square brackets replaced by their texts,
// the lines inserted from the template's detail row, pushing its lower rows down).
#pragma once

#include <QString>

#include <stdexcept>

#include "client/business/documents/print/DocumentPrintData.h"
#include "client/business/documents/print/ExcelSheetTarget.h"

namespace qz::client::docprint {

// A template placeholder that names no header field.
class TemplateFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TContainerIterator {
public:
    TContainerIterator(const DocumentPrintData& document, ExcelSheetTarget& sheet);

    // Copied from the document's TExcelPrintSetup; MasterBegin below 1 counts as 1.
    int MasterBegin = 1;
    int DetailRowBegin = 0;
    bool IsParam = false;
    bool HasTemplateFile = false;  // the columns keep the template's widths

    void WriteHeader();
    void WriteGrid();  // WriteColumnTitles, then WriteRows
    void WriteColumnTitles();
    void WriteRows();
    // Raises TemplateFieldError for a placeholder that names no header field.
    void FillTemplateParams();

    int CurrentRow() const { return row_; }
    int TableTopRow() const { return tableTop_; }
    int TitleLevels() const { return levels_; }

private:
    int columnCount() const { return int(document_.columns.size()); }
    void writeValue(int row, int column, const PrintValue& value, bool rounded);
    void writeTotal(int row, int column, const QString& text);

    const DocumentPrintData& document_;
    ExcelSheetTarget& sheet_;
    int row_ = 1;
    int tableTop_ = 0;
    int levels_ = 1;
};

// Whether a line field's values are rounded to two decimals in the sheet (the prices and amounts).
bool isRoundedExcelField(const QString& field);

}  // namespace qz::client::docprint

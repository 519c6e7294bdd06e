// A template workbook (.xlsx) filled in place: the first sheet's XML is edited (cells written as
// typed values, rows inserted and deleted with the rows, cell references and merged blocks below
// them moved, a new row taking the cell styles of the row it pushes down) and the workbook saved
// under a new name with every other part as the template has it. Formulas and other references
// to moved rows are not rewritten.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "client/business/documents/print/ExcelSheetTarget.h"

namespace qz::client::docprint {

class XlsxTemplateSheet : public ExcelSheetTarget {
public:
    // Raises ExcelWriteError when the file is not an .xlsx workbook with a sheet.
    explicit XlsxTemplateSheet(const QString& templatePath);
    ~XlsxTemplateSheet() override;

    QString text(int row, int column) const override;
    void setText(int row, int column, const QString& text) override;
    void setNumber(int row, int column, double value) override;
    void clear(int row, int column) override;
    void merge(int row1, int column1, int row2, int column2) override;
    void insertRow(int row) override;
    void deleteRow(int row) override;

    // Page margins in inches (left, right, top, bottom, header, footer).
    void setPageMargins(double left, double right, double top, double bottom, double header, double footer);

    // Writes the filled workbook; raises ExcelWriteError.
    void save(const QString& path) const;

private:
    struct Merge {
        int row1, column1, row2, column2;
    };
    pugi::xml_node row(int number, bool create);
    pugi::xml_node cell(int row, int column, bool create);
    pugi::xml_node findCell(int row, int column) const;
    void shiftRows(int from, int by);
    std::string name(const char* local) const { return prefix_ + local; }

    QString templatePath_;
    std::string sheetPart_;
    std::string prefix_;  // the namespace prefix of the sheet's elements ("" or "x:")
    std::vector<QString> sharedStrings_;
    pugi::xml_document doc_;
    pugi::xml_node sheetData_;
    std::vector<Merge> merges_;
};

// "B12" of a 1-based row and column, and back (false when the text is no cell reference).
std::string cellReference(int row, int column);
bool parseCellReference(const char* ref, int& row, int& column);

}  // namespace qz::client::docprint

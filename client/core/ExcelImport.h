// The Excel import of a table (goods "hp", employees "yg"): the table's field map from
// ExportCompTable, the titles and sheets of a workbook, and the run that replaces the table's rows
// with the rows of the ticked sheets. Widget-free; TFrmTranExcel is its window.
//
// The run reads every row first and checks it (a number field that is not a number, a date that
// is not a date, an empty key field make the row an error line), turns names of departments,
// warehouses, categories and dictionary values into keys, then sends one batch that runs in one
// transaction on the server, so a failure anywhere leaves the old rows as they were. A row whose
// key field matches a row already in the table keeps that row's ID; other rows get IDs above the
// highest one in use. Employees are replaced (the table emptied, the rows inserted). Goods are
// updated in place: a goods row of the sheet's code keeps the columns the sheet does not hold
// (costing method, flags, ...), new goods get the defaults of new goods, and goods the sheet does
// not hold go only when the delete guard lets them (no document or ledger row names them).
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/core/SheetReader.h"

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

// One entry of the field map, in OrderIndex order.
struct TFieldMapItem {
    QString Code;       // the column of the target table
    QString DataType;   // "S" text, "F" number
    QString Name;       // the caption, also the expected Excel title
    QString ExcelName;  // the chosen title
    int ExcelCol = 0;   // 1-based column of that title
    QString Value;      // the current row's value
    bool Mapped = false;
};

// A column title of the first row and the 1-based column where it stands.
struct ExcelTitle {
    QString text;
    int column = 0;
};

struct ExcelImportResult {
    int imported = 0;          // rows inserted
    QStringList errors;        // the error lines: rows left out, or the statement the server refused
    bool rolledBack = false;   // the server refused the batch; the table keeps its old rows
    QString serverMessage;     // the server's reason when rolled back
    QString errorFile;         // ErrorSQL.txt when written
    int statements = 0;        // statements sent in the batch
    int requests = 0;          // round trips to the server (reads and the batch; not the opening stock)
    // "成功导入数据：" imported ";" "导入错误:" errors
    QString summary() const;
};

class ExcelImport {
public:
    // Titles are read from row 1, columns 1 to this.
    static constexpr int kTitleColumns = 60;
    static constexpr const char* kErrorFileName = "ErrorSQL.txt";

    // server: logged in; clientDir: where ErrorSQL.txt goes.
    ExcelImport(wire::RemoteConnection& server, QString systemName, QString tableName, bool hasId, bool billTypeFlag,
                std::filesystem::path clientDir);
    ~ExcelImport();

    const QString& systemName() const { return systemName_; }
    const QString& tableName() const { return tableName_; }
    bool isGoodsTable() const { return tableName_.compare(u"HP", Qt::CaseInsensitive) == 0; }

    // The field map of the table and system; raises the server's error.
    void LoadFieldMap();
    std::vector<TFieldMapItem>& items() { return items_; }
    const std::vector<TFieldMapItem>& items() const { return items_; }

    // Reads the workbook's sheet names and the titles of the first sheet; raises SheetReadError.
    void OpenWorkbook(const QString& path);
    bool hasWorkbook() const { return workbook_ != nullptr; }
    const std::vector<ExcelTitle>& titles() const { return titles_; }
    QStringList titleTexts() const;
    QStringList sheetNames() const;
    // The title equal to the entry's Name, letter case ignored; empty when none is.
    QString MatchingTitle(const TFieldMapItem& item) const;

    // Takes the chosen title of each entry (in map order): an entry is mapped exactly when its
    // title is one of the workbook's, and then reads the column where that title stands.
    void ApplyMapping(const QStringList& chosenTitles);

    // Brings the rows of the ticked sheets into the table (one flag per sheet; sheet 1 from
    // row 2, the others from row 1). progress(sheet name, rows of the sheet, row) runs before each
    // row. Writes ErrorSQL.txt when there are error lines, and after a goods import the opening
    // stock. Raises the server's error when the table or its references cannot be read.
    using Progress = std::function<void(const QString& sheet, int rows, int row)>;
    ExcelImportResult Run(const std::vector<bool>& tickedSheets, const Progress& progress = {});

    // Writes the opening stock after a goods import (the opening-stock routine of the text import
    // unit is installed here by the program; tests install their own). Empty: nothing is written
    // and the omission is logged.
    using OpeningStockWriter = std::function<void(wire::RemoteConnection& server, bool billTypeFlag)>;
    static OpeningStockWriter& openingStockWriter();

private:
    class RowBuilder;

    wire::RemoteConnection& server_;
    QString systemName_, tableName_;
    bool hasId_, billTypeFlag_;
    std::filesystem::path clientDir_;
    std::vector<TFieldMapItem> items_;
    std::unique_ptr<Workbook> workbook_;
    std::optional<Worksheet> firstSheet_;  // read for the titles, kept for the run
    std::vector<ExcelTitle> titles_;
};

}  // namespace qz::client

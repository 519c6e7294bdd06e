// Small workbooks written by the tests: .xlsx through libxlsxwriter with several sheets and typed
// cells (texts, numbers, dates, booleans, gaps), .xls through the client's own BIFF8 writer.
#pragma once

#include <QFile>
#include <QString>

#include <string>
#include <variant>
#include <vector>

#include <xlsxwriter.h>

namespace qz::client::testing {

// Matches no branch in writeXlsx, so nothing is written and the cell stays empty.
struct Blank {};
struct DateCell {
    int year, month, day;
};
using Cell = std::variant<Blank, const char*, double, DateCell, bool>;

struct SheetSpec {
    std::string name;
    // rows[0] becomes zero-based row 0, the sheet's first row; rows may differ in length.
    std::vector<std::vector<Cell>> rows;  // row 1 first
};

inline void writeXlsx(const QString& path, const std::vector<SheetSpec>& sheets) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    // One date format shared by every sheet; only DateCell cells use it.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (const auto& spec : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, spec.name.c_str());
        for (std::size_t r = 0; r < spec.rows.size(); ++r) {
            for (std::size_t c = 0; c < spec.rows[r].size(); ++c) {
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                const Cell& cell = spec.rows[r][c];
                // Picks the writer from the variant's active type; Blank falls through all
                // branches.
                if (auto* t = std::get_if<const char*>(&cell)) worksheet_write_string(sheet, row, col, *t, nullptr);
                else if (auto* n = std::get_if<double>(&cell)) worksheet_write_number(sheet, row, col, *n, nullptr);
                else if (auto* b = std::get_if<bool>(&cell)) worksheet_write_boolean(sheet, row, col, *b, nullptr);
                else if (auto* d = std::get_if<DateCell>(&cell)) {
                    // Hour, minute and second are zero, so each date is written at midnight.
                    lxw_datetime dt{d->year, uint8_t(d->month), uint8_t(d->day), 0, 0, 0};
                    worksheet_write_datetime(sheet, row, col, &dt, dateFormat);
                }
            }
        }
    }
    // The file is written out here; the workbook pointer must not be used afterwards.
    workbook_close(book);
}

}  // namespace qz::client::testing

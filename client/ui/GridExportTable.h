// A grid's contents as the exports take them: the visible columns' titles and widths, every row's
// cells typed for spreadsheets and as the grid shows them for the text formats.
#pragma once

#include <QString>

#include <vector>

#include "client/ui/ExcelExport.h"

namespace qz::client {

struct GridExportTable {
    QString caption;  // the window's caption: the title of an HTML page or RTF document
    ExcelTable cells; // titles, widths in characters, typed cells (texts without carriage returns)
    std::vector<std::vector<QString>> texts;  // per row, each cell's display text as it is
    std::vector<bool> rightAligned;           // per column

    int columnCount() const { return int(cells.titles.size()); }
    std::size_t rowCount() const { return texts.size(); }
    bool isTextCell(std::size_t row, int column) const {
        return row < cells.rows.size() && std::size_t(column) < cells.rows[row].size() &&
               cells.rows[row][std::size_t(column)].kind == ExcelCell::Kind::Text;
    }
};

}  // namespace qz::client

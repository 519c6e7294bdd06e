// A legacy .xls read back through libfreexl: sheets of typed cells, and the records of the
// workbook stream, to show that no cell is a formula.
#pragma once

#include <freexl.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qz::client::testing {

struct XlsCell {
    unsigned char type = FREEXL_CELL_NULL;
    double number = 0;  // INT and DOUBLE
    std::string text;   // TEXT, SST_TEXT, DATE, DATETIME, TIME
};

struct XlsSheet {
    std::string name;
    unsigned rows = 0;
    unsigned short columns = 0;
    std::vector<std::vector<XlsCell>> cells;
};

struct XlsBook {
    bool opened = false;
    unsigned biffVersion = 0;
    std::vector<XlsSheet> sheets;
};

inline XlsBook readXls(const QString& path) {
    XlsBook book;
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) return book;
    book.opened = true;
    freexl_get_info(handle, FREEXL_BIFF_VERSION, &book.biffVersion);
    unsigned sheetCount = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    for (unsigned short s = 0; s < sheetCount; ++s) {
        XlsSheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name) sheet.name = name;
        freexl_select_active_worksheet(handle, s);
        freexl_worksheet_dimensions(handle, &sheet.rows, &sheet.columns);
        for (unsigned r = 0; r < sheet.rows; ++r) {
            std::vector<XlsCell> row(sheet.columns);
            for (unsigned short c = 0; c < sheet.columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
                XlsCell& cell = row[c];
                cell.type = v.type;
                if (v.type == FREEXL_CELL_INT) cell.number = v.value.int_value;
                else if (v.type == FREEXL_CELL_DOUBLE) cell.number = v.value.double_value;
                else if (v.type != FREEXL_CELL_NULL && v.value.text_value) cell.text = v.value.text_value;
            }
            sheet.cells.push_back(std::move(row));
        }
        book.sheets.push_back(std::move(sheet));
    }
    freexl_close(handle);
    return book;
}

inline bool isXlsText(const XlsCell& c) { return c.type == FREEXL_CELL_TEXT || c.type == FREEXL_CELL_SST_TEXT; }
inline bool isXlsNumber(const XlsCell& c) { return c.type == FREEXL_CELL_INT || c.type == FREEXL_CELL_DOUBLE; }

// How many records of each id the workbook stream holds, walked from the globals' BOF through
// each sheet's EOF (the stream starts at the first sector, right after the 512-byte header).
inline std::map<std::uint16_t, int> xlsRecordCounts(const std::string& file, int sheets) {
    std::map<std::uint16_t, int> counts;
    std::size_t at = 512;
    int eofs = 0;
    while (at + 4 <= file.size() && eofs < 1 + sheets) {
        const auto id = std::uint16_t(std::uint8_t(file[at]) | std::uint8_t(file[at + 1]) << 8);
        const auto size = std::size_t(std::uint8_t(file[at + 2]) | std::uint8_t(file[at + 3]) << 8);
        ++counts[id];
        if (id == 0x000A) ++eofs;
        at += 4 + size;
    }
    return counts;
}

}  // namespace qz::client::testing

/*
 * An in-memory worksheet: cells keyed by 1-based row and column, each holding text or a number
 * plus a style, together with merged blocks, column widths and optional margins. It can be loaded
 * from a read Worksheet, edited with row inserts and deletes, merges and style ranges, then
 * written as an .xlsx through libxlsxwriter, converting to its 0-based rows and columns. Styles
 * become writer formats only when saving, with one format per distinct style. A number's shown
 * text depends on its format, and autoFitColumns measures those texts, so formats are set before
 * fitting.
 */
#include "client/business/documents/print/ExcelSheet.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

#include "client/core/SheetReader.h"

namespace qz::client::docprint {

namespace {

// The widths autoFitColumns gives stay between 6 and 60 sheet characters.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;

// Characters as a sheet measures them: wide (CJK) characters count two.
double textWidth(const QString& text) {
    double w = 0;
    // Characters from U+2E80 on count as two; "采购A1" measures 2+2+1+1 = 6.
    for (QChar c : text) w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

QString shownNumber(double v, const QString& format) {
    // Only the exact format "0.00" gets two fixed decimals; any other, "#,0.00" included, shows up
    // to 15 significant digits, so 1234.5 shows as "1234.5".
    if (format == QStringLiteral("0.00")) return QString::number(v, 'f', 2);
    return QString::number(v, 'g', 15);
}

lxw_format* formatFor(lxw_workbook* wb, std::map<QString, lxw_format*>& formats, const ExcelStyle& s) {
    // The default style needs no format; nullptr leaves the cell to the writer's default.
    if (s == ExcelStyle{}) return nullptr;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(s.fontName).arg(s.fontSize).arg(s.bold).arg(int(s.alignment)).arg(s.border).arg(s.numberFormat);
    // Styles equal in all six parts share the format made for the first of them; a style differing
    // in any part gets its own format.
    auto [it, added] = formats.emplace(key, nullptr);
    if (!added) return it->second;
    lxw_format* f = workbook_add_format(wb);
    if (!s.fontName.isEmpty()) format_set_font_name(f, s.fontName.toUtf8().constData());
    if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
    if (s.bold) format_set_bold(f);
    // The horizontal flags are applied in turn, so when several are set the last one wins: right
    // over centre over left.
    if (s.alignment & Qt::AlignLeft) format_set_align(f, LXW_ALIGN_LEFT);
    if (s.alignment & Qt::AlignHCenter) format_set_align(f, LXW_ALIGN_CENTER);
    if (s.alignment & Qt::AlignRight) format_set_align(f, LXW_ALIGN_RIGHT);
    // Any alignment at all also centres the cell vertically.
    if (s.alignment) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (s.border) format_set_border(f, LXW_BORDER_THIN);
    if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
    it->second = f;
    return f;
}

}  // namespace

ExcelSheet ExcelSheet::fromWorksheet(const Worksheet& sheet) {
    ExcelSheet out;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        for (int c = 1;; ++c) {
            const SheetCell& cell = sheet.cell(r, c);
            if (cell.kind == SheetCell::Kind::Empty) {
                // Rows are ragged; look a little further before ending the row.
                bool more = false;
                // An empty cell ends the row only when the next 63 cells are empty as well; with
                // cells at columns 1 and 40, both are read.
                for (int k = c + 1; k < c + 64 && !more; ++k) more = sheet.cell(r, k).kind != SheetCell::Kind::Empty;
                if (!more) break;
                continue;
            }
            // Numbers keep their value, every other kind is taken as text, and no styles are read.
            if (cell.kind == SheetCell::Kind::Number) out.setNumber(r, c, cell.number);
            else out.setText(r, c, cell.asText());
        }
    }
    return out;
}

QString ExcelSheet::text(int row, int column) const {
    const ExcelSheetCell* c = cell(row, column);
    if (!c) return {};
    switch (c->kind) {
        case ExcelSheetCell::Kind::Text: return c->text;
        // A number's text is produced from its format at the moment it is asked for.
        case ExcelSheetCell::Kind::Number: return shownNumber(c->number, c->style.numberFormat);
        case ExcelSheetCell::Kind::Blank: break;
    }
    return {};
}

void ExcelSheet::setText(int row, int column, const QString& text) {
    ExcelSheetCell& c = at(row, column);
    c.kind = ExcelSheetCell::Kind::Text;
    c.text = text;
}

void ExcelSheet::setNumber(int row, int column, double value) {
    ExcelSheetCell& c = at(row, column);
    c.kind = ExcelSheetCell::Kind::Number;
    c.number = value;
    // Clearing the text keeps a number cell from carrying text left over from an earlier setText.
    c.text.clear();
}

// Clearing keeps the cell's style, so a styled blank cell is still written with its format; a cell
// that was never set stays absent.
void ExcelSheet::clear(int row, int column) {
    auto it = cells_.find({row, column});
    if (it == cells_.end()) return;
    it->second.kind = ExcelSheetCell::Kind::Blank;
    it->second.text.clear();
}

void ExcelSheet::merge(int row1, int column1, int row2, int column2) {
    // A single cell is not a merge.
    if (row1 == row2 && column1 == column2) return;
    // A block that overlaps earlier ones replaces them, as the spreadsheet's merge does.
    std::erase_if(merges_, [&](const ExcelMerge& m) {
        // Blocks count as overlapping unless one lies wholly above, below, left or right of the
        // other, so sharing a single cell is enough.
        return !(m.row2 < row1 || m.row1 > row2 || m.column2 < column1 || m.column1 > column2);
    });
    merges_.push_back({row1, column1, row2, column2});
}

void ExcelSheet::moveRows(int from, int by) {
    std::map<std::pair<int, int>, ExcelSheetCell> moved;
    // Keys cannot change in place, so cells are re-keyed into a new map. When moving up, deleteRow
    // has already erased the target row, so no two cells land on one key.
    for (auto& [key, c] : cells_) {
        const int r = key.first >= from ? key.first + by : key.first;
        moved.emplace(std::pair{r, key.second}, std::move(c));
    }
    cells_ = std::move(moved);
    // Each edge at or below from moves, so insertRow(5) turns a merge of rows 3-6 into 3-7.
    for (ExcelMerge& m : merges_) {
        if (m.row1 >= from) m.row1 += by;
        if (m.row2 >= from) m.row2 += by;
    }
}

void ExcelSheet::insertRow(int row) { moveRows(row, 1); }

void ExcelSheet::deleteRow(int row) {
    // The row's cells and the merges lying on that row alone are removed before the rows below
    // move up one.
    std::erase_if(cells_, [&](const auto& entry) { return entry.first.first == row; });
    std::erase_if(merges_, [&](const ExcelMerge& m) { return m.row1 == row && m.row2 == row; });
    for (ExcelMerge& m : merges_)
        if (m.row1 <= row && m.row2 >= row) --m.row2;
    moveRows(row + 1, -1);
}

void ExcelSheet::setStyle(int row1, int column1, int row2, int column2, const ExcelStyle& s) {
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c) {
            // Styles are layered: only the parts s sets overwrite, so bold or a border can be
            // added here but not removed.
            ExcelStyle& t = at(r, c).style;
            if (!s.fontName.isEmpty()) t.fontName = s.fontName;
            if (s.fontSize > 0) t.fontSize = s.fontSize;
            if (s.bold) t.bold = true;
            if (s.alignment) t.alignment = s.alignment;
            if (s.border) t.border = true;
            if (!s.numberFormat.isEmpty()) t.numberFormat = s.numberFormat;
        }
}

void ExcelSheet::setBorders(int row1, int column1, int row2, int column2) {
    ExcelStyle border;
    // Only the border part is set, so the cells keep their other style parts.
    border.border = true;
    setStyle(row1, column1, row2, column2, border);
}

// Only cells already holding numbers get the format; text cells and cells added later do not.
void ExcelSheet::setColumnFormat(int column, const QString& format) {
    for (auto& [key, c] : cells_)
        if (key.second == column && c.kind == ExcelSheetCell::Kind::Number) c.style.numberFormat = format;
}

void ExcelSheet::autoFitColumns(int count) {
    // Cells inside a block spanning several columns are left out, because their text spreads
    // across the block; a block within a single column still counts.
    auto merged = [&](int r, int c) {
        return std::any_of(merges_.begin(), merges_.end(), [&](const ExcelMerge& m) {
            return r >= m.row1 && r <= m.row2 && c >= m.column1 && c <= m.column2 && m.column1 != m.column2;
        });
    };
    std::map<int, double> widths;
    for (const auto& [key, c] : cells_) {
        // Only columns 1..count are measured, and blank cells are ignored.
        if (key.second > count || c.kind == ExcelSheetCell::Kind::Blank || merged(key.first, key.second)) continue;
        // The width is the text's measure plus 2, and 10% more when bold; "数量" measures 4, giving
        // 6, or 6.4 when bold.
        const double w = textWidth(text(key.first, key.second)) * (c.style.bold ? 1.1 : 1.0) + 2;
        widths[key.second] = std::max(widths[key.second], w);
    }
    // Each of columns 1..count gets a width, kMinWidth when nothing was measured, clamped to
    // 6..60; columns beyond count keep any earlier width.
    for (int c = 1; c <= count; ++c) widths_[c] = std::clamp(widths.count(c) ? widths[c] : kMinWidth, kMinWidth, kMaxWidth);
}

const ExcelSheetCell* ExcelSheet::cell(int row, int column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

double ExcelSheet::columnWidth(int column) const {
    auto it = widths_.find(column);
    // 0 means no width was set; save writes widths only for columns in widths_, so such columns
    // keep the writer's default.
    return it == widths_.end() ? 0 : it->second;
}

int ExcelSheet::lastRow() const {
    // Only non-blank cells count, so a styled cell that was cleared does not extend the sheet; the
    // result is 0 for a sheet with no content.
    int last = 0;
    for (const auto& [key, c] : cells_)
        if (c.kind != ExcelSheetCell::Kind::Blank) last = std::max(last, key.first);
    return last;
}

void ExcelSheet::save(const QString& path) const {
    // encodeName gives the path in the file system's 8-bit encoding, which is what workbook_new
    // takes.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) throw ExcelWriteError(QStringLiteral("不能创建Excel文件：%1").arg(path).toStdString());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    std::map<QString, lxw_format*> formats;
    lxw_error err = LXW_NO_ERROR;
    // Only the first error is kept, and writing carries on so that the workbook still gets closed.
    auto check = [&](lxw_error e) {
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR) err = e;
    };
    auto write = [&](int r, int c, const ExcelSheetCell& cell) {
        lxw_format* f = formatFor(wb, formats, cell.style);
        const auto rr = lxw_row_t(r - 1);
        const auto cc = lxw_col_t(c - 1);
        switch (cell.kind) {
            case ExcelSheetCell::Kind::Text:
                // An empty text is written like a blank cell: only when it has a format, and
                // otherwise not at all.
                if (!cell.text.isEmpty()) {
                    check(worksheet_write_string(ws, rr, cc, cell.text.toUtf8().constData(), f));
                    break;
                }
                [[fallthrough]];
            case ExcelSheetCell::Kind::Blank:
                if (f) check(worksheet_write_blank(ws, rr, cc, f));
                break;
            case ExcelSheetCell::Kind::Number:
                // NaN and infinities are skipped, since a sheet cannot hold them.
                if (std::isfinite(cell.number)) check(worksheet_write_number(ws, rr, cc, cell.number, f));
                break;
        }
    };
    // Margins apply only when all six are set: left, right, top and bottom in the writer's inches,
    // then the header and footer margins.
    if (margins_.size() == 6) {
        worksheet_set_margins(ws, margins_[0], margins_[1], margins_[2], margins_[3]);
        lxw_header_footer_options header{margins_[4], nullptr, nullptr, nullptr};
        lxw_header_footer_options footer{margins_[5], nullptr, nullptr, nullptr};
        // The header and footer texts are empty; only their margins are set.
        check(worksheet_set_header_opt(ws, "", &header));
        check(worksheet_set_footer_opt(ws, "", &footer));
    }
    for (const auto& [c, w] : widths_) check(worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), w, nullptr));
    for (const ExcelMerge& m : merges_) {
        const ExcelSheetCell* first = cell(m.row1, m.column1);
        const ExcelSheetCell blank;
        // A block takes its top-left cell's style, or none when that cell is absent. It is written
        // empty; the loop below then writes the top-left cell over it and skips the block's other
        // cells.
        lxw_format* f = formatFor(wb, formats, (first ? *first : blank).style);
        check(worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.column1 - 1), lxw_row_t(m.row2 - 1),
                                    lxw_col_t(m.column2 - 1), "", f));
    }
    auto inMerge = [&](int r, int c) {
        return std::any_of(merges_.begin(), merges_.end(), [&](const ExcelMerge& m) {
            return r >= m.row1 && r <= m.row2 && c >= m.column1 && c <= m.column2 && !(r == m.row1 && c == m.column1);
        });
    };
    for (const auto& [key, cell] : cells_)
        if (!inMerge(key.first, key.second)) write(key.first, key.second, cell);
    // Closing writes the file; its error is reported only when no earlier one was recorded.
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR)
        throw ExcelWriteError(QStringLiteral("不能写入Excel文件 %1：%2").arg(path, QString::fromUtf8(lxw_strerror(err))).toStdString());
}

}  // namespace qz::client::docprint

/*
 * Turns typed cells into display text, stores a sheet's cells in jagged 1-based rows under limits
 * on rows, columns, cell slots and text bytes, and opens a workbook by reading its first bytes to
 * pick the .xls or .xlsx source. Sources fill a Worksheet through setCell, charging each cell's
 * own text against the budget set by setTextBudget. Workbook::sheet then names the sheet and trims
 * it.
 */
#include "client/core/SheetReader.h"

#include <QFile>

#include <cmath>

#include "common/DateTime.h"
#include "common/NumberText.h"

namespace qz::client {

QString SheetCell::asText() const {
    switch (kind) {
    case Kind::Empty: return {};
    case Kind::Text:
    case Kind::Error: return text;
    case Kind::Number: return QString::fromStdString(floatToText(number));
    case Kind::Boolean: return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date:
        // A day serial in [0, 1) has no day part, so it is written as a time alone: 0.25 gives a
        // time with no date.
        if (number >= 0 && number < 1) return QString::fromStdString(canonicalTimeText(number));
        return QString::fromStdString(canonicalDateText(number));
    }
    // Reached only when kind holds a value outside the enumerators.
    return {};
}

const SheetCell& Worksheet::cell(int row, int column) const {
    // A static cell, so the reference returned for positions outside the sheet stays valid after
    // the call.
    static const SheetCell empty;
    if (row < 1 || row > int(rows_.size())) return empty;
    const auto& r = rows_[std::size_t(row - 1)];
    if (column < 1 || column > int(r.size())) return empty;
    return r[std::size_t(column - 1)];
}

void Worksheet::refuseTexts(const std::string& what) {
    // The shift turns the byte limit into megabytes for the message: 64 << 20 shifted back by 20
    // gives "64".
    throw SheetReadError(what + "的文字太多，不能导入：一个工作簿最多读取" + std::to_string(kMaxTextBytes >> 20) +
                         "MB的文字（共享字符串和单元格的文字合计）。请把数据分到几个较小的工作簿中再导入。");
}

void Worksheet::requireTextRoom(std::size_t bytes) const {
    // The budget is kMaxTextBytes unless setTextBudget lowered it, so shared strings and a sheet's
    // own texts share one limit.
    if (textBytes_ + bytes > textBudget_) refuseTexts("工作表“" + name.toStdString() + "”");
}

void Worksheet::setCell(int row, int column, SheetCell value, bool sharedText) {
    // Empty values never make room, so rows and cell counts grow only for cells with a value.
    if (row < 1 || column < 1 || value.isEmpty()) return;
    if (!sharedText && !value.text.isEmpty()) {
        const std::size_t bytes = textBytes(value.text);
        requireTextRoom(bytes);
        textBytes_ += bytes;
    }
    auto tooLarge = [&] {
        throw SheetReadError("工作表“" + name.toStdString() + "”太大，不能读取：一个工作表最多读取" + std::to_string(kMaxCells) +
                             "个单元格（" + std::to_string(kMaxRows) + "行，" + std::to_string(kMaxColumns) +
                             "列）。请把数据分到几个较小的工作表中再导入。");
    };
    // Checked before any resize, so an out-of-range index is refused before it can allocate.
    if (row > kMaxRows || column > kMaxColumns) tooLarge();
    if (int(rows_.size()) < row) rows_.resize(std::size_t(row));
    auto& r = rows_[std::size_t(row - 1)];
    if (int(r.size()) < column) {
        // Slots are counted up to the new last column, gaps included: setting column 5 of a row
        // that holds 2 cells adds 3.
        cells_ += std::size_t(column) - r.size();
        if (cells_ > kMaxCells) tooLarge();
        r.resize(std::size_t(column));
    }
    r[std::size_t(column - 1)] = std::move(value);
}

// Drops trailing rows that hold no cell slots, so rowCount ends at the last row with a stored
// cell.
void Worksheet::trim() {
    while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
}

Workbook::Workbook(std::unique_ptr<Source> source) : source_(std::move(source)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw SheetReadError("无法打开Excel文件“" + path.toStdString() + "”");
    // Only the first bytes are needed to choose the reader; the path, not this handle, goes to the
    // chosen source.
    const QByteArray head = file.read(8);
    file.close();
    // "PK" begins a zip archive, the container of an .xlsx.
    if (head.startsWith("PK")) return Workbook(openXlsxSource(path));
    if (head.startsWith("\xD0\xCF\x11\xE0")) return Workbook(openXlsSource(path));
    // Any other start, or a file too short to match either signature, ends here.
    throw SheetReadError("无法读取Excel文件“" + path.toStdString() + "”：文件已损坏或不是Excel工作簿");
}

const QStringList& Workbook::sheetNames() const { return source_->sheetNames(); }
std::size_t Workbook::sharedTextBytes() const { return source_->sharedTextBytes(); }

Worksheet Workbook::sheet(int index) const {
    if (index < 0 || index >= sheetCount()) throw SheetReadError("工作表不存在");
    Worksheet s = source_->sheet(index);
    // The name comes from the workbook's list, whatever the source put in the sheet.
    s.name = sheetNames().at(index);
    s.trim();
    return s;
}

}  // namespace qz::client

// Workbooks read cell by cell, whatever wrote them: a legacy .xls (BIFF, through libfreexl) or an
// .xlsx (zip and XML, through libzip and pugixml), told apart by the file's first bytes. Each
// sheet is read when asked for, whole, into typed cells.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/XlsxPackage.h"

namespace qz::client {

struct SheetCell {
    enum class Kind : std::uint8_t { Empty, Number, Text, Date, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0;  // Number; Date: the day serial; Boolean: 0 or 1
    QString text;       // Text; Error: the error's text ("#N/A")

    static SheetCell fromNumber(double v) { return {Kind::Number, v, {}}; }
    static SheetCell fromText(QString t) { return {Kind::Text, 0, std::move(t)}; }
    static SheetCell fromDate(double serial) { return {Kind::Date, serial, {}}; }

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.isEmpty()); }
    // The cell as a text: numbers with at most 15 significant digits ("1001", "2.5"), dates as
    // "YYYY-MM-DD" (with " HH:MM:SS" when there is a time), times alone as "HH:MM:SS", booleans
    // as "True" or "False".
    QString asText() const;
};

class Worksheet {
public:
    // What a sheet may hold: the rows and columns of the spreadsheet programs, and the cells kept
    // in memory (counted up to the last column of each row). A sheet beyond them is refused with a
    // message, so that a small file cannot make the reader take gigabytes.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr std::size_t kMaxCells = 2'000'000;
    // The texts a workbook's reader holds, in bytes as held (UTF-16 and each string's header): the
    // shared strings once, and the texts of a sheet's cells of their own. Beyond it the workbook is
    // refused: a file of a few hundred kilobytes can hold gigabytes of repeated text.
    static constexpr std::size_t kMaxTextBytes = 64u << 20;
    // What one text holds in memory.
    static std::size_t textBytes(const QString& text) { return sizeof(QString) + 32 + std::size_t(text.size()) * 2; }
    // Raises SheetReadError, naming what holds the texts (a sheet, the shared strings).
    [[noreturn]] static void refuseTexts(const std::string& what);

    QString name;

    // The last row that holds a cell with a value (1-based; 0 for an empty sheet).
    int rowCount() const { return int(rows_.size()); }
    // The cell at a 1-based row and column; an empty cell outside what the sheet holds.
    const SheetCell& cell(int row, int column) const;
    // Raises SheetReadError for a cell beyond the limits above. A shared text (one the workbook
    // holds and counts already) adds nothing to the sheet's texts.
    void setCell(int row, int column, SheetCell value, bool sharedText = false);
    // The bytes of texts the cells hold of their own, and what they may hold (the budget less
    // what the workbook's shared strings take).
    std::size_t textBytes() const { return textBytes_; }
    void setTextBudget(std::size_t bytes) { textBudget_ = bytes; }
    // Raises SheetReadError when a text being gathered for a cell, of `bytes`, would not fit.
    void requireTextRoom(std::size_t bytes) const;
    // Drops empty rows at the end, so that rowCount is the last row with a value.
    void trim();

private:
    std::vector<std::vector<SheetCell>> rows_;
    std::size_t cells_ = 0;  // the cells the rows hold room for
    std::size_t textBytes_ = 0;
    std::size_t textBudget_ = kMaxTextBytes;
};

class Workbook {
public:
    // Opens an .xls or .xlsx file; raises SheetReadError with a message for the user.
    static Workbook open(const QString& path);
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    const QStringList& sheetNames() const;
    int sheetCount() const { return int(sheetNames().size()); }
    // The sheet of that 0-based index, read now; raises SheetReadError.
    Worksheet sheet(int index) const;
    // The bytes the workbook's shared strings hold (Worksheet::textBytes).
    std::size_t sharedTextBytes() const;

    class Source;

private:
    explicit Workbook(std::unique_ptr<Source> source);
    std::unique_ptr<Source> source_;
};

// The readers of the two formats.
class Workbook::Source {
public:
    virtual ~Source() = default;
    virtual const QStringList& sheetNames() const = 0;
    virtual Worksheet sheet(int index) const = 0;
    virtual std::size_t sharedTextBytes() const { return 0; }
};
std::unique_ptr<Workbook::Source> openXlsSource(const QString& path);
std::unique_ptr<Workbook::Source> openXlsxSource(const QString& path);

}  // namespace qz::client

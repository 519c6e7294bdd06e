/*
 * Writes a document into a sheet through ExcelSheetTarget, keeping the current sheet row in row_
 * as each step moves it down. The generic path calls WriteHeader, then WriteGrid, which writes the
 * column titles and then the rows. The template path calls FillTemplateParams and then WriteRows,
 * which with IsParam starts from the template's detail row. WriteColumnTitles sets tableTop_ and
 * levels_, which WriteRows then uses for borders and for merging title cells, so on the generic
 * path the titles must come first. Values are written as numbers where they can be, and cells for
 * zero or empty values are cleared.
 */
#include "client/business/documents/print/ContainerIterator.h"

#include <QLocale>

#include <cmath>
#include <map>

namespace qz::client::docprint {

namespace {

constexpr int kHeaderCellsPerRow = 4;
// The merged blocks of a header row: first and last column; labels right, values left.
struct HeaderBlock {
    int first, last;
    Qt::Alignment alignment;
};
// The four blocks cover columns 1 to 11: a label in 1–2, its value in 3–5, the next label in 6–8
// and its value in 9–11. Each header row therefore holds two label/value pairs.
constexpr HeaderBlock kHeaderBlocks[kHeaderCellsPerRow] = {
    {1, 2, Qt::AlignRight}, {3, 5, Qt::AlignLeft}, {6, 8, Qt::AlignRight}, {9, 11, Qt::AlignLeft}};
// FillTemplateParams looks for placeholders in rows 1–50 and columns 1–20; a placeholder outside
// that area stays as written.
constexpr int kTemplateRows = 50, kTemplateColumns = 20;

// When both the number and the date exist they are written as the first header pair, so their own
// header fields are skipped.
bool isNumberOrDate(const QString& field) {
    return field.compare(QStringLiteral("DJBH"), Qt::CaseInsensitive) == 0 ||
           field.compare(QStringLiteral("RQ"), Qt::CaseInsensitive) == 0;
}

ExcelStyle aligned(Qt::Alignment a) {
    ExcelStyle s;
    s.alignment = a;
    return s;
}

// For example, 0.004 becomes "0.00" and reads back as 0, and writeValue then clears the cell.
double roundTo(double value, int digits) {
    // Formatted and read back, as the shown text would be.
    return QString::number(value, 'f', digits).toDouble();
}

}  // namespace

bool isRoundedExcelField(const QString& field) {
    for (const char* f : {"DJ", "JJ", "JJJ", "JQJ", "cJE", "sJE"})
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
    return false;
}

TContainerIterator::TContainerIterator(const DocumentPrintData& document, ExcelSheetTarget& sheet)
    : document_(document), sheet_(sheet) {}

void TContainerIterator::WriteHeader() {
    // The clamp keeps the title at row 1 or below, and it also holds for later calls that read
    // MasterBegin.
    MasterBegin = std::max(MasterBegin, 1);
    row_ = MasterBegin;
    sheet_.setText(row_, 1, document_.caption);
    ++row_;

    struct Cell {
        QString text;
        bool isLabel;
    };
    std::vector<Cell> cells;
    // Both texts must be non-empty. If either is missing, the number and the date appear only if
    // they are among the ordinary header fields.
    const bool numberAndDate = !document_.number().isEmpty() && !document_.date().isEmpty();
    if (numberAndDate)
        cells = {{QStringLiteral("单号"), true}, {document_.number(), false}, {QStringLiteral("日期"), true},
                 {document_.date(), false}};
    for (const PrintHeaderField& f : document_.headerFields) {
        if (numberAndDate && isNumberOrDate(f.field)) continue;
        cells.push_back({f.label, true});
        cells.push_back({document_.headerValue(f.field), false});
    }
    // For example, 10 cells (5 pairs) fill three rows: cells 0–3, 4–7 and 8–9. On the last row,
    // blocks 3 and 4 get no text but are still merged and styled. The first header row is
    // MasterBegin + 2, below the two-row title.
    for (std::size_t i = 0; i < cells.size(); i += kHeaderCellsPerRow) {
        ++row_;
        for (int k = 0; k < kHeaderCellsPerRow; ++k) {
            const HeaderBlock& b = kHeaderBlocks[k];
            if (i + std::size_t(k) < cells.size()) {
                const Cell& c = cells[i + std::size_t(k)];
                sheet_.setText(row_, b.first, c.isLabel ? c.text + u':' : c.text);
            }
            sheet_.merge(row_, b.first, row_, b.last);
            sheet_.setStyle(row_, b.first, row_, b.last, aligned(b.alignment));
        }
    }

    // The title is merged over its two rows and across as many columns as the grid has, with a
    // minimum of one.
    const int titleColumns = std::max(columnCount(), 1);
    ExcelStyle title;
    title.fontName = QStringLiteral("黑体");
    title.fontSize = 20;
    title.bold = true;
    title.alignment = Qt::AlignHCenter;
    sheet_.setStyle(MasterBegin, 1, MasterBegin + 1, titleColumns, title);
    sheet_.merge(MasterBegin, 1, MasterBegin + 1, titleColumns);
}

void TContainerIterator::WriteGrid() {
    WriteColumnTitles();
    WriteRows();
}

void TContainerIterator::WriteColumnTitles() {
    ++row_;
    tableTop_ = row_;
    // The level count comes from the first column whose title contains '|': "A|B|C" gives 3. Every
    // column's title rows are counted against that depth.
    levels_ = 1;
    for (const PrintLineColumn& c : document_.columns)
        if (c.title.contains(u'|')) {
            levels_ = 1 + int(c.title.count(u'|'));
            break;
        }
    // Inserts levels_ rows at row_, pushing anything below them down, such as a template's rows.
    for (int i = 0; i < levels_; ++i) sheet_.insertRow(row_);

    std::map<int, QString> previous;  // by sheet row: the upper part written for the column before
    std::map<int, int> runStart;      // by sheet row: the first column of that part's block
    for (int c = 0; c < columnCount(); ++c) {
        const int column = c + 1;
        const QStringList parts = document_.columns[std::size_t(c)].title.split(u'|');
        std::map<int, QString> written;
        int r = row_;
        // Every part except the last is an upper level. When a part equals the one in the same row
        // of the column before, the cells from runStart to this column are merged instead of
        // repeating the text. For example, "金额|数量" followed by "金额|单价" writes "金额" once over both
        // columns.
        for (int k = 0; k + 1 < parts.size(); ++k, ++r) {
            auto prior = previous.find(r);
            if (prior != previous.end() && prior->second == parts[k]) {
                sheet_.merge(r, runStart[r], r, column);
                sheet_.setStyle(r, runStart[r], r, column, aligned(Qt::AlignHCenter));
            } else {
                sheet_.setText(r, column, parts[k]);
                runStart[r] = column;
            }
            written[r] = parts[k];
        }
        // The last part goes on the row after the upper levels, so a title with one part sits on
        // row_ itself.
        sheet_.setText(r, column, parts.back());
        // Only the column immediately before is compared, so equal parts with another column
        // between them start a new block.
        previous = std::move(written);
    }

    if (levels_ == 3) {
        // The middle level of the multi-level columns becomes one centred block per run.
        const int middle = row_ + 1;
        int start = 0;
        // The loop runs one step past the last column so that a run ending at the last column is
        // still merged.
        for (int c = 0; c <= columnCount(); ++c) {
            const bool multi = c < columnCount() && document_.columns[std::size_t(c)].title.contains(u'|');
            if (multi) {
                if (!start) start = c + 1;
                sheet_.clear(middle, c + 1);
            } else if (start) {
                sheet_.merge(middle, start, middle, c);
                sheet_.setStyle(middle, start, middle, c, aligned(Qt::AlignHCenter));
                start = 0;
            }
        }
    }
    // Leaves row_ on the last title row, so the first increment in WriteRows lands on the first
    // line.
    row_ += levels_ - 1;
}

void TContainerIterator::writeValue(int row, int column, const PrintValue& value, bool rounded) {
    // For rounded fields the rounded value is written, and a value that rounds to zero leaves the
    // cell empty.
    if (rounded && value.number) {
        const double v = roundTo(*value.number, 2);
        if (v == 0) sheet_.clear(row, column);
        else sheet_.setNumber(row, column, v);
        return;
    }
    // For other values, a text of "0" or an empty text clears the cell. A finite number is written
    // as a number; anything else, such as NaN, infinity or a non-number, is written as its text.
    if (value.text == QStringLiteral("0") || value.text.isEmpty()) sheet_.clear(row, column);
    else if (value.number && std::isfinite(*value.number)) sheet_.setNumber(row, column, *value.number);
    else sheet_.setText(row, column, value.text);
}

void TContainerIterator::writeTotal(int row, int column, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QStringLiteral("0")) {
        sheet_.clear(row, column);
        return;
    }
    bool ok = false;
    // Thousands separators are removed first, so "1,234.50" is written as the number 1234.5. Text
    // that still does not parse stays text.
    const double v = QString(t).remove(u',').toDouble(&ok);
    if (ok) sheet_.setNumber(row, column, v);
    else sheet_.setText(row, column, t);
}

void TContainerIterator::WriteRows() {
    if (IsParam) {
        // A detail row before the second (none given included) starts after the header's row.
        row_ = DetailRowBegin - 1;
        // With no detail row given (0 or 1), lines start below the header row. For example,
        // MasterBegin 3 puts the first line on row 5, and DetailRowBegin 8 puts it on row 8.
        if (row_ <= 1) row_ = std::max(MasterBegin, 1) + 1;
    }
    for (const auto& line : document_.lines) {
        ++row_;
        // Each line gets a newly inserted row, so a template's lower rows are pushed down instead
        // of overwritten.
        sheet_.insertRow(row_);
        // When a line is shorter than the column list, the remaining cells stay blank; values
        // beyond the column count are ignored.
        for (int c = 0; c < columnCount() && std::size_t(c) < line.size(); ++c)
            writeValue(row_, c + 1, line[std::size_t(c)], isRoundedExcelField(document_.columns[std::size_t(c)].field));
    }

    if (!document_.totals.empty()) {
        ++row_;
        sheet_.insertRow(row_);
        // Holds the first column whose total is non-empty and non-zero; the "合计" label is merged
        // over the columns before it. For example, empty totals in columns 1–4 and a value in
        // column 5 give a label merged over 1–4. With no value at all, the label spans every
        // column.
        int firstValue = 0;
        for (int c = 0; c < columnCount() && std::size_t(c) < document_.totals.size(); ++c) {
            const QString& t = document_.totals[std::size_t(c)];
            writeTotal(row_, c + 1, t);
            if (!firstValue && !t.trimmed().isEmpty() && t.trimmed() != QStringLiteral("0")) firstValue = c + 1;
        }
        sheet_.setText(row_, 1, QStringLiteral("合计"));
        const int mergeEnd = firstValue ? firstValue - 1 : columnCount();
        if (mergeEnd > 1) sheet_.merge(row_, 1, row_, mergeEnd);
        sheet_.setStyle(row_, 1, row_, std::max(mergeEnd, 1), aligned(Qt::AlignHCenter));
        sheet_.deleteRow(row_ + 1);
    }

    // Borders are drawn only in the generic layout, from the first title row down to the totals
    // row or the last line.
    if (!IsParam && tableTop_ > 0 && columnCount() > 0) sheet_.setBorders(tableTop_, 1, row_, columnCount());
    // A column with nothing on the second title row has a one-level title, so its cell is merged
    // down over all the title rows. Other columns have their second title row centred.
    if (levels_ > 1) {
        for (int column = 1; column <= columnCount(); ++column) {
            if (sheet_.text(tableTop_ + 1, column).isEmpty()) {
                sheet_.merge(tableTop_, column, tableTop_ + levels_ - 1, column);
                sheet_.setStyle(tableTop_, column, tableTop_ + levels_ - 1, column, aligned(Qt::AlignHCenter));
            } else {
                sheet_.setStyle(tableTop_ + 1, column, tableTop_ + 1, column, aligned(Qt::AlignHCenter));
            }
        }
    }
    // With a template, the columns keep the widths the template gives them.
    if (!HasTemplateFile) sheet_.autoFitColumns(columnCount());
    for (const char* f : {"DJ", "cJE"}) {
        const int c = document_.columnOf(QLatin1String(f));
        // A negative index means the document has no such column, and the index is 0-based, hence
        // the check and the +1.
        if (c >= 0) sheet_.setColumnFormat(c + 1, QStringLiteral("0.00"));
    }
}

void TContainerIterator::FillTemplateParams() {
    for (int r = 1; r <= kTemplateRows; ++r)
        for (int c = 1; c <= kTemplateColumns; ++c) {
            const QString t = sheet_.text(r, c).trimmed();
            // Only cells starting with '[' count as placeholders. The first and last characters
            // are dropped, so "[RQ]" names RQ.
            if (!t.startsWith(u'[')) continue;
            const QString name = t.mid(1, t.size() - 2);
            // The first unknown name stops the fill; placeholders replaced before it stay
            // replaced.
            if (!document_.hasHeaderField(name))
                throw TemplateFieldError(QStringLiteral("Field '%1' not found").arg(name).toStdString());
            sheet_.setText(r, c, document_.headerValue(name));
        }
}

}  // namespace qz::client::docprint

#include "client/ui/GridExport.h"

#include <algorithm>

#include <QSaveFile>

#include <cmath>

#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DelimitedTextWriter.h"
#include "client/ui/HtmlTableWriter.h"
#include "client/ui/RtfTableWriter.h"
#include "client/ui/XlsWriter.h"

namespace qz::client {

namespace {

constexpr int kMaxCellText = 32767;      // the spreadsheet's limit per cell
constexpr double kFirstTrueSerial = 61;  // 1900-03-01: before it the spreadsheet's serials differ
constexpr double kPixelsPerChar = 7;

QString cellText(const QString& text) {
    QString t = StripCR(text);
    if (t.size() > kMaxCellText) t.truncate(kMaxCellText);
    return t;
}

bool hasGetText(const Field& f) {
    if (f.onGetText) return true;
    for (const auto& e : f.dataSet().events.fields)
        if (e.onGetText && e.field.compare(f.fieldName(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

ExcelCell dateCell(const Field& f, const Value& v) {
    const double serial = v.asDateSerial();
    if (f.kind() == FieldKind::Time) return ExcelCell::fromNumber(serial - std::floor(serial), QStringLiteral("hh:mm:ss"));
    if (serial < kFirstTrueSerial) return ExcelCell::fromText(cellText(f.displayText()));
    const bool withTime = f.kind() == FieldKind::DateTime && serial != std::floor(serial);
    return ExcelCell::fromNumber(serial, withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd"));
}

// A float as the spreadsheet holds it: at the 15 significant digits a float carries its decimal
// value with, so that an amount summed to 2445.6000000000004 is written as 2445.6.
double spreadsheetNumber(double v) { return std::isfinite(v) ? QString::number(v, 'g', 15).toDouble() : v; }

// The current record's cell of a column, typed: numbers and dates as numbers with the
// spreadsheet's format, the rest (and what a get-text handler or display values make) as text.
// shown: the column's display text of the record, read after the value (which fetches memo
// contents).
ExcelCell typedCell(const DBGridColumn& column, const Value& v, const QString& shown) {
    const Field* f = column.field();
    if (!f || v.isNull()) return ExcelCell::blank();
    if (hasGetText(*f) || f->kind() == FieldKind::Boolean || !(isNumericKind(f->kind()) || isDateKind(f->kind())))
        return ExcelCell::fromText(cellText(shown));
    if (isDateKind(f->kind())) return dateCell(*f, v);
    QString format = column.displayFormat().isEmpty() ? f->displayFormat : column.displayFormat();
    QString excel = excelNumberFormat(format);
    if (format.isEmpty() && f->currency) excel = QStringLiteral("\"￥\"#,##0.00");
    return ExcelCell::fromNumber(isFloatKind(f->kind()) ? spreadsheetNumber(v.asFloat()) : v.asFloat(), excel);
}

const GridExportFileType kFileTypes[] = {
    {QStringLiteral("Microsoft Excel (*.xls)"), QStringLiteral("xls"), writeXlsFile},
    {QStringLiteral("Comma separated values (*.csv)"), QStringLiteral("csv"), writeCsvFile},
    {QStringLiteral("HTML file (*.htm)"), QStringLiteral("htm"), writeHtmlFile},
    {QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("rtf"), writeRtfFile},
    {QStringLiteral("Microsoft Excel Workbook (*.xls)"), QStringLiteral("xls"), writeXlsFile},
    {QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"), writeTabTextFile},
};

}  // namespace

std::span<const GridExportFileType> gridExportFileTypes() { return kFileTypes; }

GridExportTable readGridExportTable(DBGrid& grid) {
    GridExportTable table;
    std::vector<DBGridColumn*> columns;
    std::vector<int> indices;  // the grid's index of each
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).visible()) {
            columns.push_back(&grid.column(i));
            indices.push_back(i);
        }
    // A title "band|column" is shown as the band over the column: the titles take the bands and a
    // second title row the columns (a column without a band keeps its title in the first row).
    QStringList bands, under;
    for (DBGridColumn* c : columns) {
        QString title = c->title().isEmpty() && c->field() ? c->field()->displayLabel : c->title();
        if (title.isEmpty()) title = c->fieldName();
        const qsizetype bar = title.lastIndexOf(u'|');
        bands << cellText(bar < 0 ? title : title.left(bar).replace(u'|', u' '));
        under << (bar < 0 ? QString() : cellText(title.mid(bar + 1)));
        table.cells.widths.push_back(c->width() > 0 ? c->width() / kPixelsPerChar : 0);
        table.rightAligned.push_back(c->alignment().testFlag(Qt::AlignRight));
    }
    table.cells.titles = bands;
    if (std::any_of(under.begin(), under.end(), [](const QString& t) { return !t.isEmpty(); })) {
        std::vector<ExcelCell> row;
        for (const QString& t : under) row.push_back(t.isEmpty() ? ExcelCell::blank() : ExcelCell::fromText(t));
        table.cells.rows.push_back(std::move(row));
        table.texts.push_back(std::vector<QString>(under.begin(), under.end()));
    }
    ClientDataSet* ds = grid.dataSet();
    if (!ds || !ds->active() || ds->isEmpty()) return table;

    const ClientDataSet::Bookmark position = ds->bookmark();
    ds->disableControls();
    auto restore = [&] {
        if (ds->bookmarkValid(position)) ds->gotoBookmark(position);
        ds->enableControls();
    };
    try {
        for (ds->first(); !ds->eof(); ds->next()) {
            std::vector<ExcelCell> row;
            std::vector<QString> texts;
            row.reserve(columns.size());
            texts.reserve(columns.size());
            for (DBGridColumn* c : columns) {
                const Field* f = c->field();
                const Value v = f ? f->value() : Value();  // fetches memo contents first
                QString shown = c->displayText(ds->currentRow());
                row.push_back(typedCell(*c, v, shown));
                texts.push_back(std::move(shown));
            }
            table.cells.rows.push_back(std::move(row));
            table.texts.push_back(std::move(texts));
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // The footer rows (合计 and the totals) as the grid shows them; totals as numbers.
    for (int r = 0; r < grid.footerRowCount(); ++r) {
        std::vector<ExcelCell> row;
        std::vector<QString> texts;
        bool any = false;
        for (int index : indices) {
            const QString shown = grid.footerText(r, index);
            any = any || !shown.isEmpty();
            bool number = false;
            const double v = QString(shown).remove(u',').trimmed().toDouble(&number);
            if (shown.isEmpty()) row.push_back(ExcelCell::blank());
            else if (number) row.push_back(ExcelCell::fromNumber(v, shown.contains(u',') || shown.contains(u'.') ? QStringLiteral("#,##0.00") : QString()));
            else row.push_back(ExcelCell::fromText(cellText(shown)));
            texts.push_back(shown);
        }
        if (!any) continue;
        table.cells.rows.push_back(std::move(row));
        table.texts.push_back(std::move(texts));
    }
    return table;
}

void writeExportFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw GridExportError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

QString withExtension(const QString& path, const QString& extension) {
    const QString dotted = u'.' + extension;
    return path.endsWith(dotted, Qt::CaseInsensitive) ? path : path + dotted;
}

}  // namespace qz::client

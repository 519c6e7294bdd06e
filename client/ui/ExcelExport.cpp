#include "client/ui/ExcelExport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include <xlsxwriter.h>

#include <cmath>
#include <map>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/ui/DBGrid.h"
#include "client/dataset/Field.h"

namespace qz::client {

namespace {

constexpr int kMaxCellText = 32767;   // the spreadsheet's limit per cell
constexpr double kFirstTrueSerial = 61;  // 1900-03-01: before it the spreadsheet's serials differ
constexpr double kPixelsPerChar = 7;

OpenFileHandler& openHandler() {
    static OpenFileHandler handler = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return handler;
}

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

ExcelCell cellOf(const DBGridColumn& column) {
    const Field* f = column.field();
    if (!f) return ExcelCell::blank();
    const Value v = f->value();
    if (v.isNull()) return ExcelCell::blank();
    // A handler or display values make the text what the user sees: it stays text.
    if (hasGetText(*f) || f->kind() == FieldKind::Boolean || !(isNumericKind(f->kind()) || isDateKind(f->kind())))
        return ExcelCell::fromText(cellText(f->displayText()));
    if (isDateKind(f->kind())) return dateCell(*f, v);
    QString format = column.displayFormat().isEmpty() ? f->displayFormat : column.displayFormat();
    QString excel = excelNumberFormat(format);
    if (format.isEmpty() && f->currency) excel = QStringLiteral("\"￥\"#,##0.00");
    return ExcelCell::fromNumber(v.asFloat(), excel);
}

// One section of a platform number format in the spreadsheet's terms; empty when it has
// optional decimals.
std::optional<QString> excelSection(const QString& section) {
    int intZeros = 0, fracZeros = 0;
    bool seenDot = false, grouping = false, seenDigit = false, quoted = false;
    QString prefix, suffix, literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty()) return;
        (seenDigit ? suffix : prefix) += u'"' + literal + u'"';
        literal.clear();
    };
    for (QChar c : section) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            literal += c;
            continue;
        }
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            flushLiteral();
            seenDigit = true;
            if (c == u'.') seenDot = true;
            else if (c == u',') grouping = grouping || !seenDot;
            else if (seenDot) {
                if (c == u'#') return std::nullopt;
                ++fracZeros;
            } else if (c == u'0') {
                ++intZeros;
            }
            continue;
        }
        literal += c;
    }
    flushLiteral();
    if (!seenDigit) return prefix + suffix;
    QString digits;
    if (grouping) digits = intZeros <= 3 ? QStringLiteral("#,") + QString(3 - intZeros, u'#') + QString(intZeros, u'0')
                                         : QStringLiteral("#,") + QString(intZeros, u'0');
    else digits = intZeros == 0 ? QStringLiteral("#") : QString(intZeros, u'0');
    if (fracZeros > 0) digits += u'.' + QString(fracZeros, u'0');
    return prefix + digits + suffix;
}

}  // namespace

QString excelColumnName(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString excelNumberFormat(const QString& platformFormat) {
    if (platformFormat.isEmpty()) return {};
    QStringList sections{QString()};
    bool quoted = false;
    for (QChar c : platformFormat) {
        if (c == u'"') quoted = !quoted;
        if (c == u';' && !quoted) sections << QString();
        else sections.back() += c;
    }
    QStringList out;
    for (const QString& s : sections) {
        auto e = excelSection(s);
        if (!e) return {};
        out << *e;
    }
    return out.join(u';');
}

ExcelTable gridToExcelTable(DBGrid& grid) {
    ExcelTable table;
    std::vector<DBGridColumn*> columns;
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).visible()) columns.push_back(&grid.column(i));
    for (DBGridColumn* c : columns) {
        QString title = c->title().isEmpty() && c->field() ? c->field()->displayLabel : c->title();
        table.titles << cellText(title.isEmpty() ? c->fieldName() : title);
        table.widths.push_back(c->width() > 0 ? c->width() / kPixelsPerChar : 0);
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
            row.reserve(columns.size());
            for (DBGridColumn* c : columns) row.push_back(cellOf(*c));
            table.rows.push_back(std::move(row));
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return table;
}

void writeExcelTable(const ExcelTable& table, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) throw ExcelExportError("cannot create the workbook");
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    std::map<QString, lxw_format*> formats;
    auto numberFormat = [&](const QString& f) -> lxw_format* {
        if (f.isEmpty()) return nullptr;
        auto [it, added] = formats.emplace(f, nullptr);
        if (added) {
            it->second = workbook_add_format(wb);
            format_set_num_format(it->second, f.toUtf8().constData());
        }
        return it->second;
    };

    lxw_error err = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR) err = e;
    };
    for (int c = 0; c < table.titles.size(); ++c) {
        check(worksheet_write_string(ws, 0, lxw_col_t(c), table.titles[c].toUtf8().constData(), bold));
        if (std::size_t(c) < table.widths.size() && table.widths[std::size_t(c)] > 0)
            check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), table.widths[std::size_t(c)], nullptr));
    }
    for (std::size_t r = 0; r < table.rows.size() && err == LXW_NO_ERROR; ++r) {
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const ExcelCell& cell = row[c];
            const auto rr = lxw_row_t(r + 1);
            switch (cell.kind) {
                case ExcelCell::Kind::Blank: break;
                case ExcelCell::Kind::Text:
                    if (!cell.text.isEmpty())
                        check(worksheet_write_string(ws, rr, lxw_col_t(c), cell.text.toUtf8().constData(), nullptr));
                    break;
                case ExcelCell::Kind::Number:
                    if (std::isfinite(cell.number))
                        check(worksheet_write_number(ws, rr, lxw_col_t(c), cell.number, numberFormat(cell.numberFormat)));
                    break;
            }
        }
    }
    const lxw_error closed = workbook_close(wb);  // frees the workbook in any case
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR) throw ExcelExportError(lxw_strerror(err));
}

bool ExportGridToExcel(DBGrid& grid, const QString& fileName) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString path = fileName;
    const bool temporary = path.isEmpty();
    try {
        ExcelTable table = gridToExcelTable(grid);
        if (temporary) {
            QTemporaryFile file(QDir::temp().filePath(QStringLiteral("XXXXXX.xlsx")));
            file.setAutoRemove(false);
            if (!file.open()) throw ExcelExportError(file.errorString().toStdString());
            path = file.fileName();
        }
        writeExcelTable(table, path);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        showMessage(QStringLiteral("导出Excel文件失败！\n") + path + u'\n' + QString::fromUtf8(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (temporary && !openHandler()(path)) {
        showMessage(QStringLiteral("不能打开文件：") + path);
        return false;
    }
    return true;
}

OpenFileHandler setExcelOpenHandler(OpenFileHandler handler) {
    OpenFileHandler previous = std::move(openHandler());
    openHandler() = std::move(handler);
    return previous;
}

}  // namespace qz::client

/*
 * Writes a grid's cells to an .xlsx workbook through libxlsxwriter: a bold title row, column
 * widths, and for numbers a format translated from the platform's format string. ExportGridToExcel
 * reads the grid and picks a temporary file when no name is given. It writes the workbook and then
 * opens that temporary file through a replaceable handler. Any failure is reported as a message
 * and a false result.
 */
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
#include <optional>

#include "client/core/ComFun.h"
#include "client/ui/GridExport.h"

namespace qz::client {

namespace {

OpenFileHandler& openHandler() {
    // Kept in a function-local static so setExcelOpenHandler can swap it; the default opens the
    // file with the desktop's associated program.
    static OpenFileHandler handler = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return handler;
}

// One section of a platform number format in the spreadsheet's terms; empty when it has
// optional decimals.
std::optional<QString> excelSection(const QString& section) {
    int intZeros = 0, fracZeros = 0;
    bool seenDot = false, grouping = false, seenDigit = false, quoted = false;
    QString prefix, suffix, literal;
    // Quoted and unrecognised characters are gathered as a literal and re-emitted in quotes:
    // before the digits while none have been seen, after them otherwise.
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
        // Trace of #,##0.00: the comma before the dot sets grouping, the one 0 gives intZeros 1,
        // the two 0s after the dot give fracZeros 2, and the result is #,##0.00 again.
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            flushLiteral();
            seenDigit = true;
            if (c == u'.') seenDot = true;
            else if (c == u',') grouping = grouping || !seenDot;
            else if (seenDot) {
                // A # after the dot means optional decimals, which are not translated: 0.## yields
                // no format.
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
    // A section with no digit characters becomes literal text only.
    if (!seenDigit) return prefix + suffix;
    QString digits;
    // Grouping pads the integer part to three places with #: intZeros 1 gives #,##0, and intZeros
    // 4 gives #,0000.
    if (grouping) digits = intZeros <= 3 ? QStringLiteral("#,") + QString(3 - intZeros, u'#') + QString(intZeros, u'0')
                                         : QStringLiteral("#,") + QString(intZeros, u'0');
    else digits = intZeros == 0 ? QStringLiteral("#") : QString(intZeros, u'0');
    if (fracZeros > 0) digits += u'.' + QString(fracZeros, u'0');
    return prefix + digits + suffix;
}

}  // namespace

QString excelColumnName(int column) {
    QString name;
    // Bijective base 26: column 0 is A, 25 is Z, 26 is AA and 27 is AB.
    for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString excelNumberFormat(const QString& platformFormat) {
    if (platformFormat.isEmpty()) return {};
    QStringList sections{QString()};
    bool quoted = false;
    for (QChar c : platformFormat) {
        if (c == u'"') quoted = !quoted;
        // Semicolons inside quotes stay in their section; if any section cannot be translated, the
        // whole format is dropped.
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

ExcelTable gridToExcelTable(DBGrid& grid) { return readGridExportTable(grid).cells; }

void writeExcelTable(const ExcelTable& table, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) throw ExcelExportError("不能创建Excel文件：" + path.toStdString());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    std::map<QString, lxw_format*> formats;
    auto numberFormat = [&](const QString& f) -> lxw_format* {
        if (f.isEmpty()) return nullptr;
        // Each distinct format string is added to the workbook once and then reused.
        auto [it, added] = formats.emplace(f, nullptr);
        if (added) {
            it->second = workbook_add_format(wb);
            format_set_num_format(it->second, f.toUtf8().constData());
        }
        return it->second;
    };

    lxw_error err = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        // Only the first error is kept, and writing rows stops once one is recorded.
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
            // Data rows start at sheet row 1, below the titles.
            const auto rr = lxw_row_t(r + 1);
            switch (cell.kind) {
                case ExcelCell::Kind::Blank: break;
                case ExcelCell::Kind::Text:
                    if (!cell.text.isEmpty())
                        check(worksheet_write_string(ws, rr, lxw_col_t(c), cell.text.toUtf8().constData(), nullptr));
                    break;
                case ExcelCell::Kind::Number:
                    // Infinite and NaN numbers are left blank, as are blank cells and empty texts.
                    if (std::isfinite(cell.number))
                        check(worksheet_write_number(ws, rr, lxw_col_t(c), cell.number, numberFormat(cell.numberFormat)));
                    break;
            }
        }
    }
    const lxw_error closed = workbook_close(wb);  // frees the workbook in any case
    // An error from closing is reported only when the writes succeeded.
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
            // QTemporaryFile fills in the XXXXXX; auto-remove is off, so the file outlives the
            // object and is still there for the program that opens it.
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
    // Only a temporary file is opened; a named file is just written.
    if (temporary && !openHandler()(path)) {
        showMessage(QStringLiteral("不能打开文件：") + path);
        return false;
    }
    return true;
}

OpenFileHandler setExcelOpenHandler(OpenFileHandler handler) {
    // The previous handler is returned so that it can be put back.
    OpenFileHandler previous = std::move(openHandler());
    openHandler() = std::move(handler);
    return previous;
}

}  // namespace qz::client

/*
 * Builds CSV or tab-separated bytes from an export table. One line builder takes the separator and
 * a per-cell encoder, and the shared export file writer stores the result.
 */
#include "client/ui/DelimitedTextWriter.h"

#include <QRegularExpression>

#include <functional>

#include "client/ui/GridExport.h"
#include "common/CodePage.h"

namespace qz::client {

namespace {

// A cell's text, told whether the cell is a text (titles count as texts).
using CellEncoder = std::function<QString(const QString& text, bool isText)>;

QByteArray delimitedBytes(const GridExportTable& table, QChar separator, const CellEncoder& encode) {
    QByteArray out;
    auto line = [&](auto cellAt, bool titles, std::size_t row) {
        QString text;
        for (int c = 0; c < table.columnCount(); ++c) {
            if (c > 0) text += separator;
            text += encode(cellAt(c), titles || table.isTextCell(row, c));
        }
        // Each finished line is converted to GBK as a whole.
        out += QByteArray::fromStdString(utf8ToGbk(text.toStdString()));
        out += "\r\n";
    };
    line([&](int c) { return table.cells.titles[c]; }, true, 0);
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        const auto& texts = table.texts[r];
        // A row with fewer texts than columns gets empty trailing cells.
        line([&](int c) { return std::size_t(c) < texts.size() ? texts[std::size_t(c)] : QString(); }, false, r);
    }
    return out;
}

QString csvCell(const QString& text, bool isText) {
    QString t = text;
    // The apostrophe goes in before quoting: the text -5 becomes '-5, and a,"b" becomes "a,""b""".
    if (isText && !t.isEmpty() && QStringLiteral("=+-@").contains(t.front())) t.prepend(u'\'');
    static const QRegularExpression needsQuotes(QStringLiteral("[,\"\r\n]"));
    if (!t.contains(needsQuotes)) return t;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString tabCell(const QString& text, bool) {
    // The CR LF pair is tried first, so one Windows line break becomes one space, not two: a, CR
    // LF, b, tab, c gives "a b c".
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\t]"));
    QString t = text;
    return t.replace(breaks, QStringLiteral(" "));
}

}  // namespace

QByteArray csvBytes(const GridExportTable& table) { return delimitedBytes(table, u',', csvCell); }

QByteArray tabTextBytes(const GridExportTable& table) { return delimitedBytes(table, u'\t', tabCell); }

void writeCsvFile(const GridExportTable& table, const QString& path) { writeExportFile(path, csvBytes(table)); }

void writeTabTextFile(const GridExportTable& table, const QString& path) { writeExportFile(path, tabTextBytes(table)); }

}  // namespace qz::client

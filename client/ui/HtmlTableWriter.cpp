/*
 * Builds the whole HTML page as one string and encodes it once as UTF-8; writeHtmlFile only passes
 * those bytes to writeExportFile. Every caption, title and cell goes through escaped, and each
 * cell's class comes from isTextCell first, then from the column's rightAligned flag.
 */
#include "client/ui/HtmlTableWriter.h"

#include <QRegularExpression>

#include "client/ui/GridExport.h"

namespace qz::client {

namespace {

QString escaped(const QString& text) {
    // "\r\n" is tried before the single characters, so a CRLF pair becomes one <br> rather than
    // two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n]"));
    QString t = text.toHtmlEscaped();  // & < > "
    // The apostrophe is not among the characters escaped above, so it is replaced here.
    t.replace(u'\'', QStringLiteral("&#39;"));
    return t.replace(breaks, QStringLiteral("<br>"));
}

}  // namespace

QByteArray htmlTableBytes(const GridExportTable& table) {
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n");
    h += QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n");
    h += QStringLiteral("<title>") + escaped(table.caption) + QStringLiteral("</title>\r\n");
    h += QStringLiteral("<style>table{border-collapse:collapse}th,td{border:1px solid #808080;padding:2px 4px}"
                        "td.t{mso-number-format:\"\\@\"}td.n{text-align:right}</style>\r\n");
    h += QStringLiteral("</head>\r\n<body>\r\n<table>\r\n<thead>\r\n<tr>");
    for (const QString& title : table.cells.titles) h += QStringLiteral("<th>") + escaped(title) + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n");
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        h += QStringLiteral("<tr>");
        const auto& texts = table.texts[r];
        for (int c = 0; c < table.columnCount(); ++c) {
            // A row shorter than the column count is padded with empty cells, so every row has
            // columnCount cells.
            const QString text = std::size_t(c) < texts.size() ? texts[std::size_t(c)] : QString();
            // A text cell takes the text class even in a right-aligned column.
            if (table.isTextCell(r, c)) h += QStringLiteral("<td class=\"t\">");
            else if (table.rightAligned[std::size_t(c)]) h += QStringLiteral("<td class=\"n\">");
            else h += QStringLiteral("<td>");
            h += escaped(text) + QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\r\n");
    }
    h += QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
    return h.toUtf8();
}

void writeHtmlFile(const GridExportTable& table, const QString& path) { writeExportFile(path, htmlTableBytes(table)); }

}  // namespace qz::client

#include "client/ui/RtfTableWriter.h"

#include <algorithm>
#include <cmath>

#include "client/ui/GridExport.h"
#include "common/CodePage.h"

namespace qz::client {

namespace {

// A width of 10 characters becomes 1050 twips, and narrow columns are raised to kMinCellTwips. A
// missing or zero width gets kDefaultCellTwips.
constexpr int kTwipsPerChar = 105;  // 7 pixels of 15 twips
constexpr int kDefaultCellTwips = 1440;
constexpr int kMinCellTwips = 360;

void appendHex(QByteArray& out, unsigned byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[(byte >> 4) & 0xF];
    out += digits[byte & 0xF];
}

void appendUnicode(QByteArray& out, char16_t unit, std::uint16_t gbk) {
    out += "\\u";
    out += QByteArray::number(unit > 0x7FFF ? int(unit) - 0x10000 : int(unit));
    if (gbk > 0xFF) {
        appendHex(out, gbk >> 8);
        appendHex(out, gbk & 0xFF);
    } else {
        out += "??";
    }
}

// The definition of a table row: ruled cells ending at the given edges.
QByteArray rowDefinition(const std::vector<int>& rightEdges) {
    QByteArray row = "\\trowd\\trgaph60\\trleft0";
    for (std::size_t c = 0; c < rightEdges.size(); ++c) {
        // Each cell gets single borders on all four sides. \cellx takes the cumulative right edge,
        // not the width.
        row += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx";
        row += QByteArray::number(rightEdges[c]);
    }
    return row + "\r\n";
}

}  // namespace

QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\r') {
            // CR LF collapses into one \line; a lone CR or LF also becomes one.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += "\\line ";
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            const bool surrogate = QChar::isSurrogate(u);
            appendUnicode(out, u, surrogate ? 0 : gbkCodeOf(u));
        }
    }
    return out;
}

QByteArray rtfTableBytes(const GridExportTable& table) {
    // The font name is converted to GBK and written as \' escapes, matching the \ansicpg936
    // declared in the header.
    const std::string fontName = utf8ToGbk("宋体");
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052\\uc2\r\n{\\fonttbl{\\f0\\fnil\\fcharset134 ";
    for (unsigned char b : fontName) appendHex(out, b);
    out += ";}}\r\n\\viewkind4\\f0\\fs20\r\n";
    out += "\\pard\\qc\\b\\fs28 " + rtfText(table.caption) + "\\b0\\fs20\\par\r\n";

    const int cellCount = table.columnCount();
    std::vector<int> rightEdges;
    int edge = 0;
    for (int c = 0; c < cellCount; ++c) {
        const double chars = std::size_t(c) < table.cells.widths.size() ? table.cells.widths[std::size_t(c)] : 0;
        // Edges accumulate: widths {10, 0, 2} give 1050, then 1050 + 1440 = 2490, then 2490 + 360
        // = 2850, since 2 × 105 = 210 is raised to the minimum.
        edge += chars > 0 ? std::max(kMinCellTwips, int(std::lround(chars * kTwipsPerChar))) : kDefaultCellTwips;
        rightEdges.push_back(edge);
    }
    const QByteArray rowDef = rowDefinition(rightEdges);
    // With no columns, no table is written, only the caption and the closing paragraph.
    if (cellCount > 0) {
        out += rowDef;
        for (int c = 0; c < cellCount; ++c) out += "\\pard\\intbl\\qc\\b " + rtfText(table.cells.titles[c]) + "\\b0\\cell\r\n";
        out += "\\row\r\n";
        for (std::size_t r = 0; r < table.rowCount(); ++r) {
            out += rowDef;
            const auto& texts = table.texts[r];
            for (int c = 0; c < cellCount; ++c) {
                // Number columns are right-aligned, except cells the table marks as text.
                const bool right = table.rightAligned[std::size_t(c)] && !table.isTextCell(r, c);
                out += right ? "\\pard\\intbl\\qr " : "\\pard\\intbl\\ql ";
                // Short rows are padded with empty cells, so each row has as many cells as rowDef
                // defines.
                out += rtfText(std::size_t(c) < texts.size() ? texts[std::size_t(c)] : QString()) + "\\cell\r\n";
            }
            out += "\\row\r\n";
        }
    }
    out += "\\pard\\par\r\n}\r\n";
    return out;
}

void writeRtfFile(const GridExportTable& table, const QString& path) { writeExportFile(path, rtfTableBytes(table)); }

}  // namespace qz::client

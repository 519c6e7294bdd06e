// Each export format written from a grid of awkward values and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>

#include "GridExportFixture.h"
#include "XlsReadBack.h"
#include "client/ui/DelimitedTextWriter.h"
#include "client/ui/GridExport.h"
#include "client/ui/HtmlTableWriter.h"
#include "client/ui/RtfTableWriter.h"
#include "client/ui/XlsWriter.h"
#include "common/CodePage.h"

using namespace qz;
using namespace qz::client;
using namespace qz::client::testing;

namespace {

// Returns an empty array when the file cannot be opened, so comparisons fail instead of throwing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// GBK bytes of an expected text, for comparing with files the writers encode in GBK.
QByteArray gbk(const QString& text) { return QByteArray::fromStdString(utf8ToGbk(text.toStdString())); }

// A minimal RTF reader for what the writer emits: the table's rows of cell texts. Handles groups
// (skipping the font table), \ucN with the fallback after \uN, \'hh bytes (GBK), \line, \tab,
// escaped symbols, \cell and \row.
std::vector<QStringList> rtfCells(const QByteArray& rtf) {
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    std::string pendingBytes;
    int uc = 1, skip = 0, depth = 0, skipGroupDepth = -1;
    // GBK bytes from \'hh are gathered and decoded together, because a Chinese character takes two
    // bytes and decoding them one at a time would fail.
    auto flushBytes = [&] {
        if (pendingBytes.empty()) return;
        cell += QString::fromStdString(gbkToUtf8(pendingBytes));
        pendingBytes.clear();
    };
    // Pending bytes are flushed first to keep the text in order. A character that is part of a
    // fallback is dropped, and anything inside the font table is ignored.
    auto put = [&](const QString& s) {
        flushBytes();
        if (skip > 0) {
            --skip;
            return;
        }
        if (skipGroupDepth < 0) cell += s;
    };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        if (ch == '{') {
            ++depth;
            continue;
        }
        if (ch == '}') {
            // The font table group ends at the closing brace at the depth recorded when fonttbl
            // was read.
            if (depth == skipGroupDepth) skipGroupDepth = -1;
            --depth;
            continue;
        }
        // Raw line breaks in RTF are only layout; breaks inside a cell come through \line.
        if (ch == '\r' || ch == '\n') continue;
        if (ch != '\\') {
            put(QString(QChar(ch)));
            continue;
        }
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            put(QString(QChar(next)));
            ++i;
            continue;
        }
        if (next == '\'') {
            // Backslash, quote and two hex digits: i moves by 3 here, and the loop's ++i steps
            // past the last digit.
            const int byte = rtf.mid(i + 2, 2).toInt(nullptr, 16);
            i += 3;
            if (skip > 0) {
                --skip;
                continue;
            }
            if (skipGroupDepth < 0) pendingBytes += char(byte);
            continue;
        }
        // A control word is letters followed by an optional signed number. One space after it is a
        // delimiter and is consumed; setting i to k-1 lets the loop's ++i land on the next
        // character.
        qsizetype j = i + 1;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < rtf.size() && rtf[k] == '-') ++k;
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
        const QByteArray arg = rtf.mid(j, k - j);
        if (k < rtf.size() && rtf[k] == ' ') ++k;
        i = k - 1;
        flushBytes();
        if (word == "fonttbl") skipGroupDepth = depth;
        else if (word == "uc") uc = arg.toInt();
        else if (word == "u") {
            int n = arg.toInt();
            if (n < 0) n += 0x10000;
            if (skipGroupDepth < 0) cell += QChar(char16_t(n));
            // The next uc characters or bytes are the fallback for readers without Unicode, and
            // they are skipped.
            skip = uc;
        } else if (word == "line") put(QStringLiteral("\r\n"));
        else if (word == "tab") put(QStringLiteral("\t"));
        else if (word == "cell") {
            // \cell ends a cell and \row ends a row; text after the last \row is never added.
            row << cell;
            cell.clear();
        } else if (word == "row") {
            rows.push_back(row);
            row.clear();
        } else if (word == "par") {
            cell.clear();  // the heading
        }
    }
    return rows;
}

}  // namespace

class GridExportFormats : public AwkwardGrid {
protected:
    // The caption holds < and >, so the HTML test can check that the title is escaped.
    GridExportTable table() {
        GridExportTable t = readGridExportTable(*grid_);
        t.caption = QStringLiteral("仓库资料 <1>");
        return t;
    }
    QTemporaryDir dir_;
};

TEST_F(GridExportFormats, ReadsVisibleColumnsAndEveryRowKeepingThePosition) {
    // Moving to record 3 first lets the test check that reading every row puts the cursor back.
    ds_->setRecNo(3);
    const GridExportTable t = table();
    EXPECT_EQ(ds_->recNo(), 3) << "the dataset's position is kept";
    EXPECT_FALSE(ds_->controlsDisabled());
    EXPECT_EQ(t.cells.titles, kAwkwardTitles) << "hidden columns are left out; titles as the grid shows them";
    ASSERT_EQ(t.rowCount(), awkwardTexts().size());
    for (std::size_t r = 0; r < t.rowCount(); ++r)
        EXPECT_EQ(QStringList(t.texts[r].begin(), t.texts[r].end()), awkwardTexts()[r]) << "row " << r;
    // 140 / 20 is a ratio of 7 pixels per character.
    EXPECT_EQ(t.cells.widths[0], 20) << "140 pixels are 20 characters";
    // Only the amount and quantity columns are numeric and right-aligned.
    EXPECT_EQ(t.rightAligned, (std::vector<bool>{false, false, true, true, false}));
}

// An amount summed to 2445.6000000000004 is written as the spreadsheet's 2445.6, which the sheet
// shows as the grid does; it was written with the float's noise, and Excel showed all of it.
TEST_F(GridExportFormats, AnAmountIsWrittenAtItsOwnPrecision) {
    ds_->first();
    ds_->edit();
    ds_->fieldByName("JE").setAsFloat(2445.6000000000004);
    ds_->post();
    // Needed for the test to mean anything: the stored float must differ from 2445.6 for the
    // rounding to be seen.
    ASSERT_NE(ds_->fieldByName("JE").asFloat(), 2445.6);
    const GridExportTable t = table();
    // Index 2 is JE, the third visible column.
    EXPECT_EQ(t.cells.rows[0][2].number, 2445.6);
    EXPECT_EQ(t.cells.rows[2][2].number, 1e15) << "large amounts keep their digits";
    EXPECT_EQ(t.cells.rows[1][2].number, -0.5);
}

TEST_F(GridExportFormats, XlsReadsBackWithTypedCells) {
    const QString path = dir_.filePath("grid.xls");
    writeXlsFile(table(), path);
    const XlsBook book = readXls(path);
    ASSERT_TRUE(book.opened) << "libfreexl opens the file";
    EXPECT_EQ(book.biffVersion, unsigned(FREEXL_BIFF_VER_8));
    ASSERT_EQ(book.sheets.size(), 1u);
    const XlsSheet& s = book.sheets[0];
    // 5 rows = the title row + 4 data rows; 5 columns, because the hidden ID is left out.
    ASSERT_EQ(s.rows, 5u);
    ASSERT_EQ(s.columns, 5u);
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(isXlsText(s.cells[0][c]));
        EXPECT_EQ(QString::fromStdString(s.cells[0][c].text), kAwkwardTitles[c]);
    }
    const auto& rows = awkwardRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& cells = s.cells[r + 1];
        SCOPED_TRACE(::testing::Message() << "row " << r);
        if (rows[r].mc) {
            EXPECT_TRUE(isXlsText(cells[0])) << "texts are strings, never formulas (\"=1+1\" too)";
            EXPECT_EQ(QString::fromStdString(cells[0].text), *rows[r].mc);
        } else {
            EXPECT_EQ(cells[0].type, FREEXL_CELL_NULL);
        }
        // Carriage returns are removed before comparing, so "第一行\r\n第二行" is expected with only the
        // line feed. Row 3's empty note is expected as a null cell.
        const QString bz = rows[r].bz.value_or(QString()).remove(u'\r');
        if (bz.isEmpty()) EXPECT_EQ(cells[1].type, FREEXL_CELL_NULL);
        else EXPECT_EQ(QString::fromStdString(cells[1].text), bz);  // carriage returns removed
        EXPECT_TRUE(isXlsNumber(cells[2]));
        EXPECT_EQ(cells[2].number, *rows[r].je);
        if (rows[r].sl) {
            EXPECT_TRUE(isXlsNumber(cells[3]));
            EXPECT_EQ(cells[3].number, double(*rows[r].sl));
        } else {
            EXPECT_EQ(cells[3].type, FREEXL_CELL_NULL);
        }
        if (rows[r].rq) {
            EXPECT_EQ(cells[4].type, FREEXL_CELL_DATE) << "dates are numbers with a date format";
            EXPECT_EQ(QString::fromStdString(cells[4].text), *rows[r].rq);
        } else {
            EXPECT_EQ(cells[4].type, FREEXL_CELL_NULL);
        }
    }

    // At record level: titles and texts are LABELSST cells, numbers NUMBER cells, no formula.
    const std::string bytes = readAll(path).toStdString();
    const auto counts = xlsRecordCounts(bytes, 1);
    EXPECT_EQ(counts.count(0x0006) + counts.count(0x0406) + counts.count(0x04BC) + counts.count(0x0221), 0u);
    EXPECT_EQ(counts.count(0x0204), 0u) << "no inline LABEL records";
    // 5 titles, 3 names (row 3's is null) and 3 notes (row 3's is empty).
    EXPECT_EQ(counts.at(0x00FD), 5 + 3 + 3);  // titles, names, notes
    // 4 amounts, 3 quantities (row 3's is null) and 3 dates (row 2's is null).
    EXPECT_EQ(counts.at(0x0203), 4 + 3 + 3);  // amounts, quantities, dates
    EXPECT_EQ(counts.at(0x00FC), 1);
}

TEST_F(GridExportFormats, CsvIsGbkWithCrLfQuotedAndGuarded) {
    const QString path = dir_.filePath("grid.csv");
    writeCsvFile(table(), path);
    // A field is quoted when it holds a comma, a double quote or a line break, and its quotes are
    // doubled. A text starting with = or @ gets a leading apostrophe. "1,234.50" is quoted only
    // for its comma.
    const QByteArray expected = gbk(QStringLiteral(
        "名称,备注,金额,数量,日期\r\n"
        "北京分公司,\"说\"\"明\"\",逗号\",\"1,234.50\",-3,2024-01-31\r\n"
        "'=1+1,\"第一行\r\n第二行\",-0.50,123456789,\r\n"
        ",,\"1,000,000,000,000,000.00\",,2024-02-29\r\n"
        "'@A&B <c> 'x',😀€\\{},0.00,0,2024-03-01\r\n"));
    EXPECT_EQ(readAll(path), expected);
    EXPECT_TRUE(expected.startsWith("\xc3\xfb\xb3\xc6,")) << "名称 in GBK";
    EXPECT_TRUE(expected.contains("?\x80\\{}")) << "a character outside GBK is '?', the euro sign 0x80";
}

TEST_F(GridExportFormats, TextIsTabSeparatedGbkWithCrLf) {
    const QString path = dir_.filePath("grid.txt");
    writeTabTextFile(table(), path);
    // No quoting and no apostrophe guard. The line break inside the note becomes a single space,
    // so every row stays on one line.
    EXPECT_EQ(readAll(path), gbk(QStringLiteral("名称\t备注\t金额\t数量\t日期\r\n"
                                                "北京分公司\t说\"明\",逗号\t1,234.50\t-3\t2024-01-31\r\n"
                                                "=1+1\t第一行 第二行\t-0.50\t123456789\t\r\n"
                                                "\t\t1,000,000,000,000,000.00\t\t2024-02-29\r\n"
                                                "@A&B <c> 'x'\t😀€\\{}\t0.00\t0\t2024-03-01\r\n")));
}

TEST_F(GridExportFormats, HtmlIsAnEscapedUtf8Table) {
    const QString path = dir_.filePath("grid.htm");
    writeHtmlFile(table(), path);
    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(isValidUtf8(bytes.toStdString()));
    const QString html = QString::fromUtf8(bytes);
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>仓库资料 &lt;1&gt;</title>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<c>"))) << "texts are escaped";

    // Both patterns are non-greedy, so each match stops at the first closing tag.
    static const QRegularExpression rowRe(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cellRe(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"));
    std::vector<QStringList> rows;
    for (auto m = rowRe.globalMatch(html); m.hasNext();) {
        const QString tr = m.next().captured(1);
        QStringList cells;
        for (auto c = cellRe.globalMatch(tr); c.hasNext();) {
            QString cell = c.next().captured(1);
            cell.replace(QStringLiteral("<br>"), QStringLiteral("\r\n")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            cell.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            // &amp; is decoded last, so a text that had "&lt;" in it is not decoded a second time
            // into "<".
            cells << cell.replace(QStringLiteral("&#39;"), QStringLiteral("'")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        }
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 1 + awkwardTexts().size());
    EXPECT_EQ(rows[0], kAwkwardTitles);
    for (std::size_t r = 0; r < awkwardTexts().size(); ++r) EXPECT_EQ(rows[r + 1], awkwardTexts()[r]) << "row " << r;
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"n\">-0.50</td>"))) << "numbers right-aligned";
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"t\">=1+1</td>"))) << "texts kept as text";
}

TEST_F(GridExportFormats, RtfEncodesChineseAsUnicodeWithGbkFallback) {
    const QString path = dir_.filePath("grid.rtf");
    writeRtfFile(table(), path);
    const QByteArray rtf = readAll(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    for (char c : rtf) ASSERT_EQ(c & 0x80, 0) << "RTF is 7-bit text";
    EXPECT_TRUE(rtf.contains("\\u21271\\'b1\\'b1")) << "北 as \\uN with its GBK bytes";
    EXPECT_TRUE(rtf.contains("\\u-10179??\\u-8704??")) << "a character outside GBK: two UTF-16 units";
    EXPECT_TRUE(rtf.contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;")) << "the font 宋体";

    const std::vector<QStringList> rows = rtfCells(rtf);
    ASSERT_EQ(rows.size(), 1 + awkwardTexts().size());
    EXPECT_EQ(rows[0], kAwkwardTitles);
    for (std::size_t r = 0; r < awkwardTexts().size(); ++r) EXPECT_EQ(rows[r + 1], awkwardTexts()[r]) << "row " << r;
}

TEST_F(GridExportFormats, AnEmptyDataSetWritesTheTitlesOnly) {
    ds_->emptyDataSet();
    const GridExportTable t = table();
    EXPECT_EQ(t.rowCount(), 0u);
    // With no rows, each format still writes the title row: one CSV line, one sheet row, one RTF
    // row.
    EXPECT_EQ(csvBytes(t), gbk(QStringLiteral("名称,备注,金额,数量,日期\r\n")));
    const QString path = dir_.filePath("empty.xls");
    writeXlsFile(t, path);
    const XlsBook book = readXls(path);
    ASSERT_TRUE(book.opened);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].rows, 1u);
    EXPECT_EQ(rtfCells(rtfTableBytes(t)).size(), 1u);
}

TEST_F(GridExportFormats, UnwritablePathRaises) {
    const GridExportTable t = table();
    // Every file type, both Excel entries included, is expected to throw std::runtime_error on a
    // path that cannot be opened.
    for (const GridExportFileType& type : gridExportFileTypes())
        EXPECT_THROW(type.write(t, QStringLiteral("/nonexistent-dir/x/grid.") + type.extension), std::runtime_error)
            << type.filter.toStdString();
}

TEST(GridExport, FileTypesOfTheSaveDialog) {
    QStringList filters, extensions;
    for (const GridExportFileType& t : gridExportFileTypes()) {
        filters << t.filter;
        extensions << t.extension;
    }
    EXPECT_EQ(filters, QStringList({"Microsoft Excel (*.xls)", "Comma separated values (*.csv)", "HTML file (*.htm)",
                                    "Rich Text Format (*.rtf)", "Microsoft Excel Workbook (*.xls)", "Text files (*.txt)"}));
    EXPECT_EQ(extensions, QStringList({"xls", "csv", "htm", "rtf", "xls", "txt"}));
    // Entries 0 and 4 share the same writer function.
    EXPECT_EQ(gridExportFileTypes()[0].write, gridExportFileTypes()[4].write) << "both Excel entries write .xls";
}

TEST(GridExport, ATypedExtensionIsNotAppendedTwice) {
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/tmp/仓库资料", "xls", "/tmp/仓库资料.xls"},
        {"/tmp/仓库资料.xls", "xls", "/tmp/仓库资料.xls"},
        {"/tmp/仓库资料.XLS", "xls", "/tmp/仓库资料.XLS"},
        {"/tmp/仓库资料xls", "xls", "/tmp/仓库资料xls.xls"},  // a name merely ending in the letters
        {"/tmp/a.csv", "xls", "/tmp/a.csv.xls"},
        {"/tmp/a.Txt", "txt", "/tmp/a.Txt"},
    };
    // The extension is appended unless the name already ends in a dot and that extension, in any
    // case. 仓库资料xls has no dot and gets .xls; a.csv keeps .csv and gets .xls added.
    for (const auto& c : cases)
        EXPECT_EQ(withExtension(QString::fromUtf8(c.path), c.extension), QString::fromUtf8(c.expected)) << c.path;
}

// A report's grid exports its title rows as it shows them, the band over its columns, and its
// 合计 row after the data (a total read back as a number).
TEST_F(GridExportFormats, BandTitlesAndTheTotalRowAreExported) {
    // A "|" splits a title into a band and a lower title. Grid columns 3 and 4 are JE and SL,
    // since grid column 1 is the hidden ID, so they show at table indexes 2 and 3.
    grid_->column(3).setTitle(QStringLiteral("期初结存|金额"));
    grid_->column(4).setTitle(QStringLiteral("期初结存|数量"));
    grid_->setSumListActive(true);
    grid_->setFooterRowCount(1);
    grid_->column(0).setFooter(ColumnFooter{FooterValueType::StaticText, {}, QStringLiteral("合计"), {}, {}});
    grid_->column(3).setFooter(ColumnFooter{FooterValueType::Sum, {}, {}, QStringLiteral("#,0.00"), {}});
    const GridExportTable t = table();
    EXPECT_EQ(t.cells.titles, (QStringList{"名称", "备注", "期初结存", "期初结存", "日期"}));
    // Two extra rows: the lower title row before the data and the total row after it.
    ASSERT_EQ(t.rowCount(), awkwardTexts().size() + 2);
    EXPECT_EQ(QStringList(t.texts.front().begin(), t.texts.front().end()), (QStringList{"", "", "金额", "数量", ""}));
    const auto& total = t.texts.back();
    EXPECT_EQ(total[0], "合计");
    EXPECT_EQ(total[2], grid_->footerText(0, 3));
    ASSERT_EQ(t.cells.rows.back()[2].kind, ExcelCell::Kind::Number);
    // The total's text is read back as a number by removing the thousands commas; EXPECT_DOUBLE_EQ
    // allows for rounding in the sum.
    EXPECT_DOUBLE_EQ(t.cells.rows.back()[2].number, QString(grid_->footerText(0, 3)).remove(u',').toDouble());
}

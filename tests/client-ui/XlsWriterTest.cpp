// The legacy workbook writer on tables that stretch the file format: more rows than a sheet
// holds, strings longer than a record, files large enough to need DIFAT sectors.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

#include "XlsReadBack.h"
#include "client/ui/CompoundFile.h"
#include "client/ui/XlsWriter.h"

using namespace qz::client;
using namespace qz::client::testing;

namespace {

XlsBook writeAndRead(const ExcelTable& table, const QString& path) {
    writeXlsTable(table, path);
    return readXls(path);
}

}  // namespace

TEST(XlsWriter, RowsBeyondOneSheetContinueOnTheNextWithTheTitles) {
    ExcelTable t;
    t.titles = {QStringLiteral("编号"), QStringLiteral("金额")};
    const int rows = 70000;
    for (int i = 0; i < rows; ++i)
        t.rows.push_back({ExcelCell::fromText(QStringLiteral("行%1").arg(i)), ExcelCell::fromNumber(i * 0.25 - 100)});
    QTemporaryDir dir;
    const XlsBook book = writeAndRead(t, dir.filePath("big.xls"));
    ASSERT_TRUE(book.opened);
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name, "Sheet1");
    EXPECT_EQ(book.sheets[1].name, "Sheet2");
    ASSERT_EQ(book.sheets[0].rows, unsigned(kXlsMaxRows));
    ASSERT_EQ(book.sheets[1].rows, unsigned(rows - (kXlsMaxRows - 1) + 1));
    for (const XlsSheet& s : book.sheets) EXPECT_EQ(s.cells[0][0].text, "编号") << s.name;
    // Every row once, in order, across the sheets: the shared strings run through many CONTINUE
    // records and the references stay right.
    int i = 0;
    for (const XlsSheet& s : book.sheets)
        for (unsigned r = 1; r < s.rows; ++r, ++i) {
            ASSERT_EQ(QString::fromStdString(s.cells[r][0].text), QStringLiteral("行%1").arg(i)) << s.name << " row " << r;
            ASSERT_EQ(s.cells[r][1].number, i * 0.25 - 100);
        }
    EXPECT_EQ(i, rows);
}

TEST(XlsWriter, LongStringsAcrossRecordsAndDifatSectors) {
    // About 9 MB of strings: beyond the 109 FAT sectors the header can list (6.8 MB), and most
    // strings cut by a record boundary, wide (Chinese) and narrow (Latin) alike. (libfreexl
    // completes a cut string from the next record only, so no string here spans three records.)
    ExcelTable t;
    t.titles = {QStringLiteral("说明")};
    std::vector<QString> texts;
    for (int i = 0; i < 1100; ++i) {
        QString s = i % 2 ? QString(3000 + i % 1000, QChar(char16_t(u'汉' + i % 50))) : QString(8000 - i % 1000, QChar(char16_t(u'a' + i % 26)));
        s += QString::number(i);
        texts.push_back(s);
        t.rows.push_back({ExcelCell::fromText(s)});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xls");
    const XlsBook book = writeAndRead(t, path);
    EXPECT_GT(QFileInfo(path).size(), 512 * 128 * 109);
    ASSERT_TRUE(book.opened);
    ASSERT_EQ(book.sheets.size(), 1u);
    ASSERT_EQ(book.sheets[0].rows, 1101u);
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(QString::fromStdString(book.sheets[0].cells[i + 1][0].text), texts[i]) << i;
}

TEST(XlsWriter, NumbersKeepTheirFormatsAndTextsNeverTurnIntoFormulas) {
    ExcelTable t;
    t.titles = {"a", "b", "c", "d"};
    t.rows.push_back({ExcelCell::fromText("=SUM(A1:A9)"), ExcelCell::fromNumber(45322, "yyyy-mm-dd"),
                      ExcelCell::fromNumber(45323.4375, "yyyy-mm-dd hh:mm:ss"), ExcelCell::fromNumber(-1e300, "#,##0.00")});
    t.rows.push_back({ExcelCell::blank(), ExcelCell::fromNumber(0.5, "hh:mm:ss"), ExcelCell::fromText(""),
                      ExcelCell::fromNumber(std::nan(""))});
    QTemporaryDir dir;
    const XlsBook book = writeAndRead(t, dir.filePath("f.xls"));
    ASSERT_TRUE(book.opened);
    const auto& c = book.sheets.at(0).cells;
    EXPECT_TRUE(isXlsText(c[1][0]));
    EXPECT_EQ(c[1][0].text, "=SUM(A1:A9)");
    EXPECT_EQ(c[1][1].type, FREEXL_CELL_DATE);
    EXPECT_EQ(c[1][1].text, "2024-01-31");
    EXPECT_EQ(c[1][2].type, FREEXL_CELL_DATETIME);
    EXPECT_EQ(c[1][2].text, "2024-02-01 10:30:00");
    EXPECT_TRUE(isXlsNumber(c[1][3]));
    EXPECT_EQ(c[1][3].number, -1e300);
    EXPECT_EQ(c[2][0].type, FREEXL_CELL_NULL);
    EXPECT_EQ(c[2][1].type, FREEXL_CELL_TIME);
    EXPECT_EQ(c[2][1].text, "12:00:00");
    EXPECT_EQ(c[2][2].type, FREEXL_CELL_NULL) << "an empty text is no cell";
    EXPECT_EQ(c[2][3].type, FREEXL_CELL_NULL) << "a number that is not finite is no cell";
}

TEST(CompoundFile, ShortStreamsArePaddedIntoRegularSectors) {
    const std::string file = compoundFileBytes("Workbook", "abc");
    ASSERT_EQ(file.size() % 512, 0u);
    EXPECT_EQ(file.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(file.substr(512, 3), "abc");
    // Header + 8 stream sectors + directory + FAT.
    EXPECT_EQ(file.size(), 512u * (1 + 8 + 1 + 1));
}

// Workbooks read back cell by cell: .xlsx written by libxlsxwriter and by hand (prefixed XML,
// inline strings, cells without references, phonetic hints), .xls written by the client's BIFF8
// writer; what a clerk would lose when a reader gets a cell wrong.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include "client/core/SheetReader.h"
#include "client/ui/XlsWriter.h"
#include "tests/client-ui/WorkbookFixture.h"

namespace qz::client {
namespace {

using testing::Blank;
using testing::DateCell;

// A zip package of the given entries.
void writeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, text] : entries) {
        zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

TEST(SheetReader, XlsxTypedCellsOnSeveralSheets) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    testing::writeXlsx(path, {
        {"货品", {{"编号", "名称", Blank{}, "价格", "日期", "启用"},
                  {1001.0, "螺丝 M3", Blank{}, 2.5, DateCell{2024, 1, 31}, true},
                  {"A'02", "  带空格  ", Blank{}, 1234567.125, DateCell{1990, 5, 3}, false}}},
        {"第二页", {{"X9", "甲"}}},
        {"空表", {}},
    });
    const Workbook book = Workbook::open(path);
    EXPECT_EQ(book.sheetNames(), (QStringList{"货品", "第二页", "空表"}));

    const Worksheet s = book.sheet(0);
    EXPECT_EQ(s.name, "货品");
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.cell(1, 4).asText(), "价格");
    EXPECT_TRUE(s.cell(1, 3).isEmpty()) << "a gap in the titles stays a gap";
    EXPECT_EQ(s.cell(2, 1).kind, SheetCell::Kind::Number);
    EXPECT_EQ(s.cell(2, 1).asText(), "1001") << "a whole number reads without decimals";
    EXPECT_EQ(s.cell(2, 4).asText(), "2.5");
    EXPECT_EQ(s.cell(3, 4).asText(), "1234567.125");
    EXPECT_EQ(s.cell(2, 5).kind, SheetCell::Kind::Date) << "a number with a date format is a date";
    EXPECT_EQ(s.cell(2, 5).asText(), "2024-01-31");
    EXPECT_EQ(s.cell(3, 5).asText(), "1990-05-03");
    EXPECT_EQ(s.cell(2, 6).asText(), "True");
    EXPECT_EQ(s.cell(3, 6).asText(), "False");
    EXPECT_EQ(s.cell(3, 1).asText(), "A'02");
    EXPECT_EQ(s.cell(3, 2).asText(), "  带空格  ") << "the reader keeps blanks; the import trims";
    EXPECT_TRUE(s.cell(9, 9).isEmpty());

    EXPECT_EQ(book.sheet(1).cell(1, 2).asText(), "甲");
    EXPECT_EQ(book.sheet(2).rowCount(), 0);
}

TEST(SheetReader, XlsxWrittenByOtherProgramsReadsTheSame) {
    // Prefixed elements, a workbook found through the root relationships, absolute and relative
    // targets, an inline string, cells and rows without references, a rich text with a phonetic
    // hint, an escaped carriage return, a custom date format, a date in the 1904 system.
    const std::string rels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>)";
    const std::string bookRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/s/one.xml"/>
<Relationship Id="b" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
<Relationship Id="c" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="./styles.xml"/>
<Relationship Id="d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="s/chart.xml"/></Relationships>)";
    const std::string main = R"(<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:workbookPr date1904="1"/><x:sheets><x:sheet name="数据" sheetId="1" r:id="a"/><x:sheet name="图" sheetId="2" r:id="d"/></x:sheets></x:workbook>)";
    const std::string strings = R"(<?xml version="1.0"?><x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:si><x:t>编号</x:t></x:si><x:si><x:r><x:t>东</x:t></x:r><x:r><x:t>京</x:t></x:r><x:rPh sb="0" eb="2"><x:t>トウキョウ</x:t></x:rPh></x:si>
<x:si><x:t>甲_x000D_乙</x:t></x:si></x:sst>)";
    const std::string styles = R"(<?xml version="1.0"?><x:styleSheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:numFmts count="1"><x:numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></x:numFmts>
<x:cellXfs count="3"><x:xf numFmtId="0"/><x:xf numFmtId="164"/><x:xf numFmtId="2"/></x:cellXfs></x:styleSheet>)";
    const std::string sheet = R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c t="inlineStr"><x:is><x:t>名称</x:t></x:is></x:c><x:c r="D1" t="str"><x:v>公式</x:v></x:c></x:row>
<x:row><x:c t="s"><x:v>1</x:v></x:c><x:c t="s"><x:v>2</x:v></x:c><x:c s="1"><x:v>0</x:v></x:c><x:c s="2"><x:v>3.10</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c></x:row>
<x:row r="5"><x:c r="B5"><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
    QTemporaryDir dir;
    const QString path = dir.filePath("other.xlsx");
    writeZip(path, {{"_rels/.rels", rels}, {"book/_rels/main.xml.rels", bookRels}, {"book/main.xml", main},
                    {"book/strings.xml", strings}, {"book/styles.xml", styles}, {"book/s/one.xml", sheet}});

    const Workbook book = Workbook::open(path);
    EXPECT_EQ(book.sheetNames(), QStringList{"数据"}) << "a chart sheet has no cells to import";
    const Worksheet s = book.sheet(0);
    EXPECT_EQ(s.cell(1, 1).asText(), "编号");
    EXPECT_EQ(s.cell(1, 2).asText(), "名称") << "a cell without a reference follows the one before";
    EXPECT_EQ(s.cell(1, 4).asText(), "公式");
    EXPECT_EQ(s.cell(2, 1).asText(), "东京") << "phonetic hints are not part of the text";
    EXPECT_EQ(s.cell(2, 2).asText(), QString::fromUtf8("甲\r乙"));
    EXPECT_EQ(s.cell(2, 3).asText(), "1904-01-01") << "serial 0 of the 1904 system under a custom date format";
    EXPECT_EQ(s.cell(2, 4).asText(), "3.1");
    EXPECT_EQ(s.cell(2, 5).asText(), "#N/A");
    EXPECT_EQ(s.cell(5, 2).asText(), "7");
    EXPECT_EQ(s.rowCount(), 5);
}

TEST(SheetReader, XlsFromTheClientsWriter) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    ExcelTable table;
    table.titles = {"编号", "名称", "价格"};
    table.rows = {{ExcelCell::fromText("0001"), ExcelCell::fromText("它's"), ExcelCell::fromNumber(12.75)},
                  {ExcelCell::fromNumber(2002), ExcelCell::blank(), ExcelCell::fromNumber(-3)}};
    writeXlsTable(table, path);

    const Workbook book = Workbook::open(path);
    ASSERT_EQ(book.sheetCount(), 1);
    const Worksheet s = book.sheet(0);
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.cell(1, 2).asText(), "名称");
    EXPECT_EQ(s.cell(2, 1).asText(), "0001") << "a code stored as text keeps its zeros";
    EXPECT_EQ(s.cell(2, 2).asText(), "它's");
    EXPECT_EQ(s.cell(2, 3).asText(), "12.75");
    EXPECT_EQ(s.cell(3, 1).asText(), "2002");
    EXPECT_TRUE(s.cell(3, 2).isEmpty());
    EXPECT_EQ(s.cell(3, 3).asText(), "-3");
}

TEST(SheetReader, FilesThatAreNoWorkbookAreRefusedWithAMessage) {
    QTemporaryDir dir;
    const QString text = dir.filePath("a.xls");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("编号,名称\n1,a\n");
    f.close();
    const QString brokenZip = dir.filePath("b.xlsx");
    QFile z(brokenZip);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write("PK\x03\x04 not really");
    z.close();
    for (const QString& path : {text, brokenZip, dir.filePath("missing.xlsx")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            Workbook::open(path);
            ADD_FAILURE() << "opened";
        } catch (const SheetReadError& e) {
            EXPECT_NE(std::string(e.what()).find("Excel文件"), std::string::npos);
        }
    }
}

// A workbook of one hand-written sheet (its XML between <sheetData> and </sheetData>) and, when
// given, its shared strings (the <si> items).
void writeOneSheetXlsx(const QString& path, const std::string& sheetData, const std::string& sharedItems = {}) {
    const std::string rels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    const std::string bookRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="b" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    const std::string book = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="大表" sheetId="1" r:id="a"/></sheets></workbook>)";
    const std::string sheet = R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                              sheetData + "</sheetData></worksheet>";
    const std::string shared = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                               sharedItems + "</sst>";
    writeZip(path, {{"_rels/.rels", rels}, {"xl/_rels/workbook.xml.rels", bookRels}, {"xl/workbook.xml", book},
                    {"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", shared}});
}

// The message of the SheetReadError that reading the workbook's first sheet raises; empty when it
// reads.
std::string readingError(const QString& path) {
    try {
        Workbook::open(path).sheet(0);
    } catch (const SheetReadError& e) {
        return e.what();
    }
    return {};
}

// Caught: a workbook of a few hundred kilobytes took gigabytes: its shared strings were parsed
// into a DOM and held as UTF-16, and its inline texts held whole. The reader counts the texts it
// holds (shared strings once, however many cells name them) and refuses a workbook beyond its
// budget with a message; texts shared by many cells stay one text each.
TEST(SheetReader, AWorkbookOfTooMuchTextIsRefusedWithinTheBudget) {
    QTemporaryDir dir;
    const std::string longText(1000, 'A');
    std::string repeated;  // 40,000 shared strings of 1,000 characters: 80 MB as held
    for (int i = 0; i < 40'000; ++i) repeated += "<si><t>" + longText + "</t></si>";
    std::string cells;  // 300,000 cells naming them, 60 to a row
    for (int r = 1; r <= 5'000; ++r) {
        cells += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 60; ++c) cells += "<c t=\"s\"><v>" + std::to_string((r * 60 + c) % 40'000) + "</v></c>";
        cells += "</row>";
    }
    const QString sharedBomb = dir.filePath("shared.xlsx");
    writeOneSheetXlsx(sharedBomb, cells, repeated);
    EXPECT_LT(QFileInfo(sharedBomb).size(), 1'000'000);
    std::string error;
    try {
        Workbook::open(sharedBomb);
    } catch (const SheetReadError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("共享字符串的文字太多"), std::string::npos) << error;

    std::string inlineCells;  // 300,000 inline texts of 250 characters: 150 MB as held
    const std::string inlineText = "<c t=\"inlineStr\"><is><t>" + std::string(250, 'B') + "</t></is></c>";
    for (int r = 1; r <= 5'000; ++r) {
        inlineCells += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 60; ++c) inlineCells += inlineText;
        inlineCells += "</row>";
    }
    const QString inlineBomb = dir.filePath("inline.xlsx");
    writeOneSheetXlsx(inlineBomb, inlineCells);
    error = readingError(inlineBomb);
    EXPECT_NE(error.find("工作表“大表”的文字太多"), std::string::npos) << error;

    // One text of 3,000 characters named by every one of those cells: read, held once.
    const QString fanOut = dir.filePath("fanout.xlsx");
    std::string oneText;
    for (int r = 1; r <= 5'000; ++r) {
        oneText += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 60; ++c) oneText += "<c t=\"s\"><v>0</v></c>";
        oneText += "</row>";
    }
    writeOneSheetXlsx(fanOut, oneText, "<si><t>" + std::string(3000, 'C') + "</t></si>");
    const Workbook book = Workbook::open(fanOut);
    const Worksheet s = book.sheet(0);
    EXPECT_EQ(s.rowCount(), 5'000);
    EXPECT_EQ(s.cell(5'000, 60).asText().size(), 3000);
    EXPECT_EQ(s.textBytes(), 0u);
    EXPECT_EQ(book.sharedTextBytes(), Worksheet::textBytes(QString(3000, u'C')));
}

// Caught: a small file whose sheet unpacks or spreads far beyond any real sheet made the reader
// take gigabytes (it allocated what the package declared and a row and column slot for every
// reference). Such a sheet is refused with a message that says why; a long real sheet, read
// piece by piece, still reads whole.
TEST(SheetReader, AnAbsurdSheetIsRefusedAndALongOneReadsWhole) {
    QTemporaryDir dir;
    std::string rows;
    for (int r = 1; r <= 3000; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c t=\"inlineStr\"><is><t>货品" + std::to_string(r) +
                "</t></is></c><c><v>" + std::to_string(r) + ".5</v></c></row>";
    const QString longSheet = dir.filePath("long.xlsx");
    writeOneSheetXlsx(longSheet, rows);
    const Worksheet s = Workbook::open(longSheet).sheet(0);
    EXPECT_EQ(s.rowCount(), 3000);
    EXPECT_EQ(s.cell(3000, 1).asText(), "货品3000");
    EXPECT_EQ(s.cell(2999, 2).asText(), "2999.5");

    std::string wide;  // 400 rows reaching the last column: 6.5 million cells to hold
    for (int r = 1; r <= 400; ++r) wide += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
    struct Case {
        const char* what;
        std::string sheetData;
    };
    const Case cases[] = {
        {"a row past the last row", R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)"},
        {"a column past the last column", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"},
        {"more cells than are kept", wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("absurd.xlsx");
        QFile::remove(path);
        writeOneSheetXlsx(path, c.sheetData);
        const Workbook book = Workbook::open(path);
        try {
            book.sheet(0);
            ADD_FAILURE() << "read";
        } catch (const SheetReadError& e) {
            EXPECT_NE(std::string(e.what()).find("工作表“大表”太大"), std::string::npos) << e.what();
        }
    }

    // A part that unpacks to more than its limit is refused before it is held.
    XlsxPackage package(longSheet);
    EXPECT_FALSE(package.entry("xl/worksheets/sheet1.xml").empty());
    try {
        package.entry("xl/worksheets/sheet1.xml", 1024);
        ADD_FAILURE() << "read";
    } catch (const SheetReadError& e) {
        EXPECT_NE(std::string(e.what()).find("解压后超过"), std::string::npos) << e.what();
    }
}

// Caught: a 206 KB file of nested elements took 5 GB in the goods and employee import: the XML
// reader holds every open element. Each part of a workbook, streamed or read whole, is refused
// once it nests deeper than any workbook does, and a part read whole once it holds more elements
// than any such part does; the message says why, in the user's language.
TEST(SheetReader, APartOfNestedOrCountlessElementsIsRefusedWithAMessage) {
    QTemporaryDir dir;
    const auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += "<a>";
        for (int i = 0; i < levels; ++i) s += "</a>";
        return s;
    };
    const std::string deep = nested(200'000);
    std::string countless;
    for (int i = 0; i < 150'000; ++i) countless += "<a/>";
    const std::string ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const std::string relsNs = R"( xmlns="http://schemas.openxmlformats.org/package/2006/relationships")";
    const auto parts = [&](const std::string& sheetInside, const std::string& sharedInside, const std::string& stylesInside,
                           const std::string& bookInside, const std::string& relsInside) {
        const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        return std::vector<std::pair<std::string, std::string>>{
            {"_rels/.rels", "<Relationships" + relsNs + "><Relationship Id=\"r\" Type=\"" + type +
                                "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships" + relsNs + ">" + relsInside + "<Relationship Id=\"a\" Type=\"" + type +
                 "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"b\" Type=\"" + type +
                 "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"c\" Type=\"" + type +
                 "styles\" Target=\"styles.xml\"/></Relationships>"},
            {"xl/workbook.xml", "<workbook" + ns + R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
                                    bookInside + R"(<sheets><sheet name="大表" sheetId="1" r:id="a"/></sheets></workbook>)"},
            {"xl/worksheets/sheet1.xml", "<worksheet" + ns + "><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>货品</t>" +
                                             sheetInside + "</is></c></row></sheetData></worksheet>"},
            {"xl/sharedStrings.xml", "<sst" + ns + "><si><t>甲</t>" + sharedInside + "</si></sst>"},
            {"xl/styles.xml", "<styleSheet" + ns + ">" + stylesInside + "</styleSheet>"},
        };
    };
    struct Case {
        const char* part;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* why;
    };
    const Case cases[] = {
        {"a sheet", parts(deep, "", "", "", ""), "嵌套"},
        {"the shared strings", parts("", deep, "", "", ""), "嵌套"},
        {"the styles", parts("", "", deep, "", ""), "嵌套"},
        {"the workbook", parts("", "", "", deep, ""), "嵌套"},
        {"the relationships", parts("", "", "", "", deep), "嵌套"},
        {"the workbook of countless elements", parts("", "", "", countless, ""), "元素超过"},
        {"the relationships of countless elements", parts("", "", "", "", countless), "元素超过"},
    };
    const QString path = dir.filePath("nested.xlsx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        QFile::remove(path);
        writeZip(path, c.entries);
        EXPECT_LT(QFileInfo(path).size(), 100'000);
        const std::string error = readingError(path);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_NE(error.find("无法读取"), std::string::npos) << error;
    }
    // The same workbook without them reads.
    writeZip(path, parts("", "", "", "", ""));
    EXPECT_EQ(Workbook::open(path).sheet(0).cell(1, 1).asText(), "货品");
}

}  // namespace
}  // namespace qz::client

/*
 * Tests the xlsx writer at three levels: the helpers that map column numbers and number formats,
 * writeExcelTable on hand-built tables, and ExportGridToExcel on a DBGrid over a server query.
 * Every written file is read back by readSheet, which opens the package, resolves shared and
 * inline strings, and maps each cell reference to a SheetCell. isNumberCell and isTextCell then
 * classify the cells, and the tests require that no cell carries a formula, so texts such as
 * "=1+1" stay plain text. The grid fixture routes message boxes into a list; tests that swap the
 * open-file handler restore the previous one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <pugixml.hpp>
#include <string>

#include <QApplication>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/core/XlsxPackage.h"
#include "client/ui/DBGrid.h"
#include "client/ui/ExcelExport.h"
#include "client/dataset/Field.h"
#include "server/ServerFixture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;

namespace {

// A cell of the first sheet as the file holds it.
struct SheetCell {
    std::string type;   // the t attribute: "s" shared string, "inlineStr", "str", "n" or "" (number)
    std::string value;  // <v> raw
    std::string text;   // the string of a text cell
    // Set when the cell has an <f> child.
    bool formula = false;
    // Set when the cell has an s attribute, as the number cells with a format do.
    bool styled = false;
};

// dimension is the ref of <dimension>, such as "A1:E3". cells is keyed by reference such as "C2",
// and at() throws for a reference that was never written.
struct Sheet {
    std::string dimension;
    std::map<std::string, SheetCell> cells;
    bool hasCell(const std::string& ref) const { return cells.count(ref) > 0; }
    const SheetCell& at(const std::string& ref) const { return cells.at(ref); }
};

// If either entry cannot be read, the failure is recorded and an empty Sheet is returned.
// Otherwise the shared strings are read first, because "s" cells hold only an index into them.
Sheet readSheet(const QString& path) {
    Sheet sheet;
    std::string sheetXml, sstXml;
    try {
        XlsxPackage package(path);
        sheetXml = package.entry("xl/worksheets/sheet1.xml");
        sstXml = package.entry("xl/sharedStrings.xml");
    } catch (const SheetReadError&) {
        ADD_FAILURE() << "not a zip file: " << path.toStdString();
        return sheet;
    }

    std::vector<std::string> shared;
    pugi::xml_document sst;
    // The index of a shared string is the position of its <si> element.
    if (!sstXml.empty() && sst.load_buffer(sstXml.data(), sstXml.size()))
        for (auto si : sst.child("sst").children("si")) shared.push_back(xlsxStringItemText(si).toStdString());

    pugi::xml_document doc;
    if (!doc.load_buffer(sheetXml.data(), sheetXml.size())) {
        ADD_FAILURE() << "sheet1.xml does not parse";
        return sheet;
    }
    auto ws = doc.child("worksheet");
    sheet.dimension = ws.child("dimension").attribute("ref").value();
    for (auto row : ws.child("sheetData").children("row")) {
        for (auto c : row.children("c")) {
            SheetCell cell;
            cell.type = c.attribute("t").value();
            cell.value = c.child("v").text().get();
            cell.formula = bool(c.child("f"));
            cell.styled = bool(c.attribute("s"));
            // shared.at throws when the index is out of range, which fails the test.
            if (cell.type == "s") cell.text = shared.at(std::stoul(cell.value));
            else if (cell.type == "inlineStr") cell.text = xlsxStringItemText(c.child("is")).toStdString();
            // A second cell with the same reference replaces the first.
            sheet.cells[c.attribute("r").value()] = cell;
        }
    }
    return sheet;
}

// Cells of type "str" count as neither number nor text.
bool isNumberCell(const SheetCell& c) { return (c.type.empty() || c.type == "n") && !c.formula; }
bool isTextCell(const SheetCell& c) { return (c.type == "s" || c.type == "inlineStr") && !c.formula; }

}  // namespace

// Column numbers are zero-based: 25 is Z, 26 starts the two-letter names with AA, 29 is AD, 701 is
// the last two-letter name ZZ, and 702 is AAA.
TEST(ExcelExport, ColumnLetters) {
    struct Case {
        int column;
        const char* name;
    } cases[] = {{0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {29, "AD"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : cases) EXPECT_EQ(excelColumnName(c.column), c.name) << c.column;
}

// "#,0" becomes "#,##0". A literal currency sign or parentheses are quoted, and text already
// quoted passes through. Optional decimals and the empty format map to "", which is General.
TEST(ExcelExport, NumberFormats) {
    struct Case {
        QString platform, excel;
    } cases[] = {
        {"#,0.00", "#,##0.00"},
        {"#,0.000", "#,##0.000"},
        {"0.00", "0.00"},
        {"0", "0"},
        {"#,#", "#,###"},
        {"￥,0.00", "\"￥\"#,##0.00"},
        {"0.00;(0.00)", "0.00;\"(\"0.00\")\""},
        {"0\" 件\"", "0\" 件\""},
        // Optional decimals would leave a dangling point: General instead.
        {"#,0.##", ""},
        {"0.#", ""},
        {"#,#.###", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(excelNumberFormat(c.platform), c.excel) << c.platform.toStdString();
}

// Row 1 holds the titles and each ExcelTable row follows, so two rows of five cells give A1:E3.
TEST(ExcelExport, WritesTypedCells) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("typed.xlsx");

    ExcelTable t;
    t.titles = {"编号", "名称", "数量", "日期", "备注"};
    t.widths = {10, 20, 0, 0, 0};
    t.rows.push_back({ExcelCell::fromText("0012"), ExcelCell::fromText("=1+1"), ExcelCell::fromNumber(1234.5, "#,##0.00"),
                      ExcelCell::fromNumber(45322, "yyyy-mm-dd"), ExcelCell::blank()});
    t.rows.push_back({ExcelCell::fromText("+1"), ExcelCell::fromText("@SUM(A1:A2)"), ExcelCell::fromNumber(-3),
                      ExcelCell::fromText("1899-12-30"), ExcelCell::fromText("=HYPERLINK(\"http://x\",\"y\")")});
    writeExcelTable(t, path);

    const Sheet s = readSheet(path);
    EXPECT_EQ(s.dimension, "A1:E3");
    // Not even the texts that start with "=", "+" or "@" become formulas.
    for (const auto& [ref, cell] : s.cells) EXPECT_FALSE(cell.formula) << ref;

    EXPECT_TRUE(isTextCell(s.at("A1")));
    EXPECT_EQ(s.at("B1").text, "名称");
    // Texts stay texts, whatever they look like.
    EXPECT_TRUE(isTextCell(s.at("A2")));
    EXPECT_EQ(s.at("A2").text, "0012");
    EXPECT_TRUE(isTextCell(s.at("B2")));
    EXPECT_EQ(s.at("B2").text, "=1+1");
    EXPECT_EQ(s.at("A3").text, "+1");
    EXPECT_EQ(s.at("B3").text, "@SUM(A1:A2)");
    EXPECT_EQ(s.at("E3").text, "=HYPERLINK(\"http://x\",\"y\")");
    // Numbers are numbers, with their format.
    EXPECT_TRUE(isNumberCell(s.at("C2")));
    EXPECT_EQ(s.at("C2").value, "1234.5");
    // The number was given a format, so the cell carries a style.
    EXPECT_TRUE(s.at("C2").styled);
    EXPECT_TRUE(isNumberCell(s.at("C3")));
    EXPECT_EQ(s.at("C3").value, "-3");
    EXPECT_TRUE(isNumberCell(s.at("D2")));
    EXPECT_EQ(s.at("D2").value, "45322");
    // A blank cell is not written at all.
    EXPECT_FALSE(s.hasCell("E2"));  // blank
}

// Thirty columns end at index 29, which is AD; the title row plus two rows end at row 3.
TEST(ExcelExport, ThirtyColumnsEndInTwoLetters) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.xlsx");
    ExcelTable t;
    std::vector<ExcelCell> row;
    for (int i = 0; i < 30; ++i) {
        t.titles << QString("C%1").arg(i + 1);
        row.push_back(ExcelCell::fromNumber(i));
    }
    t.rows = {row, row};
    writeExcelTable(t, path);
    const Sheet s = readSheet(path);
    EXPECT_EQ(s.dimension, "A1:AD3");
    EXPECT_EQ(s.at("AD3").value, "29");
}

// The directory does not exist, so the write throws ExcelExportError.
TEST(ExcelExport, UnwritablePathRaises) {
    ExcelTable t;
    t.titles = {"A"};
    EXPECT_THROW(writeExcelTable(t, "/nonexistent-dir/x/y.xlsx"), ExcelExportError);
}

namespace {

using qz::testing::ensureApplication;

// Inserts two rows whose DJBH and BillType look like a formula, a zero-padded number and a CR LF
// pair. A get-text handler turns Flag into 入 or 出. Of the six grid columns, ID is hidden, so five
// are exported, A to E. BillType has no title of its own and shows its field name.
class ExcelGridExport : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureApplication());
        ServerFixture::SetUp();
        conn_ = login();
        exec(*conn_, "insert into Inv_ItemList(RQ,BillType,DJBH,HPID,SL,DJ,Flag) values (#2024-01-31#,'CS','=1+1',1,1234.5,2.5,1)");
        exec(*conn_, "insert into Inv_ItemList(RQ,BillType,DJBH,HPID,SL,DJ,Flag) values "
                     "(#2024-02-01 10:30:00#,'X\r\nY','0012',2,-3,0,-1)");
        ds_ = std::make_unique<ClientDataSet>("Tmp");
        ds_->setConnection(conn_.get());
        ds_->providerName = "pTmp";
        ASSERT_TRUE(OpenSQL(*ds_, "select ID, DJBH, BillType, SL, RQ, Flag from Inv_ItemList order by ID"))
            << lastSqlError().toStdString();
        ds_->fieldByName("Flag").onGetText = [](Field& f, QString& text, bool) { text = f.asInteger() > 0 ? "入" : "出"; };
        grid_ = std::make_unique<DBGrid>();
        grid_->setDataSet(ds_.get());
        grid_->addColumn("DJBH", "单据编号");
        grid_->addColumn("ID", "内部号").setVisible(false);  // hidden columns stay out
        grid_->addColumn("BillType");
        grid_->addColumn("SL").setDisplayFormat("#,0.00");
        grid_->addColumn("RQ", "日期");
        grid_->addColumn("Flag", "方向");
        // Every message box text is collected and answered with Ok; the previous sink is kept for
        // TearDown.
        previousSink_ = SetMessageBoxSink([this](const MessageBoxRequest& r) {
            messages_ << r.text;
            return MsgAnswer::Ok;
        });
    }
    // The message sink is restored first. The grid is released before its dataset, and the dataset
    // before its connection.
    void TearDown() override {
        SetMessageBoxSink(std::move(previousSink_));
        grid_.reset();
        ds_.reset();
        conn_.reset();
        ServerFixture::TearDown();
    }

    std::unique_ptr<wire::RemoteConnection> conn_;
    std::unique_ptr<ClientDataSet> ds_;
    std::unique_ptr<DBGrid> grid_;
    QStringList messages_;
    MessageBoxSink previousSink_;
};

TEST_F(ExcelGridExport, VisibleColumnsAsTypedCells) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xlsx");
    // Starting from record 2 checks that the export puts the cursor back and re-enables the
    // controls.
    ds_->setRecNo(2);
    ASSERT_TRUE(ExportGridToExcel(*grid_, path));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(ds_->recNo(), 2) << "the dataset's position is kept";
    EXPECT_FALSE(ds_->controlsDisabled());

    const Sheet s = readSheet(path);
    EXPECT_EQ(s.dimension, "A1:E3");
    for (const auto& [ref, cell] : s.cells) EXPECT_FALSE(cell.formula) << ref;
    const char* titles[] = {"单据编号", "BillType", "SL", "日期", "方向"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(s.at(excelColumnName(c).toStdString() + "1").text, titles[c]);

    EXPECT_TRUE(isTextCell(s.at("A2")));
    EXPECT_EQ(s.at("A2").text, "=1+1");
    EXPECT_EQ(s.at("A3").text, "0012");
    EXPECT_EQ(s.at("B2").text, "CS");
    // The CR of CR LF is dropped and the LF kept.
    EXPECT_EQ(s.at("B3").text, "X\nY");  // carriage returns removed
    EXPECT_TRUE(isNumberCell(s.at("C2")));
    EXPECT_EQ(s.at("C2").value, "1234.5");
    EXPECT_TRUE(s.at("C2").styled);
    EXPECT_EQ(s.at("C3").value, "-3");
    EXPECT_TRUE(isNumberCell(s.at("D2")));
    EXPECT_EQ(s.at("D2").value, "45322");
    // Dates become serial numbers: 10:30 adds 10.5/24 = 0.4375 of a day to the next date's 45323.
    EXPECT_EQ(std::stod(s.at("D3").value), 45323.4375);
    // The handler's text is exported instead of the stored number.
    EXPECT_TRUE(isTextCell(s.at("E2")));  // a get-text handler makes the number a text
    EXPECT_EQ(s.at("E2").text, "入");
    EXPECT_EQ(s.at("E3").text, "出");
}

// Without a path, the export writes a temporary .xlsx and passes it to the open handler. This
// handler reports success, and the test deletes the file.
TEST_F(ExcelGridExport, WithoutANameOpensATemporaryFile) {
    QString opened;
    OpenFileHandler previous = setExcelOpenHandler([&](const QString& p) {
        opened = p;
        return true;
    });
    EXPECT_TRUE(ExportGridToExcel(*grid_));
    setExcelOpenHandler(std::move(previous));
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(opened.endsWith(".xlsx"));
    EXPECT_EQ(readSheet(opened).dimension, "A1:E3");
    QFile::remove(opened);
    EXPECT_TRUE(messages_.isEmpty());
}

// A failed write returns false, shows one message, and leaves the dataset open with controls
// enabled.
TEST_F(ExcelGridExport, FailureShowsAMessage) {
    EXPECT_FALSE(ExportGridToExcel(*grid_, "/nonexistent-dir/x/grid.xlsx"));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith("导出Excel文件失败！"));
    EXPECT_TRUE(ds_->active());
    EXPECT_FALSE(ds_->controlsDisabled());

    QString written;
    // A handler returning false makes the export fail with a second message, although the file was
    // written; the remove proves it exists.
    OpenFileHandler previous = setExcelOpenHandler([&](const QString& p) {
        written = p;
        return false;  // no program for the file
    });
    EXPECT_FALSE(ExportGridToExcel(*grid_));
    setExcelOpenHandler(std::move(previous));
    EXPECT_EQ(messages_.size(), 2);
    EXPECT_TRUE(QFile::remove(written));
}

}  // namespace

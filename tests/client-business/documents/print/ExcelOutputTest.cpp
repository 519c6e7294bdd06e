// The Excel output of a document read back with the client's own sheet reader: the generic
// layout (title, header pairs, titles, lines, totals, merged blocks and borders), titles of two
// levels, a template filled in place with its lower rows pushed down, and the save and print
// paths (the user's folder, one extension, no spreadsheet program, a wrong placeholder).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "DocumentPrintFixture.h"
#include "client/business/documents/print/ContainerIterator.h"
#include "client/business/documents/print/DocumentExcelOutput.h"
#include "client/business/documents/print/ExcelSheet.h"
#include "client/core/Common.h"
#include "client/core/SheetReader.h"
#include "client/core/XlsxPackage.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

using namespace qz::client;
using namespace qz::client::docprint;
using namespace qz::client::docprint::testing;

namespace {

class ExcelOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        preparePrinting();
        previousDialog_ = setExcelSaveDialog([this](QWidget*, const QString& proposed, const QStringList& filters) {
            proposed_ = proposed;
            filters_ = filters;
            return answer_;
        });
        previousShow_ = setExcelShowHandler([this](const QString& path) {
            shown_ = path;
            return showWorks_;
        });
    }
    void TearDown() override {
        setExcelSaveDialog(std::move(previousDialog_));
        setExcelShowHandler(std::move(previousShow_));
    }
    QString file(const char* name) const { return QString::fromStdString(dir_.file(name)); }
    static Worksheet readBack(const QString& path) { return Workbook::open(path).sheet(0); }
    static QString at(const Worksheet& s, int r, int c) { return s.cell(r, c).asText(); }

    qz::testing::TempDir dir_;
    QString answer_, proposed_;
    QStringList filters_;
    std::optional<QString> shown_;
    bool showWorks_ = true;
    ExcelSaveDialog previousDialog_;
    ExcelShowHandler previousShow_;
};

}  // namespace

// The export a clerk mails to a supplier: everything of the receipt in its place, the numbers
// as numbers, saved where he chose under the name he typed.
TEST_F(ExcelOutputTest, GenericLayoutReadsBack) {
    const DocumentPrintData d = purchaseReceipt(3);
    answer_ = file("导出.xlsx");
    ASSERT_TRUE(ExcelOutput(d, {}, {}, ExcelOutputKind::Export));
    EXPECT_TRUE(QFileInfo::exists(answer_)) << "a typed .xlsx must not become .xlsx.xlsx";
    EXPECT_FALSE(QFileInfo::exists(answer_ + QStringLiteral(".xlsx")));

    const Worksheet s = readBack(answer_);
    EXPECT_EQ(at(s, 1, 1), QStringLiteral("采购入库单"));
    const QStringList row3{at(s, 3, 1), at(s, 3, 3), at(s, 3, 6), at(s, 3, 9)};
    EXPECT_EQ(row3, (QStringList{"单号:", "CS2026120007", "日期:", "2026-12-13"}));
    const QStringList row4{at(s, 4, 1), at(s, 4, 3), at(s, 4, 6), at(s, 4, 9)};
    EXPECT_EQ(row4, (QStringList{"供应商:", "华联商贸有限公司", "仓库:", "一号仓库"}));
    EXPECT_EQ(at(s, 5, 1) + at(s, 5, 3) + at(s, 5, 6) + at(s, 5, 9), QStringLiteral("业务员:王小明备注:月底结算"));
    QStringList titles;
    for (int c = 1; c <= 6; ++c) titles << at(s, 6, c);
    EXPECT_EQ(titles, (QStringList{"行号", "货品编号", "货品名称", "数量", "单价", "金额"}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(at(s, 6 + i, 3), goodsName(i));
        EXPECT_EQ(s.cell(6 + i, 4).kind, SheetCell::Kind::Number);
        EXPECT_DOUBLE_EQ(s.cell(6 + i, 4).number, i);
        // Prices rounded to two decimals, as numbers.
        EXPECT_DOUBLE_EQ(s.cell(6 + i, 5).number, QString::number(12.3456 + i, 'f', 2).toDouble());
    }
    EXPECT_EQ(at(s, 10, 1), QStringLiteral("合计"));
    EXPECT_DOUBLE_EQ(s.cell(10, 4).number, 6);
    EXPECT_NEAR(s.cell(10, 6).number, d.totals[5].toDouble(), 1e-9);
    EXPECT_EQ(s.rowCount(), 10);
}

// The looks of the generic layout: the title merged over two rows and the table's width in 黑体
// 20 bold, the header blocks, borders round titles, lines and totals, prices as 0.00.
TEST_F(ExcelOutputTest, GenericLayoutMergesAndBorders) {
    const DocumentPrintData d = purchaseReceipt(2);
    ExcelSheet sheet;
    TContainerIterator it(d, sheet);
    it.WriteHeader();
    it.WriteGrid();
    const auto& merges = sheet.merges();
    auto merged = [&](ExcelMerge m) { return std::find(merges.begin(), merges.end(), m) != merges.end(); };
    EXPECT_TRUE(merged({1, 1, 2, 6}));
    for (ExcelMerge block : {ExcelMerge{3, 1, 3, 2}, {3, 3, 3, 5}, {3, 6, 3, 8}, {3, 9, 3, 11}}) EXPECT_TRUE(merged(block));
    EXPECT_TRUE(merged({9, 1, 9, 3})) << "合计 spans the columns before the first total";
    const ExcelStyle& title = sheet.cell(1, 1)->style;
    EXPECT_EQ(title.fontName, QStringLiteral("黑体"));
    EXPECT_EQ(title.fontSize, 20);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(sheet.cell(3, 1)->style.alignment, Qt::AlignRight);
    EXPECT_EQ(sheet.cell(3, 3)->style.alignment, Qt::AlignLeft);
    EXPECT_EQ(it.TableTopRow(), 6);
    for (int r = 6; r <= 9; ++r)
        for (int c = 1; c <= 6; ++c) EXPECT_TRUE(sheet.cell(r, c) && sheet.cell(r, c)->style.border) << r << "," << c;
    EXPECT_FALSE(sheet.cell(5, 1)->style.border);
    EXPECT_EQ(sheet.cell(7, 5)->style.numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(sheet.cell(7, 6)->style.numberFormat, QStringLiteral("0.00"));
    EXPECT_TRUE(sheet.cell(7, 4)->style.numberFormat.isEmpty());
    EXPECT_GT(sheet.columnWidth(3), sheet.columnWidth(1)) << "columns fitted to their texts";
}

// Two neighbouring columns titled 金额|数量 and 金额|单价 share one merged, centred 金额 over
// 数量 and 单价; a one-level title fills both levels.
TEST_F(ExcelOutputTest, TwoLevelTitlesMerge) {
    DocumentPrintData d = purchaseReceipt(1);
    d.columns[3].title = QStringLiteral("金额|数量");
    d.columns[4].title = QStringLiteral("金额|单价");
    ExcelSheet sheet;
    TContainerIterator it(d, sheet);
    it.WriteHeader();
    it.WriteGrid();
    const int top = it.TableTopRow();
    EXPECT_EQ(it.TitleLevels(), 2);
    EXPECT_EQ(sheet.text(top, 4), QStringLiteral("金额"));
    EXPECT_TRUE(sheet.text(top, 5).isEmpty());
    EXPECT_EQ(sheet.text(top + 1, 4), QStringLiteral("数量"));
    EXPECT_EQ(sheet.text(top + 1, 5), QStringLiteral("单价"));
    const auto& m = sheet.merges();
    EXPECT_NE(std::find(m.begin(), m.end(), ExcelMerge{top, 4, top, 5}), m.end());
    EXPECT_NE(std::find(m.begin(), m.end(), ExcelMerge{top, 3, top + 1, 3}), m.end()) << "货品名称 over both levels";
    EXPECT_EQ(sheet.cell(top, 4)->style.alignment, Qt::AlignHCenter);
    EXPECT_EQ(sheet.text(top + 2, 3), goodsName(1)) << "the first line under the second level";
}

// A pre-printed form: the template's placeholders take the header's texts, the lines go in from
// its detail row and push the rows below (and their merged blocks) down; the template itself is
// left as it was.
TEST_F(ExcelOutputTest, TemplateIsFilledInPlace) {
    ExcelSheet form;
    form.setText(1, 1, QStringLiteral("华联公司入库单"));
    form.setText(2, 1, QStringLiteral("单号"));
    form.setText(2, 2, QStringLiteral(" [DJBH] "));
    form.setText(3, 1, QStringLiteral("供应商"));
    form.setText(3, 2, QStringLiteral("[gysmc]"));
    form.setText(7, 1, QStringLiteral("行号"));
    form.setBorders(8, 1, 8, 6);
    form.setText(9, 1, QStringLiteral("收货人签字"));
    form.merge(9, 1, 9, 3);
    const QString templ = file("模板.xlsx");
    form.save(templ);

    const DocumentPrintData d = purchaseReceipt(3);
    TExcelPrintSetup setup{QStringLiteral("采购入库单"), templ, 1, 8, true};
    const QString out = file("filled.xlsx");
    WriteDocumentWorkbook(d, setup, out);

    const Worksheet s = readBack(out);
    EXPECT_EQ(at(s, 1, 1), QStringLiteral("华联公司入库单"));
    EXPECT_EQ(at(s, 2, 2), QStringLiteral("CS2026120007"));
    EXPECT_EQ(at(s, 3, 2), QStringLiteral("华联商贸有限公司"));
    EXPECT_EQ(at(s, 7, 1), QStringLiteral("行号"));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(at(s, 7 + i, 3), goodsName(i)) << i;
    EXPECT_EQ(at(s, 11, 1), QStringLiteral("合计"));
    EXPECT_DOUBLE_EQ(s.cell(11, 4).number, 6);
    EXPECT_EQ(at(s, 12, 1), QStringLiteral("收货人签字"));
    EXPECT_EQ(s.rowCount(), 12);

    const XlsxPackage package(out);
    const std::string xml = package.entry("xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("A12:C12"), std::string::npos) << "the merged block moved with its row";
    EXPECT_EQ(xml.find("A9:C9"), std::string::npos);
    EXPECT_NE(xml.find("r=\"C8\" s="), std::string::npos) << "a new line keeps the detail row's style";
    EXPECT_EQ(readBack(templ).cell(2, 2).asText().trimmed(), QStringLiteral("[DJBH]")) << "template unchanged";
}

// A placeholder that names no header field is the platform's error, and nothing is shown; a
// template that is gone gives the generic layout.
TEST_F(ExcelOutputTest, TemplateFailures) {
    ExcelSheet form;
    form.setText(2, 2, QStringLiteral("[XYZ]"));
    const QString templ = file("坏模板.xlsx");
    form.save(templ);
    const DocumentPrintData d = purchaseReceipt(2);
    qz::testing::MessageRequestCapture messages;
    EXPECT_FALSE(ExcelOutput(d, {QStringLiteral("采购入库单"), templ, 1, 5, true}, {}, ExcelOutputKind::Print));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Field 'XYZ' not found"));
    EXPECT_FALSE(shown_);

    const QString out = file("generic.xlsx");
    WriteDocumentWorkbook(d, {QStringLiteral("采购入库单"), file("无此模板.xlsx"), 4, 8, true}, out);
    const Worksheet s = readBack(out);
    EXPECT_EQ(at(s, 1, 1), QStringLiteral("采购入库单"));
    EXPECT_EQ(at(s, 3, 1), QStringLiteral("单号:"));
}

// The save dialog proposes the caption in the user's documents folder, never the program's
// folder; a name typed without extension gets one; cancel writes nothing.
TEST_F(ExcelOutputTest, ExportGoesWhereTheUserSaves) {
    const DocumentPrintData d = purchaseReceipt(1);
    answer_.clear();
    EXPECT_FALSE(ExcelOutput(d, {}, {}, ExcelOutputKind::Export));
    EXPECT_EQ(QFileInfo(proposed_).fileName(), QStringLiteral("采购入库单.xlsx"));
    EXPECT_EQ(QFileInfo(proposed_).absolutePath(), QDir(userDocumentsFolder()).absolutePath());
    EXPECT_NE(QFileInfo(proposed_).absolutePath() + u'/', ExePath(QString()));
    EXPECT_EQ(filters_, QStringList{QStringLiteral("Excel文件 (*.xlsx)")});

    answer_ = file("无扩展名");
    ASSERT_TRUE(ExcelOutput(d, {}, {}, ExcelOutputKind::Export));
    EXPECT_TRUE(QFileInfo::exists(answer_ + QStringLiteral(".xlsx")));
}

// Printing through Excel opens the written workbook; without a program for it the clerk is told
// to install one; a document without lines gives nothing.
TEST_F(ExcelOutputTest, PrintOpensTheWorkbook) {
    qz::testing::MessageRequestCapture messages;
    EXPECT_FALSE(ExcelOutput(purchaseReceipt(0), {}, {}, ExcelOutputKind::Print));
    EXPECT_FALSE(shown_);

    ASSERT_TRUE(ExcelOutput(purchaseReceipt(2), {}, {}, ExcelOutputKind::Print));
    ASSERT_TRUE(shown_);
    EXPECT_EQ(at(readBack(*shown_), 9, 1), QStringLiteral("合计"));
    QFile::remove(*shown_);
    EXPECT_TRUE(messages.shown.empty());

    showWorks_ = false;
    EXPECT_FALSE(ExcelOutput(purchaseReceipt(2), {}, {}, ExcelOutputKind::Print));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("请安装Excel！"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("创建Excel文件错误"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    QFile::remove(*shown_);
}

// The print layout's file (what is saved is what is loaded; damaged files are refused with a
// reason) and the layout generated from a document.
#include <gtest/gtest.h>

#include <QFile>

#include <numeric>

#include "DocumentPrintFixture.h"
#include "client/business/documents/print/DefaultPrintLayout.h"
#include "client/business/documents/print/PrintLayoutFile.h"
#include "support/TempDir.h"

using namespace qz::client::docprint;
using namespace qz::client::docprint::testing;

namespace {

PrintLayout everyKindOfItem() {
    PrintLayout l;
    l.pageSize = QPageSize::A5;
    l.orientation = QPageLayout::Landscape;
    l.marginLeft = 7.5;
    l.marginBottom = 20;
    l.pageHeader.height = 18;
    l.pageHeader.items.push_back({PrintItem::Kind::Text, QRectF(0, 0, 150, 10), QStringLiteral("&[Caption]"),
                                  PrintFont{QStringLiteral("黑体"), 16, true}, Qt::AlignHCenter | Qt::AlignTop, 0.2});
    l.pageHeader.items.push_back({PrintItem::Kind::Image, QRectF(2, 2, 20, 12), QStringLiteral("logo.png"), {}, {}, 0.2});
    l.documentHeader.height = 9;
    l.documentHeader.items.push_back({PrintItem::Kind::Field, QRectF(20, 1, 60, 7), QStringLiteral("GYSMC"),
                                      PrintFont{QStringLiteral("宋体"), 9.5, false}, Qt::AlignRight | Qt::AlignBottom, 0.2});
    l.totals.height = 12;
    l.totals.items.push_back({PrintItem::Kind::Line, QRectF(0, 10, 150, -4), {}, {}, {}, 0.5});
    l.lines.columns = {{QStringLiteral("aPM"), QStringLiteral("货品|名称"), 55.5, Qt::AlignLeft | Qt::AlignVCenter},
                       {QStringLiteral("SL"), QStringLiteral("数量"), 20, Qt::AlignRight | Qt::AlignTop}};
    l.lines.rowHeight = 5.5;
    l.lines.gridLines = false;
    l.lines.totalsRow = false;
    l.lines.font.pointSize = 8;
    return l;
}

}  // namespace

// A layout that comes back different from its file prints differently from what the
// administrator saved (a lost alignment, a line turned round, portrait instead of landscape).
TEST(PrintLayoutFile, WhatIsSavedIsLoaded) {
    qz::testing::TempDir dir;
    const QString path = QString::fromStdString(dir.file("Reports/采购入库单.json"));
    const PrintLayout saved = everyKindOfItem();
    savePrintLayout(saved, path);
    EXPECT_EQ(loadPrintLayout(path), saved);

    const PrintLayout generated = defaultPrintLayout(purchaseReceipt(1));
    savePrintLayout(generated, path);
    EXPECT_EQ(loadPrintLayout(path), generated);
}

// Caught: what a document fills in (the delivery's telephone and address, the requisition's
// budget memo) never reached the printed page. A layout's named label takes the text, also after
// the layout went through its file; a layout without it gets it as a line under the totals.
TEST(PrintLayout, ReportLabelsReachThePage) {
    qz::testing::TempDir dir;
    const QString path = QString::fromStdString(dir.file("Reports/销售出库单.json"));
    PrintLayout named = defaultPrintLayout(purchaseReceipt(1));
    PrintItem link{PrintItem::Kind::Text, QRectF(0, 0, 80, 6), QStringLiteral("电话："), {}, Qt::AlignLeft, 0.2};
    link.name = QStringLiteral("pplink");
    named.pageFooter.items.push_back(link);
    savePrintLayout(named, path);
    PrintLayout loaded = loadPrintLayout(path);
    const std::size_t totals = loaded.totals.items.size();
    SetReportLabel(loaded, QStringLiteral("pplink"), QStringLiteral("电话：0571-1234567"));
    EXPECT_EQ(loaded.pageFooter.items.back().text, "电话：0571-1234567");
    EXPECT_EQ(loaded.totals.items.size(), totals) << "a label the layout has is not added again";

    PrintLayout generated = defaultPrintLayout(purchaseReceipt(1));
    const double height = generated.totals.height;
    SetReportLabel(generated, QStringLiteral("ppLabelBZ"), QStringLiteral("备注： 部门年度已领用金额：1100元，本月已领用金额：500元"));
    ASSERT_FALSE(generated.totals.items.empty());
    EXPECT_EQ(generated.totals.items.back().text, "备注： 部门年度已领用金额：1100元，本月已领用金额：500元");
    EXPECT_GE(generated.totals.items.back().rect.top(), height) << "under what the totals held";
    EXPECT_GT(generated.totals.height, height);
}

// A damaged or foreign file must not print as an empty page; the message names the file and why.
TEST(PrintLayoutFile, RefusesWhatIsNoLayout) {
    const QByteArray good = printLayoutToJson(everyKindOfItem());
    struct Case {
        const char* what;
        QByteArray json;
        const char* reason;
    };
    QByteArray unknownKind = good;
    unknownKind.replace("\"field\"", "\"barcode\"");
    QByteArray wrongVersion = good;
    wrongVersion.replace("\"format\": 1", "\"format\": 9");
    QByteArray negativeWidth = good;
    negativeWidth.replace("\"width\": 20", "\"width\": -20");
    const Case cases[] = {{"not JSON", "<xml/>", "不是打印格式文件"},
                          {"another version", wrongVersion, "版本"},
                          {"an unknown item kind", unknownKind, "未知的项目类型：barcode"},
                          {"a negative column width", negativeWidth, "尺寸不对"}};
    for (const Case& c : cases) {
        try {
            printLayoutFromJson(c.json);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const PrintLayoutError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.reason))) << c.what << ": " << e.what();
        }
    }
    qz::testing::TempDir dir;
    const QString missing = QString::fromStdString(dir.file("无.json"));
    EXPECT_THROW(loadPrintLayout(missing), PrintLayoutError);
}

// A caption is a file name under Reports; one that climbs out of the folder is no layout file.
TEST(PrintLayoutFile, PathStaysInTheReportsFolder) {
    EXPECT_TRUE(layoutFilePath(QStringLiteral("采购入库单")).endsWith(QStringLiteral("/Reports/采购入库单.json")));
    for (const char* bad : {"", "  ", "../采购入库单", "a/b", "a\\b", ".."})
        EXPECT_TRUE(layoutFilePath(QString::fromUtf8(bad)).isEmpty()) << bad;
}

// The generated layout is what a new firm prints: the caption as title, number and date first,
// every header control once, every column in the grid's proportions across the page, and the
// grid printer's footer texts.
TEST(DefaultPrintLayout, FollowsTheDocument) {
    DocumentPrintData d = purchaseReceipt(2);
    d.headerFields.insert(d.headerFields.begin(), {QStringLiteral("DJBH"), QStringLiteral("单号")});
    const PrintLayout l = defaultPrintLayout(d);

    ASSERT_EQ(l.pageHeader.items.size(), 1u);
    EXPECT_EQ(l.pageHeader.items[0].text, QStringLiteral("&[Caption]"));

    QStringList fields, labels;
    for (const PrintItem& i : l.documentHeader.items) {
        if (i.kind == PrintItem::Kind::Field) fields << i.text;
        if (i.kind == PrintItem::Kind::Text) labels << i.text;
        EXPECT_LE(i.rect.right(), l.contentWidth() + 0.01) << i.text.toStdString();
        EXPECT_LE(i.rect.bottom(), l.documentHeader.height);
    }
    EXPECT_EQ(fields, (QStringList{"DJBH", "RQ", "GYSMC", "CKMC", "YWY", "BZ"}));
    EXPECT_EQ(labels.first(), QStringLiteral("单号："));

    ASSERT_EQ(l.lines.columns.size(), d.columns.size());
    const double total = std::accumulate(l.lines.columns.begin(), l.lines.columns.end(), 0.0,
                                         [](double s, const PrintColumn& c) { return s + c.width; });
    EXPECT_NEAR(total, l.contentWidth(), 0.01);
    EXPECT_NEAR(l.lines.columns[2].width / l.lines.columns[0].width, 160.0 / 40.0, 1e-9);
    EXPECT_TRUE(l.lines.columns[3].alignment & Qt::AlignRight);
    EXPECT_EQ(l.lines.columns[2].title, QStringLiteral("货品名称"));

    QStringList footer;
    for (const PrintItem& i : l.pageFooter.items)
        if (i.kind == PrintItem::Kind::Text) footer << i.text;
    EXPECT_EQ(footer, (QStringList{"打印日期：&[Date]", "第&[Page]页，共&[Pages]页"}));
}

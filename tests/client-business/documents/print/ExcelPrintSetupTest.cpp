// A document's Excel template settings read from Pub_PrintModal by its caption.
#include <gtest/gtest.h>

#include "client/business/documents/print/ExcelPrintSetup.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"

using namespace qz;
using namespace qz::client;
using namespace qz::client::docprint;

// The receipt must print with its own template, not with the one of the row before it; a
// document without a row prints the generic layout.
TEST(ExcelPrintSetup, ReadsTheRowOfTheCaption) {
    // An in-memory dataset with the five columns that ReadExcelPrintSetup reads, standing in for
    // the Pub_PrintModal rows.
    ClientDataSet rows(QStringLiteral("cdsPrintModal"));
    rows.addField("ObjectName", FieldKind::String, 50);
    rows.addField("FileName", FieldKind::String, 255);
    rows.addField("MasterBegin", FieldKind::Integer);
    rows.addField("DetailRowBegin", FieldKind::Integer);
    rows.addField("IsParam", FieldKind::Boolean);
    rows.createDataSet();
    struct Row {
        const char* caption;
        const char* file;
        int master, detail;
        bool param;
    };
    // The second row's file name has a blank at each end, and the check on its FileName expects it
    // without them, so the read trims the path.
    for (const Row& r : {Row{"销售出库单", "/t/销售.xlsx", 2, 9, false}, Row{"采购入库单", " /t/采购.xlsx ", 1, 8, true}}) {
        rows.append();
        rows.fieldByName("ObjectName").setAsString(QString::fromUtf8(r.caption));
        rows.fieldByName("FileName").setAsString(QString::fromUtf8(r.file));
        rows.fieldByName("MasterBegin").setAsInteger(r.master);
        rows.fieldByName("DetailRowBegin").setAsInteger(r.detail);
        rows.fieldByName("IsParam").setAsBoolean(r.param);
        rows.post();
    }
    // This asks for the second caption, so a read that returned the first or the current row would
    // fail the checks below.
    const TExcelPrintSetup s = ReadExcelPrintSetup(rows, QStringLiteral("采购入库单"));
    EXPECT_EQ(s.ObjectName, QStringLiteral("采购入库单"));
    EXPECT_EQ(s.FileName, QStringLiteral("/t/采购.xlsx"));
    EXPECT_EQ(s.MasterBegin, 1);
    EXPECT_EQ(s.DetailRowBegin, 8);
    EXPECT_TRUE(s.IsParam);

    // A caption with no row gives a setup with empty strings, zero numbers and false.
    const TExcelPrintSetup none = ReadExcelPrintSetup(rows, QStringLiteral("采购退货单"));
    EXPECT_TRUE(none.ObjectName.isEmpty());
    EXPECT_TRUE(none.FileName.isEmpty());
    EXPECT_EQ(none.MasterBegin, 0);
    EXPECT_FALSE(none.IsParam);

    // The quote in the caption is doubled inside the SQL literal, so 张's单 becomes '张''s单'.
    EXPECT_TRUE(ExcelPrintSetupSql(QStringLiteral("张's单")).contains(QStringLiteral("ObjectName = '张''s单'")));
}

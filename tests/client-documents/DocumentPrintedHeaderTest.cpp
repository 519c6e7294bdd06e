// The printed header of a document is what the window shows: a look-up prints its text (the
// warehouse's name, not its key), hidden controls and internal fields print nothing, and the
// controls come top row first; the footer's totals print under the lines. Read back from the
// printed PDF.
#include "PurInWindowFixture.h"

#include <QRegularExpression>

#include "client-ui/PdfReadBack.h"
#include "client/business/documents/DocumentPrinting.h"
#include "client/business/documents/print/DefaultPrintLayout.h"
#include "client/business/documents/print/DocumentPrinter.h"

namespace qz::client::testing {
namespace {

class DocumentPrintedHeaderTest : public PurInWindowFixture {
protected:
    void SetUp() override {
        PurInWindowFixture::SetUp();
        warehouses.addField("ID", FieldKind::Integer);
        warehouses.addField("MC", FieldKind::String, 30);
        warehouses.createDataSet();
        for (auto [id, name] : {std::pair{1, "总仓"}, std::pair{2, "东区仓"}}) {
            warehouses.append();
            warehouses.fieldByName("ID").setValue(Value(id));
            warehouses.fieldByName("MC").setValue(Value(name));
            warehouses.post();
        }
        moreDataSets["Ck"] = &warehouses;
    }

    // A saved receipt into warehouse 2 with the hidden fields filled.
    docprint::DocumentPrintData printedReceipt() {
        storeDocument(8, 0, {{"A001", 4, 2.5}});
        header.edit();
        header.fieldByName("CKID").setValue(Value(2));
        header.fieldByName("YWY").setValue(Value("赵六"));
        header.fieldByName("SHDH").setValue(Value("SH-778"));
        header.fieldByName("PH").setValue(Value("PH-INTERNAL-9"));
        header.fieldByName("XFJE").setValue(Value(123.0));
        header.fieldByName("FPLX").setValue(Value(3));
        header.fieldByName("CGLX").setValue(Value(2));
        header.post();
        header.mergeChangeLog();
        TfrmPurIn& w = open("M");
        return DocumentPrintDataOf(*w.model(), w);
    }

    ClientDataSet warehouses{QStringLiteral("Ck")};
    qz::testing::TempDir dir{"qzdocprint"};
};

TEST_F(DocumentPrintedHeaderTest, HeaderPrintsWhatTheWindowShowsInScreenOrder) {
    const docprint::DocumentPrintData data = printedReceipt();
    QStringList labels;
    for (const auto& f : data.headerFields) labels << f.label;
    // Visible controls only (no invoice number, term, paid amount, settled amount or the hidden
    // invoice kind), first row left to right, then the next rows.
    EXPECT_EQ(labels, (QStringList{"供应商", "仓库", "业务员", "采购类型", "送货单号", "请购单号", "月结方式", "折扣", "备注"}));
    EXPECT_EQ(data.headerValue("CKID"), "东区仓");
    EXPECT_EQ(data.headerValue("CGLX"), "挂帐");
    EXPECT_EQ(data.headerValue("aGYSMC"), "华东五金");
    // The footer as the grid shows it, with the amounts of the lines read back.
    ASSERT_EQ(data.totals.size(), data.columns.size());
    EXPECT_EQ(data.totals.front(), "合计");
    EXPECT_EQ(data.totals[std::size_t(data.columnOf("cJE"))], "10.00");
}

TEST_F(DocumentPrintedHeaderTest, PrintedPdfShowsTheLookUpTextsAndNoInternalFields) {
    if (!pdfToolsInstalled()) GTEST_SKIP() << "poppler-utils missing (scripts/install-deps.sh installs them)";
    const docprint::DocumentPrintData data = printedReceipt();
    const QString pdf = docprint::PrintDocumentToPdf(docprint::defaultPrintLayout(data), data,
                                                     QString::fromStdString(dir.file("receipt.pdf")), QDate(2026, 12, 6));
    const QString text = pdfText(pdf);
    for (const char* shown : {"采购入库单", "CS8", "2026-12-01", "华东五金", "赵六", "SH-778", "挂帐", "螺丝", "合计", "10.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("仓库：\\s*东区仓")))) << text.toStdString();
    for (const char* internal : {"PH-INTERNAL-9", "123", "PH：", "XFJE", "YFJE", "FKQX", "aFPLX"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(internal))) << internal << "\n" << text.toStdString();
}

}  // namespace
}  // namespace qz::client::testing

// A purchase receipt from entry to deletion against a server in process, through the receipt list
// and the receipt window as a clerk uses them: goods by code and by barcode, save, audit (the
// stock ledger holds its rows and the stock lookup shows the new quantity), copy, print to PDF,
// export to Excel, unaudit (the ledger rows go) and delete.
#include "DocumentServerFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "client-business/documents/print/DocumentPrintFixture.h"
#include "client-ui/PdfReadBack.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/print/DocumentExcelOutput.h"
#include "client/business/documents/print/DocumentPrinter.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SheetReader.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"
#include "support/TempDir.h"

namespace qz::client::testing {
namespace {

// Fixture that opens the real receipt list and receipt window against the server that
// DocumentServerFixture provides. Each window it opens is tracked so TearDown can remove any that
// are still alive.
class PurInEndToEndTest : public DocumentServerFixture {
protected:
    void SetUp() override {
        DocumentServerFixture::SetUp();
        docprint::testing::preparePrinting();
        // One supplier (ID 7) and two goods (IDs 11 and 12) are seeded; the test later enters them
        // by code A001 and barcode 690002. The amounts the test expects match JJ: 10 × 2.5 + 5 ×
        // 0.5 = 27.5.
        run("insert into GYS(ID,BH,MC) values (7,'G7','华东五金')");
        run("insert into HP(ID,BH,PM,GG,DW,JJ,JJJ,BARCODE,HPHSFSID) values (11,'A001','螺丝','M6','个',2.5,4,'690001',1)");
        run("insert into HP(ID,BH,PM,GG,DW,JJ,JJJ,BARCODE,HPHSFSID) values (12,'B002','垫圈','M8','个',0.5,1,'690002',1)");
        // The preview handler is replaced so aPrint writes a PDF into the temp directory and
        // records its path in printed. The handler it replaces is kept and put back in TearDown.
        previousPreview_ = docprint::setDocumentPreviewHandler(
            [this](const docprint::PrintLayout& layout, const docprint::DocumentPrintData& d, const QString&, QWidget*) {
                printed = docprint::PrintDocumentToPdf(layout, d, file("printed.pdf"));
            });
        // The Excel save dialog always answers with export.xlsx in the temp directory, so
        // Menu_ExportExcel runs without user input.
        previousSave_ = docprint::setExcelSaveDialog([this](QWidget*, const QString&, const QStringList&) { return file("export.xlsx"); });
        // Confirmations such as the audit and unaudit questions are answered Yes.
        messages.answer = MsgAnswer::Yes;
    }
    void TearDown() override {
        // QPointer is null for a window already deleted elsewhere, so only windows still alive are
        // hidden and deleted.
        for (QPointer<QWidget>& w : windows)
            if (w) {
                w->hide();
                delete w.data();
            }
        // Deferred deletions are flushed before the print and Excel handlers are restored and
        // before the base fixture tears down.
        qz::testing::flushDeletes();
        docprint::setDocumentPreviewHandler(std::move(previousPreview_));
        docprint::setExcelSaveDialog(std::move(previousSave_));
        DocumentServerFixture::TearDown();
    }

    // Creates a window by its registry key. The requires-expression is checked at compile time, so
    // the mode is set only on window types that have FOpenMode. For those types it is set before
    // RunCreate, which reads it.
    template <class W>
    W& openWindow(const char* key, const char* mode = nullptr) {
        auto* w = dynamic_cast<W*>(WindowRegistry::global().create(QLatin1String(key)));
        EXPECT_NE(w, nullptr) << key;
        if constexpr (requires { w->FOpenMode; })
            if (mode) w->FOpenMode = QLatin1String(mode);
        w->RunCreate();
        w->show();
        // Lets the events queued by show run before the test touches the widgets.
        QApplication::processEvents();
        windows.emplace_back(w);
        return *w;
    }

    // Path of a file inside this test's temp directory.
    QString file(const char* name) const { return QString::fromStdString(dir.file(name)); }
    // First column of the first row as a number, or -1 when the query returns no rows. Counts and
    // amounts can then be compared directly.
    double scalar(const std::string& sql) {
        const wire::DataPacket p = rows(sql);
        return p.rows.empty() ? -1 : p.rows[0][0].asFloat();
    }
    // Stock of one goods ID on a yyyy-MM-dd date for warehouse "1", read through GetStockQty with
    // a scratch dataset leased from the pool.
    double stockOf(qint64 goods, const QString& date) {
        ScratchLease tmp = LeaseFreeDataSet();
        return GetStockQty(QString::number(goods), date, QStringLiteral("1"), *tmp);
    }
    // Index of the grid column bound to field, matched without regard to case; -1 when no column
    // has it.
    static int columnOf(DBGrid& grid, const char* field) {
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i).fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    qz::testing::TempDir dir{"qzpurin"};
    std::vector<QPointer<QWidget>> windows;
    // Path returned by PrintDocumentToPdf; it stays empty until the preview handler runs.
    QString printed;
    docprint::DocumentPreviewHandler previousPreview_;
    docprint::ExcelSaveDialog previousSave_;
};

TEST_F(PurInEndToEndTest, AReceiptGoesFromEntryThroughAuditToDeletion) {
    TfrmPurInWork& list = openWindow<TfrmPurInWork>("TfrmPurInWork");
    TfrmPurIn& w = openWindow<TfrmPurIn>("TfrmPurIn", "I");
    ASSERT_NE(w.model(), nullptr);
    ClientDataSet& header = w.model()->header();
    ClientDataSet& lines = w.model()->lines();
    // The window edits the list's own Cgshzb dataset, so the list shows what the window saves
    // without a separate reload.
    ASSERT_EQ(&header, &data_->dataSet(QStringLiteral("Cgshzb"))) << "the receipt edits the list's dataset";

    // Entry: supplier, warehouse and buyer; goods by code, then by barcode.
    header.fieldByName("GYSID").setValue(Value(7));
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    header.fieldByName("CKID").setValue(Value(1));
    header.fieldByName("YWY").setValue(Value("赵六"));
    // Line one is A001 entered by code with quantity 10 typed in. Line two is B002 found by
    // barcode with quantity 5.
    w.model()->goodsCodeEntered(QStringLiteral("A001"));
    w.model()->setLineText(QStringLiteral("SL"), QStringLiteral("10"));
    ASSERT_TRUE(w.model()->barcodeEntered(QStringLiteral("690002"), QStringLiteral("5"))) << messages.shown.join('|').toStdString();
    // The receipt date as yyyy-MM-dd, the form stockOf expects.
    const QString date = header.fieldByName("RQ").asDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));

    // Save: one document with two lines on the server; the lines read back show their amounts.
    w.aSave->trigger();
    // An empty message list means the save raised no validation message.
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
    ASSERT_FALSE(w.model()->modified());
    const qint64 id = header.fieldByName("ID").asInteger();
    const std::string number = header.fieldByName("DJBH").asString().toStdString();
    EXPECT_EQ(number.substr(0, 2), "CS");
    EXPECT_EQ(scalar("select count(*) from CGSH where ZBID=" + std::to_string(id)), 2);
    // The header total is the sum of the lines: 10 × 2.5 + 5 × 0.5 = 27.5.
    EXPECT_DOUBLE_EQ(scalar("select JE from CGSHZB where ID=" + std::to_string(id)), 27.5);
    EXPECT_EQ(header.fieldByName("aCKMC").asString(), "总仓库");
    ASSERT_EQ(lines.recordCount(), 2);
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("cJE").asFloat(), 25);
    // The amount column's footer shows that sum with two decimals.
    EXPECT_EQ(w.DBGrid1->footerText(0, columnOf(*w.DBGrid1, "cJE")), "27.50");

    // Audit: the ledger holds one row per line, and the stock lookup shows the quantity.
    w.aAudit->trigger();
    // The audit question is the only message. It is cleared so the later message checks start from
    // an empty list.
    EXPECT_EQ(messages.shown, QStringList{"确定要审核此单据吗?"});
    messages.shown.clear();
    EXPECT_EQ(w.pStatus->text(), "已审核");
    // Ledger rows are ordered by HH so row 0 is the A001 line and row 1 is the B002 line. Row 1
    // carries goods 12 and supplier 7.
    const wire::DataPacket ledger =
        rows("select BillType, Flag, HPID, SL, CKID, CustVendID from Inv_ItemList where DJBH='" + number + "' order by HH");
    ASSERT_EQ(ledger.rows.size(), 2u);
    EXPECT_EQ(ledger.rows[0][0].asText(), "CS");
    EXPECT_EQ(ledger.rows[0][1].asInteger(), 1);
    EXPECT_DOUBLE_EQ(ledger.rows[0][3].asFloat(), 10);
    EXPECT_EQ(ledger.rows[1][2].asInteger(), 12);
    EXPECT_EQ(ledger.rows[1][5].asInteger(), 7);
    // This is the only audited receipt so far, so the stock of each goods item equals its line
    // quantity.
    EXPECT_DOUBLE_EQ(stockOf(11, date), 10);
    EXPECT_DOUBLE_EQ(stockOf(12, date), 5);

    // Copy: a new unaudited document with the same goods and its own number and line keys.
    w.Menu_CopyBill->trigger();
    EXPECT_EQ(w.pStatus->text(), "草稿");
    // Saving the copy gives it a new header ID and uFlag 0.
    w.aSave->trigger();
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
    const qint64 copyId = header.fieldByName("ID").asInteger();
    EXPECT_NE(copyId, id);
    EXPECT_EQ(header.fieldByName("uFlag").asInteger(), 0);
    EXPECT_EQ(scalar("select count(*) from CGSH where ZBID=" + std::to_string(copyId)), 2);
    // Each document has two lines, so four rows in CGSH show the copy's lines were stored as rows
    // of their own.
    EXPECT_EQ(scalar("select count(*) from CGSH"), 4);  // line keys of their own
    EXPECT_DOUBLE_EQ(stockOf(11, date), 10) << "an unaudited copy posts nothing";
    // aPrior returns to the original audited receipt; printing, export, unaudit and delete below
    // all act on it.
    w.aPrior->trigger();
    ASSERT_EQ(header.fieldByName("ID").asInteger(), id);
    EXPECT_EQ(w.pStatus->text(), "已审核");

    // Print (the layout generated for the receipt, read back from the PDF) and Excel.
    w.aPrint->trigger();
    // An empty path means the preview handler was never reached.
    ASSERT_FALSE(printed.isEmpty()) << messages.shown.join('|').toStdString();
    // Reading the PDF text needs external tools. Without them only the existence of the PDF is
    // checked.
    if (pdfToolsInstalled()) {
        const QString text = pdfText(printed);
        for (const QString& shown : {QString::fromStdString(number), QStringLiteral("华东五金"), QStringLiteral("总仓库"),
                                     QStringLiteral("螺丝"), QStringLiteral("垫圈"), QStringLiteral("27.50")})
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    }
    w.Menu_ExportExcel->trigger();
    const Worksheet sheet = Workbook::open(file("export.xlsx")).sheet(0);
    QStringList cells;
    // The first 16 columns of every row go into one list, so each expected text is found wherever
    // the layout placed it.
    for (int r = 1; r <= sheet.rowCount(); ++r)
        for (int c = 1; c <= 16; ++c) cells << sheet.cell(r, c).asText();
    for (const QString& shown : {QStringLiteral("采购入库单"), QString::fromStdString(number), QStringLiteral("华东五金"),
                                 QStringLiteral("螺丝"), QStringLiteral("垫圈"), QStringLiteral("合计")})
        EXPECT_TRUE(cells.contains(shown)) << shown.toStdString() << "\n" << cells.join('|').toStdString();

    // Unaudit: the ledger rows go and the stock returns.
    messages.shown.clear();
    w.aUnAudit->trigger();
    EXPECT_EQ(messages.shown, QStringList{"确定要反审此单据吗?"});
    EXPECT_EQ(w.pStatus->text(), "草稿");
    // Unaudit removes every ledger row for this number. The copy was never audited, so the stock
    // of goods 11 falls back to 0.
    EXPECT_EQ(scalar("select count(*) from Inv_ItemList where DJBH='" + number + "'"), 0);
    EXPECT_DOUBLE_EQ(stockOf(11, date), 0);

    // Delete: header and lines go together; the list shows the copy only.
    w.aDel->trigger();
    EXPECT_EQ(scalar("select count(*) from CGSHZB where ID=" + std::to_string(id)), 0);
    EXPECT_EQ(scalar("select count(*) from CGSH where ZBID=" + std::to_string(id)), 0);
    w.Close();
    QApplication::processEvents();
    // Reopening the list rereads Cgshzb from the server, where only the copy is left, with its
    // warehouse and supplier names joined.
    list.OpenDataSet();
    ClientDataSet& shown = data_->dataSet(QStringLiteral("Cgshzb"));
    ASSERT_EQ(shown.recordCount(), 1);
    EXPECT_EQ(shown.fieldByName("ID").asInteger(), copyId);
    EXPECT_EQ(shown.fieldByName("aCKMC").asString(), "总仓库");
    EXPECT_EQ(shown.fieldByName("aGYSMC").asString(), "华东五金");
}

}  // namespace
}  // namespace qz::client::testing

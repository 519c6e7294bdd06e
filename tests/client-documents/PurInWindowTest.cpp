// The purchase receipt window over local datasets, scripted services and document methods.
#include "PurInWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/AccountingRuling.h"
#include "client/business/documents/DocumentPrinting.h"
#include "client/business/documents/DocumentPrintHooks.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {
namespace {

class PurInWindowTest : public PurInWindowFixture {};

TEST_F(PurInWindowTest, ANewReceiptShowsItsDraftWithBlankLinesAndTheReceiptsNames) {
    TfrmPurIn& w = open("I");
    EXPECT_EQ(w.objectName(), "frmPurIn");
    EXPECT_EQ(w.Caption(), "采购入库单");
    EXPECT_EQ(w.Label1->text(), "采购入库单");
    EXPECT_EQ(w.pStatus->text(), "草稿");
    // The mode "I" passed to open reads back as "A" once the window has opened.
    EXPECT_EQ(w.FOpenMode, "A");
    EXPECT_TRUE(w.aSave->isEnabled());
    EXPECT_FALSE(w.aNew->isEnabled());
    EXPECT_FALSE(w.aAudit->isEnabled());
    EXPECT_EQ(w.DBEditBillNo->text(), "CS2026120001");
    // A new receipt starts with 15 blank lines.
    EXPECT_EQ(lines.recordCount(), 15);
    EXPECT_EQ(header.fieldByName("FPLX").asInteger(), 1);
    EXPECT_EQ(header.fieldByName("CGLX").asInteger(), 2);  // payable by the purchase payment
    EXPECT_EQ(w.DBComboBoxCGLX->currentText(), "挂帐");
    EXPECT_FALSE(w.DBGrid1->isReadOnly());
    EXPECT_TRUE(w.btnSave->isEnabled());
    EXPECT_EQ(w.btnAudit->text(), "审核");
    grab("purin-new.png");
}

TEST_F(PurInWindowTest, ViewModeEnablesNothingThatChangesData) {
    // A stored document with a single A001 line is opened in view mode "V".
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    TfrmPurIn& w = open("V");
    // Each action that changes data must be disabled. The action's object name is printed so a
    // failure names it.
    for (QAction* a : {w.aNew, w.aSave, w.aCancel, w.aDel, w.aAudit, w.aUnAudit, w.aInsert, w.aDelete, w.Menu_CopyBill,
                       w.Menu_Ref, w.Menu_cds, w.pmnLoad, w.pmnInsert, w.pmnDelete})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    EXPECT_FALSE(w.CombVendor->isEnabled());
    EXPECT_FALSE(w.PanelBottom->isEnabled());
    EXPECT_TRUE(w.aPrint->isEnabled());
    EXPECT_TRUE(w.aExit->isEnabled());
    // View mode shows only the stored line, with no blank rows added.
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w.DBGrid1->model()->index(0, 1).data().toString(), "螺丝");
    grab("purin-view.png");
}

TEST_F(PurInWindowTest, EnterInTheGridSkipsTheReadOnlyGoodsColumns) {
    TfrmPurIn& w = open("I");
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    int key = Qt::Key_Return;
    // FormKeyDown takes the key by reference; a key of 0 afterwards means the window consumed
    // Return.
    w.FormKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), 5);  // past 货品名称, 规格, 单位 and 货品类别 to 数量
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
}

TEST_F(PurInWindowTest, GoodsPickerFillsTheLineAndSaveAndAuditGoToTheServer) {
    TfrmPurIn& w = open("I");
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    header.fieldByName("YWY").setValue(Value("赵六"));
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    pickResult = PickResult{QStringLiteral("12"), QStringLiteral("垫圈")};
    w.DBGrid1->onDblClick();
    // The purchase receipt asks the picker by the plain key. The product receipt's key carries a
    // ":PRODUCT" suffix.
    EXPECT_EQ(picked, QStringList{"TfrmSelectItem"});
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "B002");
    EXPECT_DOUBLE_EQ(lines.fieldByName("NSL").asFloat(), 0);  // 收据: no tax
    lines.fieldByName("SL").setValue(Value(4.0));
    lines.post();
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u) << messages.shown.join('|').toStdString();
    EXPECT_EQ(w.pStatus->text(), "草稿");
    // After the save, Save stays disabled until the next change, and Audit becomes available.
    EXPECT_FALSE(w.aSave->isEnabled());
    EXPECT_TRUE(w.aAudit->isEnabled());
    EXPECT_EQ(w.FOpenMode, "A");  // the window's letter is read at opening; the model knows 'M'
    w.aAudit->trigger();
    // The last method call is the audit of table CGSHZB.
    EXPECT_EQ(methods.calls.last(), "audit CGSHZB 2026120007 0");
    EXPECT_EQ(w.pStatus->text(), "已审核");
    EXPECT_FALSE(w.aDel->isEnabled());
    EXPECT_TRUE(w.aUnAudit->isEnabled());
    // An audited receipt can no longer be edited in the grid.
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    grab("purin-audited.png");
}

TEST_F(PurInWindowTest, PaidNowNeedsAPaymentMethodAndAccount) {
    TfrmPurIn& w = open("I");
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    // A paid-now amount of 1000 makes the payment method and the account required.
    header.fieldByName("XFJE").setValue(Value(1000.0));
    w.model()->goodsCodeEntered("A001");
    lines.post();
    w.aSave->trigger();
    // The missing payment method is reported first. Setting SFKFSID moves the save on to the
    // account check, and neither attempt sends a request.
    EXPECT_TRUE(messages.shown.contains("结算方式不能为空！"));
    header.fieldByName("SFKFSID").setValue(Value(1));
    w.aSave->trigger();
    EXPECT_TRUE(messages.shown.contains("付款账户不能为空！"));
    EXPECT_TRUE(methods.saves.empty());
}

// 打印 and 导出Excel reach the printing module with what the window shows.
TEST_F(PurInWindowTest, PrintingReadsTheHeaderAndTheGridAsShown) {
    // Both printing hooks are already set when the test starts, before any window opens.
    EXPECT_TRUE(documentPrintHooks().print) << "the document windows are joined to the printing module";
    EXPECT_TRUE(documentPrintHooks().excel);
    TfrmPurIn& w = open("I");
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    w.model()->goodsCodeEntered("A001");
    lines.fieldByName("SL").setValue(Value(4.0));
    lines.post();
    // Print data is taken from the model and the window together: header values plus the lines
    // laid out by the grid's columns.
    const docprint::DocumentPrintData data = DocumentPrintDataOf(*w.model(), w);
    EXPECT_EQ(data.caption, "采购入库单");
    EXPECT_EQ(data.number(), "CS2026120001");
    EXPECT_EQ(data.date(), "2026-12-05");
    EXPECT_EQ(data.headerValue("aGYSMC"), "华东五金");
    EXPECT_FALSE(data.headerFields.empty());
    const int code = data.columnOf("aBH");
    const int quantity = data.columnOf("SL");
    ASSERT_GE(code, 0);
    ASSERT_GE(quantity, 0);
    ASSERT_FALSE(data.lines.empty());
    // Line cells carry text for codes and a number for quantities.
    EXPECT_EQ(data.lines[0][std::size_t(code)].text, "A001");
    EXPECT_EQ(data.lines[0][std::size_t(quantity)].number, 4.0);
}

// Caught: print and Excel output showed the screen's columns and ignored what 格式 marks for
// print (打印): a column shown but not printed was printed, one printed but hidden was not.
TEST_F(PurInWindowTest, PrintingTakesTheColumnsMarkedForPrint) {
    // As the assertions below read these settings, aBH is shown but not marked for print, and aPM
    // is hidden but marked for print.
    columns = {{1, "aBH", "货品编号", 100, true, false}, {2, "aPM", "品名", 120, false, true}};
    TfrmPurIn& w = open("I");
    w.model()->goodsCodeEntered("A001");
    lines.post();
    ASSERT_TRUE(w.DBGrid1->column(0).visible());
    const docprint::DocumentPrintData data = DocumentPrintDataOf(*w.model(), w);
    EXPECT_LT(data.columnOf("aBH"), 0) << "shown, not printed";
    const int name = data.columnOf("aPM");
    ASSERT_GE(name, 0) << "hidden, printed";
    EXPECT_EQ(data.lines.at(0)[std::size_t(name)].text, "螺丝");
    // SL is absent from the settings and keeps the window's own column.
    EXPECT_GE(data.columnOf("SL"), 0) << "a column the layout does not name prints as shown";
}

// The amount column is drawn ruled: its red rule before the cents shows in the grid.
TEST_F(PurInWindowTest, TheAmountColumnIsDrawnRuled) {
    TfrmPurIn& w = open("I");
    w.model()->goodsCodeEntered("A001");
    lines.fieldByName("SL").setValue(Value(4.0));
    lines.post();
    // The grid draws through AccountingRulingDelegate.
    ASSERT_NE(qobject_cast<AccountingRulingDelegate*>(w.DBGrid1->itemDelegate()), nullptr);
    int amount = -1;
    for (int i = 0; i < w.DBGrid1->columnCount(); ++i)
        if (w.DBGrid1->column(i).fieldName().compare("cJE", Qt::CaseInsensitive) == 0) amount = i;
    ASSERT_GE(amount, 0);
    w.resize(1000, 620);
    QApplication::processEvents();
    const QRect cell = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, amount));
    ASSERT_TRUE(cell.isValid());
    const QImage image = w.DBGrid1->viewport()->grab(cell).toImage();
    // The cell image is scanned until the first pure red pixel is found.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x) red = image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red) << "the rule before the cents";
    // The cell image is saved only on failure, so it can be inspected.
    if (!red) image.save(QStringLiteral("/tmp/ruled-cell.png"));
}

// The ruled amount is drawn alone: the cell's plain text ("250") was drawn over the digit cells too,
// so the cents of 250.00 looked unlike the cents of 0.00.
TEST_F(PurInWindowTest, TheRuledAmountIsNotOverdrawnByItsPlainText) {
    TfrmPurIn& w = open("I");
    w.model()->goodsCodeEntered("A001");
    lines.fieldByName("SL").setValue(Value(100.0));
    lines.post();
    int amount = -1;
    for (int i = 0; i < w.DBGrid1->columnCount(); ++i)
        if (w.DBGrid1->column(i).fieldName().compare("cJE", Qt::CaseInsensitive) == 0) amount = i;
    ASSERT_GE(amount, 0);
    // 100 × 2.5 gives the plain text 250.
    ASSERT_EQ(w.DBGrid1->model()->index(0, amount).data().toString(), "250");
    w.resize(1000, 620);
    // Moving the current row to row 3 keeps both compared rows from being drawn as current.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(3, 0));
    QApplication::processEvents();
    // One digit cell is the width of '8' plus 4 pixels. The grabbed area is the right edge of the
    // amount cell spanning two digit cells, where the cents are drawn.
    const int digitCell = w.DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('8')) + 4;
    auto cents = [&](int row) {
        QRect cell = w.DBGrid1->visualRect(w.DBGrid1->model()->index(row, amount));
        cell.setLeft(cell.right() - 2 * digitCell + 2);
        return w.DBGrid1->viewport()->grab(cell).toImage();
    };
    // Row 1 is a blank line whose amount is 0.00.
    const QImage paid = cents(0), zero = cents(1);
    EXPECT_TRUE(paid == zero) << "250.00 and 0.00 end in the same two zeros";
    if (paid != zero) {
        paid.save(QStringLiteral("/tmp/cents-250.png"));
        zero.save(QStringLiteral("/tmp/cents-0.png"));
    }
}

TEST_F(PurInWindowTest, HeaderDiscountIsRoundedAndGoesToEveryLine) {
    TfrmPurIn& w = open("I");
    header.fieldByName("NZK").setValue(Value(0.87));
    // The header discount is kept to one decimal: 0.87 becomes 0.9.
    EXPECT_DOUBLE_EQ(header.fieldByName("NZK").asFloat(), 0.9);
    // The last blank line also takes 0.9, as does the model's default discount for new lines.
    lines.last();
    EXPECT_DOUBLE_EQ(lines.fieldByName("NZK").asFloat(), 0.9);
    EXPECT_DOUBLE_EQ(w.model()->defaultDiscount(), 0.9);
}

// Closing with changes asks; Cancel keeps the window and its changes, No closes without saving.
TEST_F(PurInWindowTest, ClosingWithChangesAsksTheSaveQuestion) {
    TfrmPurIn& w = open("I");
    // Cancel keeps the window open and its changes in place. No then closes it without a save
    // request.
    messages.answer = MsgAnswer::Cancel;
    w.Close();
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.shown, QStringList{"保存单据吗?"});
    EXPECT_TRUE(w.model()->modified());
    messages.answer = MsgAnswer::No;
    w.Close();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(methods.saves.empty());
    // Closing without saving removes the unsaved new receipt from the list's dataset.
    EXPECT_TRUE(header.isEmpty());  // the unsaved new receipt is gone from the list's dataset
}

// "导入cds文件" asks for the file (the local line file proposed); a cancelled dialog changes
// nothing, a chosen file replaces the lines.
TEST_F(PurInWindowTest, ImportingALineFileAsksForTheFile) {
    TfrmPurIn& w = open("I");
    w.model()->goodsCodeEntered("A001");
    w.model()->setLineText("SL", "3");
    lines.checkBrowseMode();
    // pmnSave writes the current lines, A001 with quantity 3, to the local line file. The quantity
    // is then changed to 8.
    w.pmnSave->trigger();
    QStringList asked;
    QString answer;
    // The dialog stub records the proposed path and filter and returns answer. The previous stub
    // is kept and restored after the second import.
    const CdsFileDialog previous = SetCdsFileDialog([&](QWidget*, const QString& proposed, const QString& filter) {
        asked << proposed << filter;
        return answer;
    });
    lines.first();
    w.model()->setLineText("SL", "8");
    lines.checkBrowseMode();
    // The first import runs before answer is set, and the lines keep quantity 8.
    w.Menu_cds->trigger();
    EXPECT_EQ(asked, (QStringList{w.model()->localFilePath(), "cds文件(*.cds)"}));
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), 8);  // cancelled: unchanged
    // Choosing the local file replaces the lines with the saved ones, so quantity 3 comes back.
    answer = w.model()->localFilePath();
    w.Menu_cds->trigger();
    SetCdsFileDialog(previous);
    lines.first();
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "A001");
    EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), 3);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

TEST(PurInList, TheListReadsTheInvoiceKindFromTheStoredCodeAndTakesTheWholeLastDay) {
    // Traced from the expected text: the end date 2026-12-31 becomes the bound before 2027-01-01,
    // so the whole last day is included. The date test is wrapped in IIf(...) = 1, and the status
    // text is appended after it.
    const QString where = DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31), DocumentStatusWhere(2, 2), 2);
    EXPECT_EQ(where, " and IIf(Z.RQ >=#2026-12-01# and Z.RQ <#2027-01-01#, 1, 0) = 1 and uFlag >= 2");
    // With the first flag set the dates drop out and only " and uFlag < 2" remains. With the
    // second flag clear only the given status text remains.
    EXPECT_EQ(DocumentListWhere(true, true, QDate(2026, 12, 1), QDate(2026, 12, 31), {}, 2), " and uFlag < 2");
    EXPECT_EQ(DocumentListWhere(false, false, QDate(2026, 12, 1), QDate(2026, 12, 31), " and uFlag < 1", 1), " and uFlag < 1");
    const QString sql = PurchaseReceiptListSql(where);
    // aFPLX is computed from the stored FPLX code with switch, not taken from a fixed text.
    EXPECT_TRUE(sql.contains("switch(Z.FPLX=1,'收据',Z.FPLX=2,'普通发票',Z.FPLX=3,'增值税发票') as aFPLX"));
    EXPECT_FALSE(sql.contains("'增值税发票' as aFPLX"));
    EXPECT_TRUE(sql.endsWith(" order by Z.DJBH"));
}

TEST(PurInList, TheMenuCommandsFormKeysAreRegistered) {
    // Both form keys used by the menu commands resolve in the global window registry.
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmPurInWork"));
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmPurIn"));
}

}  // namespace
}  // namespace qz::client::testing

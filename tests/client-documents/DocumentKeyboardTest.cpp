// A purchase receipt by keys alone: where the focus starts, the goods code cell's drop-down, the
// questions' default answer, the window's shortcuts over the focused control, and the keystrokes
// a 20-line receipt takes.
#include "PurInWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "client/business/documents/DocumentRules.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

// Codes, names and mnemonics the goods list holds, in list order.
const std::vector<GoodsChoice> kGoods = {
    {"A001", "螺丝", "M6", "LS"}, {"B002", "垫圈", "M6", "DQ"}, {"C003", "螺母", "M8", "LM"}, {"D004", "六角螺栓", "M10", "LJLS"}};

QStringList offeredCodes(const QString& typed) {
    QStringList codes;
    for (int i : OfferedGoods(typed, kGoods, 200)) codes << kGoods[std::size_t(i)].bh;
    return codes;
}

// Typed text -> the goods offered, in order: a code, name or mnemonic beginning with the text
// first, then those holding it further on; a clerk who types the mnemonic finds the goods.
TEST(GoodsCellFilter, OffersPrefixMatchesBeforeContainsMatches) {
    struct Case {
        const char* typed;
        QStringList codes;
    };
    const Case cases[] = {
        {"", {"A001", "B002", "C003", "D004"}},
        {"a0", {"A001"}},                     // code, any case
        {"螺", {"A001", "C003", "D004"}},     // names beginning with it, then 六角螺栓
        {"ls", {"A001", "D004"}},             // mnemonic LS, then LJLS holding it
        {"LM", {"C003"}},
        {"00", {"A001", "B002", "C003", "D004"}},  // held by every code, begun by none
        {"垫", {"B002"}},
        {"zz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(offeredCodes(c.typed), c.codes) << c.typed;
    EXPECT_EQ(OfferedGoods("", kGoods, 2).size(), 2u);  // at most the limit
}

class DocumentKeyboardTest : public PurInWindowFixture {
protected:
    void SetUp() override {
        PurInWindowFixture::SetUp();
        products.addField("BH", FieldKind::String, 20);
        products.addField("PM", FieldKind::String, 50);
        products.addField("GG", FieldKind::String, 20);
        products.addField("ZJM", FieldKind::String, 20);
        products.createDataSet();
        for (const GoodsChoice& g : kGoods) {
            products.append();
            products.fieldByName("BH").setAsString(g.bh);
            products.fieldByName("PM").setAsString(g.pm);
            products.fieldByName("GG").setAsString(g.gg);
            products.fieldByName("ZJM").setAsString(g.zjm);
            products.post();
        }
        products.mergeChangeLog();
        moreDataSets["QProducts"] = &products;
        documentEnvironment().pick = [this](const QString& key, const PickRequest& r) -> std::optional<PickResult> {
            picked << key + ":" + r.currentText;
            return pickResult;
        };
    }

    TfrmPurIn& openActive(const char* mode) {
        TfrmPurIn& w = open(mode);
        w.activateWindow();
        QApplication::processEvents();
        return w;
    }

    // One key to whatever has the focus, counted.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k, mods);
        QApplication::processEvents();
        ++keystrokes;
    }
    void type(const QString& text) {
        for (QChar c : text) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            QTest::keyClick(f, c.toLatin1());
            QApplication::processEvents();
            ++keystrokes;
        }
    }
    QString focusName() const {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString("(none)");
    }
    int column(TfrmPurIn& w, const char* field) {
        for (int i = 0; i < w.DBGrid1->columnCount(); ++i)
            if (w.DBGrid1->column(i).fieldName() == QLatin1String(field)) return i;
        return -1;
    }
    QListWidget* goodsList(TfrmPurIn& w) { return w.findChild<QListWidget*>("goodsList"); }

    ClientDataSet products{"QProducts"};
    int keystrokes = 0;
};

// A new receipt opens with the focus on its first header field; an audited one on its grid, with
// the number not editable.
TEST_F(DocumentKeyboardTest, TheFocusStartsWhereWorkStarts) {
    {
        TfrmPurIn& w = openActive("I");
        EXPECT_EQ(focusName(), "CombVendor");
        w.Close();
        delete window.data();
    }
    storeDocument(5, 1, {{"A001", 2, 2.5}});
    TfrmPurIn& w = openActive("M");
    EXPECT_EQ(w.pStatus->text(), "已审核");
    EXPECT_EQ(focusName(), "DBGrid1");
    EXPECT_TRUE(w.DBEditBillNo->isReadOnly());
}

// A supplier typed into the supplier field is what its picker looks for; left without a choice,
// the field shows the supplier it holds again. The typed text was kept as the supplier's name,
// which passed the check for a supplier, and the receipt was saved without one.
TEST_F(DocumentKeyboardTest, ASupplierTypedAndNotPickedIsNotKept) {
    TfrmPurIn& w = openActive("I");
    ASSERT_EQ(focusName(), "CombVendor");
    pickResult.reset();  // the clerk leaves the picker without a choice
    type("G003");
    key(Qt::Key_Return);
    EXPECT_EQ(picked, QStringList{"TfrmVendCust:G003"});
    key(Qt::Key_Return);  // on to the next field
    EXPECT_NE(focusName(), "CombVendor");
    EXPECT_EQ(w.CombVendor->text(), "");
    EXPECT_EQ(header.fieldByName("aGYSMC").asString(), "");

    // Picked, the supplier is the picker's; typing again and leaving keeps it.
    w.CombVendor->setFocus();
    QApplication::processEvents();
    w.CombVendor->selectAll();
    pickResult = PickResult{QStringLiteral("3"), QStringLiteral("宏远化工")};
    type("G");
    key(Qt::Key_Return);
    EXPECT_EQ(header.fieldByName("GYSID").asString(), "3");
    EXPECT_EQ(header.fieldByName("aGYSMC").asString(), "宏远化工");
    w.CombVendor->setFocus();
    QApplication::processEvents();
    type("X");
    key(Qt::Key_Tab);
    EXPECT_EQ(w.CombVendor->text(), "宏远化工");
    EXPECT_EQ(header.fieldByName("aGYSMC").asString(), "宏远化工");
}

// In an audited receipt Ctrl+U unaudits from the number field too, and the number stays.
TEST_F(DocumentKeyboardTest, ShortcutsActFromTheNumberField) {
    storeDocument(5, 1, {{"A001", 2, 2.5}});
    TfrmPurIn& w = openActive("M");
    w.DBEditBillNo->setFocus();
    key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(methods.calls, QStringList{"unaudit CGSHZB 5 1"});
    EXPECT_EQ(w.DBEditBillNo->text(), "CS5");
}

// Every question that deletes, audits or undoes has No as its default button.
TEST_F(DocumentKeyboardTest, QuestionsThatChangeMuchDefaultToNo) {
    qz::testing::MessageRequestCapture asked;
    asked.answer = MsgAnswer::No;
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    TfrmPurIn& w = openActive("M");
    struct Case {
        QAction* action;
        const char* question;
    };
    for (const Case& c : {Case{w.aDelete, "确定要删除【螺丝】这条明细吗?"}, Case{w.aAudit, "确定要审核此单据吗?"},
                          Case{w.aDel, "删除单后不能恢复数据"}}) {
        asked.shown.clear();
        ASSERT_TRUE(c.action->isEnabled()) << c.question;
        c.action->trigger();
        ASSERT_FALSE(asked.shown.empty()) << c.question;
        EXPECT_TRUE(asked.shown.front().text.contains(QString::fromUtf8(c.question))) << asked.shown.front().text.toStdString();
        EXPECT_TRUE(asked.shown.front().defaultNo) << c.question;
    }
    EXPECT_TRUE(methods.calls.isEmpty());  // every answer was No
}

// Typing in the goods code cell opens the drop-down filtered as one types; Enter takes the goods
// highlighted and the cursor goes to 数量.
TEST_F(DocumentKeyboardTest, TypingAMnemonicInTheCodeCellTakesTheGoods) {
    TfrmPurIn& w = openActive("I");
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "aBH")));
    type("ls");
    ASSERT_TRUE(w.wwDBLKProductCode->isVisible());
    EXPECT_EQ(w.wwDBLKProductCode->lineEdit()->text(), "ls");
    ASSERT_EQ(goodsList(w)->count(), 2);
    EXPECT_EQ(goodsList(w)->currentRow(), 0);
    key(Qt::Key_Return);
    EXPECT_FALSE(w.wwDBLKProductCode->isVisible());
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "A001");
    EXPECT_EQ(lines.fieldByName("aPM").asString(), "螺丝");
    EXPECT_EQ(focusName(), "DBGrid1");
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), column(w, "SL"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

// Esc while a cell is being edited takes back what was typed there and leaves the window open;
// it used to close the window, which kept the typed value and asked to save.
TEST_F(DocumentKeyboardTest, EscInACellBeingEditedTakesBackTheTypingOnly) {
    qz::testing::MessageRequestCapture asked;
    TfrmPurIn& w = openActive("I");
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "aBH")));
    type("ls");
    key(Qt::Key_Return);
    ASSERT_EQ(lines.fieldByName("aBH").asString(), "A001");
    const double price = lines.fieldByName("DJ").asFloat();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "DJ")));
    type("9");
    ASSERT_TRUE(w.DBGrid1->viewport()->isAncestorOf(QApplication::focusWidget())) << "the cell's editor is open";
    key(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(asked.shown.empty()) << (asked.shown.empty() ? "" : asked.shown.front().text.toStdString());
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), price);
    EXPECT_EQ(focusName(), "DBGrid1");
    // Esc once more, nothing being edited, closes the window (asking to save the changes).
    asked.answer = MsgAnswer::No;
    key(Qt::Key_Escape);
    ASSERT_FALSE(asked.shown.empty());
    EXPECT_EQ(asked.shown.front().text, "保存单据吗?");
}

// From the lines the header is a key away: Ctrl+Shift+Tab leaves the grid for the header (what was
// being typed in a cell is kept) and Shift+Tab walks back to 折扣; Ctrl+Tab leaves the grid forward,
// and so does Tab on the last cell. Tab, Shift+Tab and Ctrl+Tab went round the cells for ever.
TEST_F(DocumentKeyboardTest, TheHeaderIsAKeyAwayFromTheLines) {
    TfrmPurIn& w = openActive("I");
    auto inGrid = [&] {
        QWidget* f = QApplication::focusWidget();
        return f && (f == w.DBGrid1 || w.DBGrid1->isAncestorOf(f));
    };
    auto toCell = [&](int row, int col) {
        w.DBGrid1->setFocus();
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(row, col));
        QApplication::processEvents();
    };
    toCell(0, column(w, "aBH"));
    type("ls");
    key(Qt::Key_Return);
    ASSERT_EQ(lines.fieldByName("aBH").asString(), "A001");
    ASSERT_EQ(w.DBGrid1->currentIndex().column(), column(w, "SL"));
    type("7");
    ASSERT_TRUE(inGrid());
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(inGrid());
    EXPECT_TRUE(w.Panel3->isAncestorOf(QApplication::focusWidget())) << focusName().toStdString();
    EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), 7) << "the quantity typed is kept";
    for (int i = 0; i < 12 && focusName() != "dbedtXSJE"; ++i) key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "dbedtXSJE");

    toCell(0, column(w, "SL"));
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(inGrid()) << "Ctrl+Tab leaves the grid forward";

    const int lastRow = w.DBGrid1->model()->rowCount() - 1;
    int lastColumn = w.DBGrid1->columnCount() - 1;
    while (lastColumn > 0 && w.DBGrid1->isColumnHidden(lastColumn)) --lastColumn;
    toCell(lastRow, lastColumn);
    key(Qt::Key_Tab);
    EXPECT_FALSE(inGrid()) << "Tab on the last cell goes on past the grid";
    toCell(0, column(w, "SL"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(inGrid()) << "Tab inside the grid moves from cell to cell";
}

// A saved layout (格式) that moves 金额 forward: typing in the column now standing where 金额 stood
// (折扣) sets the discount. The amount's editor was fixed to that place, so the discount typed was
// taken as an amount and rewrote the price.
TEST_F(DocumentKeyboardTest, AfterTheLayoutMovesTheAmountEachColumnEditsItsOwnField) {
    columns = {{3, "cJE", "金额", 82, true, true}};
    TfrmPurIn& w = openActive("I");
    ASSERT_EQ(column(w, "cJE"), 2);
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "aBH")));
    type("ls");
    key(Qt::Key_Return);
    type("4");
    key(Qt::Key_Return);
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "DJ")));
    type("3");
    key(Qt::Key_Return);
    // The first line, as the grid shows it (Enter may have moved the cursor on).
    const auto cell = [&](const char* field) { return w.DBGrid1->model()->index(0, column(w, field)).data().toString().remove(u',').toDouble(); };
    ASSERT_DOUBLE_EQ(cell("DJ"), 3);
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "NZK")));
    type("0.5");
    key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(cell("NZK"), 0.5);
    EXPECT_DOUBLE_EQ(cell("DJ"), 3) << "the discount typed was taken as an amount";
    // The amount, where it now stands, still sets the price.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "cJE")));
    type("20");
    key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(cell("cJE"), 20);
    EXPECT_DOUBLE_EQ(cell("DJ"), 10);  // 4 x 10 x 0.5
}

// Down moves the highlight and Enter takes that goods; Esc closes the drop-down and keeps the line.
TEST_F(DocumentKeyboardTest, ArrowKeysChooseAmongTheGoodsOffered) {
    TfrmPurIn& w = openActive("I");
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "aBH")));
    type("b");
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.wwDBLKProductCode->isVisible());
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "");
    EXPECT_EQ(focusName(), "DBGrid1");
    type("0");  // offers every goods (held by every code)
    ASSERT_TRUE(w.wwDBLKProductCode->isVisible());
    key(Qt::Key_Down);
    EXPECT_EQ(goodsList(w)->currentRow(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "B002");
}

// A text that matches no goods opens the goods picker searching that text; its choice fills the
// line and the cursor goes to 数量.
TEST_F(DocumentKeyboardTest, AnUnknownTextOpensTheGoodsPickerWithIt) {
    TfrmPurIn& w = openActive("I");
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "aBH")));
    pickResult = PickResult{QStringLiteral("12"), QStringLiteral("垫圈")};
    type("zz");
    EXPECT_EQ(goodsList(w)->count(), 0);
    key(Qt::Key_Return);
    EXPECT_EQ(picked, QStringList{"TfrmSelectItem:zz"});
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "B002");
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), column(w, "SL"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

// A 20-line receipt entered by keys alone through the window: header by the picker keys, each
// line by mnemonic, Enter, quantity, Enter past the price to the next line's code; Ctrl+S saves.
// The keystrokes are printed for the closing figures; the test checks what was entered.
TEST_F(DocumentKeyboardTest, TwentyLineReceiptByKeysAlone) {
    TfrmPurIn& w = openActive("I");
    pickResult = PickResult{QStringLiteral("7"), QStringLiteral("华东五金")};
    ASSERT_EQ(focusName(), "CombVendor");
    key(Qt::Key_Return);  // opens the supplier picker, which chooses; the focus moves on
    const int headerKeys = keystrokes;
    EXPECT_EQ(header.fieldByName("aGYSMC").asString(), "华东五金");
    header.fieldByName("YWY").setAsString("赵六");  // the buyer, as the employee picker would
    // To the grid: the first code cell.
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, column(w, "aBH")));
    const int before = keystrokes;
    for (int line = 0; line < 20; ++line) {
        type(line % 2 ? "dq" : "ls");
        key(Qt::Key_Return);
        ASSERT_EQ(w.DBGrid1->currentIndex().column(), column(w, "SL")) << "line " << line;
        type(QString::number(line + 1));
        // Enter to 单价 (the goods' price stays), 折扣, 金额, 备注 ... and on to the next line.
        int guard = 0;
        const int row = w.DBGrid1->currentIndex().row();
        while (w.DBGrid1->currentIndex().row() == row && guard++ < 12) key(Qt::Key_Return);
        ASSERT_EQ(w.DBGrid1->currentIndex().column(), column(w, "aBH")) << "line " << line;
    }
    const int lineKeys = keystrokes - before;
    int filled = 0;
    double quantity = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.fieldByName("aBH").asString().isEmpty()) continue;
        ++filled;
        quantity += lines.fieldByName("SL").asFloat();
    }
    EXPECT_EQ(filled, 20);
    EXPECT_DOUBLE_EQ(quantity, 210);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(methods.saves.size(), 1u) << messages.shown.join('|').toStdString();
    std::printf("keystrokes: header %d, 20 lines %d (%.1f a line), save 1\n", headerKeys, lineKeys, lineKeys / 20.0);
}

}  // namespace
}  // namespace qz::client::testing

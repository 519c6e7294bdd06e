// A quantity or price typed into a document's grid and confirmed with Enter posts the line at
// once: the footer's 合计 of 数量 and 金额 follow each entry. The footer stayed at 0.00 while the
// clerk typed, and caught up only when he left the line.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include "ProgramFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/masterdata/SelectItem.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

// Each key to the widget that has the focus as it comes.
void press(std::initializer_list<Qt::Key> keys) {
    for (const Qt::Key key : keys) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
}

class DocumentLineEntry : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        run("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '文具', 0)");
        run("insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ, JQJ, HPHSFFID, HPHSFSID) values (1, 'A001', '签字笔', '支', 1, 2, 3, 3, 1, 1)");
        main_->show();
        QApplication::setActiveWindow(main_);
    }

    static int columnOf(DBGrid& grid, const char* field) {
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i).fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    // Types the text into the cell of the current line through the grid's own editor, then Enter.
    static void typeInCell(TfrmComDj& w, const char* field, const QString& text) {
        DBGrid& grid = *w.DBGrid1;
        const int column = columnOf(grid, field);
        ASSERT_GE(column, 0) << field;
        const QModelIndex at = grid.model()->index(w.model()->lines().currentRow(), column);
        grid.setFocus();
        grid.setCurrentIndex(at);
        grid.edit(at);
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << field << ": the cell opened no editor";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(DocumentLineEntry, TheFooterFollowsEachTypedQuantityAndPrice) {
    const struct {
        const char* command;
        const char* amountField;  // the column whose footer sums the amounts
    } documents[] = {{"mnuCgsh", "cJE"}, {"mnuXsdd", "cJE"}, {"mnuXskd", "cJE"}};
    for (const auto& d : documents) {
        SCOPED_TRACE(d.command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(d.command)).window);
        ASSERT_NE(list, nullptr);
        bool shown = false;
        modalStep = [&](QDialog& dialog) {
            auto* w = dynamic_cast<TfrmComDj*>(&dialog);
            if (!w) return int(QDialog::Rejected);
            shown = true;
            w->model()->goodsCodeEntered(QStringLiteral("A001"));
            DBGrid& grid = *w->DBGrid1;
            const int sl = columnOf(grid, "SL"), je = columnOf(grid, d.amountField);
            EXPECT_GE(je, 0);

            typeInCell(*w, "SL", QStringLiteral("40"));
            EXPECT_EQ(grid.footerText(0, sl).toStdString(), "40.00") << "the quantity's footer after 数量";
            typeInCell(*w, "DJ", QStringLiteral("4.8"));
            EXPECT_EQ(grid.footerText(0, je).toStdString(), "192.00") << "the amount's footer after 单价";
            EXPECT_EQ(w->model()->lines().state(), DataSetState::Browse) << "the line was posted";
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        modalStep = {};
        EXPECT_TRUE(shown) << "the list opens a new document";
    }
}

// However the goods is chosen - its code typed and Enter in the drop-down, F4 and Enter, a
// double-click on the code cell and Enter in the goods picker - the cursor is in 数量 of every
// goods document, so the quantity typed next is the quantity and the price stays. After the
// picker the cursor stayed on the code, under the editor the double-click had opened.
TEST_F(DocumentLineEntry, AfterTheGoodsIsChosenTheCursorIsInTheQuantity) {
    // The requisition's picker offers materials, the delivery's products.
    run("update HP set IsMaterial = 1, IsProduct = 1 where ID = 1");
    using Choose = void (*)(DBGrid&, QPoint codeCell);
    const struct {
        const char* how;
        Choose choose;
    } ways[] = {
        // as typed: the first letter opens the drop-down, which takes the next
        {"code and Enter", [](DBGrid&, QPoint) {
             press({Qt::Key_A, Qt::Key_0, Qt::Key_Return});
         }},
        {"F4 and Enter", [](DBGrid&, QPoint) {
             press({Qt::Key_F4, Qt::Key_Return});
         }},
        {"double-click, Enter in the picker", [](DBGrid& grid, QPoint cell) {
             QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
             QApplication::processEvents();
         }},
    };
    for (const char* command : {"mnuCgsh", "mnuXskd", "mnuLl"}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(command) + ", " + way.how);
            closeChildren(true);
            auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(command)).window);
            ASSERT_NE(list, nullptr);
            bool shown = false;
            int picked = 0;
            modalStep = [&](QDialog& dialog) {
                if (!dynamic_cast<TfrmComDj*>(&dialog)) {
                    if (!dynamic_cast<TfrmSelectItem*>(&dialog)) return int(QDialog::Rejected);
                    ++picked;  // the goods picker: Enter takes the goods it opened on
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    QApplication::processEvents();
                    return dialog.result();
                }
                auto* w = dynamic_cast<TfrmComDj*>(&dialog);
                shown = true;
                DBGrid& grid = *w->DBGrid1;
                grid.setFocus();
                const QModelIndex code = grid.model()->index(w->model()->lines().currentRow(), columnOf(grid, "aBH"));
                grid.setCurrentIndex(code);
                way.choose(grid, grid.visualRect(code).center());
                EXPECT_EQ(w->model()->lines().fieldByName(QStringLiteral("aBH")).asString(), "A001");
                EXPECT_EQ(grid.currentIndex().column(), columnOf(grid, "SL"))
                    << "the cursor is in " << grid.column(grid.currentIndex().column()).title().toStdString();
                QApplication::setActiveWindow(w);  // as the window system does when the picker closes
                QWidget* typedInto = QApplication::focusWidget();
                if (typedInto != &grid) {
                    ADD_FAILURE() << "the quantity would be typed into " << (typedInto ? typedInto->objectName().toStdString() : "nothing");
                    return int(QDialog::Rejected);
                }
                const double price = w->model()->lines().fieldByName(QStringLiteral("DJ")).asFloat();
                QTest::keyClicks(typedInto, QStringLiteral("5"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QApplication::processEvents();
                EXPECT_DOUBLE_EQ(w->model()->lines().fieldByName(QStringLiteral("SL")).asFloat(), 5);
                EXPECT_DOUBLE_EQ(w->model()->lines().fieldByName(QStringLiteral("DJ")).asFloat(), price);
                return int(QDialog::Rejected);
            };
            list->aNew->trigger();
            modalStep = {};
            EXPECT_TRUE(shown) << "the list opens a new document";
            if (QLatin1String(way.how).contains(QLatin1String("picker"))) EXPECT_EQ(picked, 1);
        }
    }
}

// Keys from the header: Ctrl+I adds a line and puts the cursor in its goods code, so what is typed
// next is the goods and not the header's text (a quantity went into 送货单号); Ctrl+R is 选择单据
// in every document, wherever the item stands in its 其他 menu.
TEST_F(DocumentLineEntry, HeaderKeysReachTheLinesAndTheTakeOver) {
    for (const char* command : {"mnuCgsh", "mnuXskd", "mnuLl"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(list, nullptr);
        bool shown = false;
        modalStep = [&](QDialog& dialog) {
            auto* w = dynamic_cast<TfrmComDj*>(&dialog);
            if (!w) return int(QDialog::Rejected);  // the take-over window, closed
            shown = true;
            QWidget* header = QApplication::focusWidget();
            if (!header) {
                ADD_FAILURE() << "nothing has the focus";
                return int(QDialog::Rejected);
            }
            EXPECT_FALSE(w->DBGrid1->isAncestorOf(header)) << "the new document starts in its header";
            const int linesBefore = w->model()->lines().recordCount();
            QTest::keyClick(header, Qt::Key_I, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_EQ(w->model()->lines().recordCount(), linesBefore + 1);
            QWidget* now = QApplication::focusWidget();
            EXPECT_TRUE(now == w->DBGrid1 || w->DBGrid1->isAncestorOf(now)) << "the focus stayed in the header";
            EXPECT_EQ(w->DBGrid1->currentIndex().column(), columnOf(*w->DBGrid1, "aBH"));

            EXPECT_EQ(w->Menu_Ref->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
            w->model()->goodsCodeEntered(QStringLiteral("A001"));  // a changed document may take over lines
            w->RefreshActions();
            EXPECT_TRUE(w->Menu_Ref->isEnabled());
            int taken = 0;
            QObject::connect(w->Menu_Ref, &QAction::triggered, w, [&taken] { ++taken; });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_EQ(taken, 1) << "Ctrl+R did not run 选择单据";
            return int(QDialog::Rejected);
        };
        messages.answer = MsgAnswer::No;
        list->aNew->trigger();
        modalStep = {};
        EXPECT_TRUE(shown) << "the list opens a new document";
    }
}

// The sales return and the product receipt keep the header's amount (JE) as the lines are typed
// and removed: it stayed 0 until the save.
TEST_F(DocumentLineEntry, TheHeaderAmountOfReturnsAndProductReceiptsFollowsTheLines) {
    for (const char* command : {"mnuXsth", "mnuCpjc"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(list, nullptr);
        bool shown = false;
        modalStep = [&](QDialog& dialog) {
            auto* w = dynamic_cast<TfrmComDj*>(&dialog);
            if (!w) return int(QDialog::Rejected);
            shown = true;
            DocumentModel& m = *w->model();
            auto headerAmount = [&] { return m.header().fieldByName(QStringLiteral("JE")).asFloat(); };
            m.goodsCodeEntered(QStringLiteral("A001"));
            typeInCell(*w, "SL", QStringLiteral("40"));
            typeInCell(*w, "DJ", QStringLiteral("4.8"));
            EXPECT_DOUBLE_EQ(headerAmount(), 192.0) << "after the first line";
            m.lines().next();
            m.goodsCodeEntered(QStringLiteral("A001"));
            typeInCell(*w, "SL", QStringLiteral("2.5"));
            typeInCell(*w, "DJ", QStringLiteral("3.2"));
            EXPECT_DOUBLE_EQ(headerAmount(), 200.0) << "after the second line";
            m.lines().first();
            typeInCell(*w, "SL", QStringLiteral("10"));
            EXPECT_DOUBLE_EQ(headerAmount(), 56.0) << "after a quantity changed";
            messages.answer = MsgAnswer::Yes;
            EXPECT_TRUE(m.deleteLine());
            messages.answer = MsgAnswer::Ok;
            EXPECT_DOUBLE_EQ(headerAmount(), 8.0) << "after the first line went";
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        modalStep = {};
        EXPECT_TRUE(shown) << "the list opens a new document";
    }
}

}  // namespace
}  // namespace qz::client::testing

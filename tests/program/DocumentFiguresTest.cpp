// Every figure of a document is read whole in its window, as the menu opens it: the quantities,
// prices and amounts of its lines (the ruled amount cells too) and the totals of its 合计 row, up to
// 999,999,999.99, in every document of the menu. What the grid and its footer draw is read back
// text by text and compared with the cell it stands in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include "ProgramFixture.h"
#include "client/business/documents/AccountingRuling.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "support/DrawnTexts.h"

namespace qz::client::testing {
namespace {

using qz::testing::DrawnText;
using qz::testing::DrawnTexts;

int columnOf(DBGrid& grid, const char* field) {
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0 && grid.column(i).visible()) return i;
    return -1;
}

// Types the text into the cell of the current line through the grid's own editor, then Enter.
void typeInCell(TfrmComDj& w, int column, const QString& text) {
    DBGrid& grid = *w.DBGrid1;
    const QModelIndex at = grid.model()->index(w.model()->lines().currentRow(), column);
    if (!(grid.model()->flags(at) & Qt::ItemIsEditable)) return;  // computed here: the other figures make it
    grid.setFocus();
    grid.setCurrentIndex(at);
    grid.edit(at);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << grid.column(column).fieldName().toStdString() << ": the cell opened no editor";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

std::vector<DrawnText> drawnBy(QWidget& widget) {
    DrawnTexts device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    std::vector<DrawnText> texts = device.texts();  // line by line, each left to right
    std::stable_sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) { return a.baseline < b.baseline - 0.5; });
    return texts;
}

// The texts drawn inside a rectangle (by where they start and their baseline), left to right.
std::vector<DrawnText> within(const std::vector<DrawnText>& texts, const QRect& cell) {
    std::vector<DrawnText> out;
    for (const DrawnText& t : texts)
        if (t.baseline > cell.top() && t.baseline <= cell.bottom() + 1 && t.left + t.width > cell.left() && t.left < cell.right() + 1)
            out.push_back(t);
    return out;
}

// Every text of the cell lies inside it; they read `expected` together.
void expectWhole(const std::vector<DrawnText>& texts, const QRect& cell, const QString& expected, const std::string& where) {
    QString read;
    for (const DrawnText& t : within(texts, cell)) {
        read += t.text;
        EXPECT_GE(t.left, cell.left() - 0.5) << where << ": " << t.text.toStdString() << " starts left of its cell";
        EXPECT_LE(t.left + t.width, cell.right() + 1.5) << where << ": " << t.text.toStdString() << " ends right of its cell";
    }
    EXPECT_EQ(read.toStdString(), expected.toStdString()) << where << " in a cell " << cell.width() << " pixels wide";
}

// Every figure the lines and the footer of the grid show, read back from what they draw.
void expectFiguresWhole(DBGrid& grid) {
    QHeaderView& header = *grid.horizontalHeader();
    ClientDataSet& lines = *grid.dataSet();
    int figures = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const DBGridColumn& column = grid.column(c);
        const Field* f = column.field();
        if (!column.visible() || !f || !isNumericKind(f->kind())) continue;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            const QModelIndex at = grid.model()->index(row, c);
            QString text = at.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const std::string where = column.caption().toStdString() + " of line " + std::to_string(row + 1) + " (" + text.toStdString() + ")";
            // A ruled amount is drawn digit by digit, cents included, without point, commas and sign.
            if (IsAmountColumn(column.fieldName()))
                text = QString::number(std::abs(QString(text).remove(u',').toDouble()), 'f', 2).remove(u'.');
            // Drawn by the grid's own delegate in a cell of the column's width.
            const QRect cell(QPoint(0, 0), grid.visualRect(at).size());
            QStyleOptionViewItem option;
            option.initFrom(grid.viewport());
            option.rect = cell;
            option.font = grid.font();
            option.fontMetrics = grid.fontMetrics();
            option.widget = &grid;
            option.state = QStyle::State_Enabled;
            DrawnTexts device(cell.size());
            {
                QPainter painter(&device);
                grid.itemDelegateForIndex(at)->paint(&painter, option, at);
            }
            expectWhole(device.texts(), cell, text, where);
            ++figures;
        }
        for (int r = 0; r < grid.footerRowCount(); ++r) {
            const QString total = grid.footerText(r, c);
            if (total.isEmpty()) continue;
            QWidget* footer = grid.findChild<QWidget*>(QStringLiteral("footer"));
            if (!footer) {
                ADD_FAILURE() << "the grid has no footer";
                return;
            }
            const QRect cell(header.sectionViewportPosition(c), r * grid.rowHeight(), header.sectionSize(c), grid.rowHeight());
            expectWhole(drawnBy(*footer), cell, total, column.caption().toStdString() + " of 合计 (" + total.toStdString() + ")");
            ++figures;
        }
    }
    EXPECT_GT(figures, 3) << "the lines hold figures (" << lines.recordCount() << " lines)";
}

class DocumentFigures : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        run("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)");
        run("insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ, IsMaterial, IsProduct) values (11, 'A001', '工具柜', '台', 1, 100, 150, 1, 1)");
        main_->show();
        QApplication::setActiveWindow(main_);
    }
};

// Caught: a 销售出库单 line of 2,000 x 5,999 showed ######### in 金额 and the 合计 row 2,000…,
// 11,998,…; 单价 123,456.78 showed 123,456…; a requisition's total 10,135,70….
TEST_F(DocumentFigures, EveryFigureOfTheLinesAndTheTotalsIsShownWhole) {
    const struct {
        const char* quantity;
        const char* price;
    } figures[] = {{"2000", "5999"}, {"1", "123456.78"}, {"9999.99", "99999.99"}, {"1", "999999999.99"}, {"0.5", "0.01"}};
    for (const char* command : {"mnuCgsq", "mnuCgsh", "mnuCgth", "mnuXsdd", "mnuXskd", "mnuXsth", "mnuLl", "mnuTl",
                                "mnuKcpd", "mnuCkdb", "mnuKctz", "mnuQTkcbd", "mnuCpjc", "mnuFykz", "mnuQtsr", "mnuSq"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(list, nullptr);
        bool shown = false;
        modalStep = [&](QDialog& dialog) {
            auto* w = dynamic_cast<TfrmComDj*>(&dialog);
            if (!w) return int(QDialog::Rejected);
            shown = true;
            DBGrid& grid = *w->DBGrid1;
            DocumentModel& m = *w->model();
            const int code = columnOf(grid, "aBH"), quantity = columnOf(grid, "SL"), price = columnOf(grid, "DJ");
            const int amount = columnOf(grid, "JE") >= 0 ? columnOf(grid, "JE") : columnOf(grid, "cJE");
            for (const auto& figure : figures) {
                if (&figure != &figures[0]) {
                    QTest::keyClick(&grid, Qt::Key_I, Qt::ControlModifier);  // 增行
                    QApplication::processEvents();
                }
                if (code >= 0) m.goodsCodeEntered(QStringLiteral("A001"));
                if (quantity >= 0 && price >= 0) {
                    typeInCell(*w, quantity, QLatin1String(figure.quantity));
                    typeInCell(*w, price, QLatin1String(figure.price));
                } else if (amount >= 0) {
                    typeInCell(*w, amount, QLatin1String(figure.price));
                }
            }
            // Room for every column, as on a wide screen: the figures decide the widths.
            w->resize(std::max(w->width(), grid.horizontalHeader()->length() + 120), w->height());
            QApplication::processEvents();
            expectFiguresWhole(grid);
            return int(QDialog::Rejected);
        };
        messages.answer = MsgAnswer::No;  // the unsaved document is dropped
        list->aNew->trigger();
        modalStep = {};
        EXPECT_TRUE(shown) << "增加 opens the document";
    }
}

}  // namespace
}  // namespace qz::client::testing

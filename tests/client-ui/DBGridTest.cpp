// The data grid's own behaviour over a local dataset: footers (sums, counts, texts, several rows,
// computed once per change and never while painting), titles, editing, fitted widths, row height,
// the pop-up menu, the double click and the platform's colours.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "support/DrawnTexts.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::MessageCapture;

class DBGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureApplication());
        ds_.addField("BH", FieldKind::String, 10).displayLabel = QStringLiteral("编号");
        ds_.addField("SL", FieldKind::Float).displayFormat = QStringLiteral("#,0.###");
        ds_.addField("JE", FieldKind::Float).displayFormat = QStringLiteral("#,0.00");
        ds_.addField("cJE", FieldKind::Float, 0, FieldClass::Calculated);
        ds_.createDataSet();
        const struct {
            const char* bh;
            double sl, je;
        } rows[] = {{"A", 1.5, 1000.25}, {"B", 2, 0.5}, {"C", 10, 234}};
        for (const auto& r : rows) {
            ds_.append();
            ds_.fieldByName("BH").setAsString(QString::fromUtf8(r.bh));
            ds_.fieldByName("SL").setAsFloat(r.sl);
            ds_.fieldByName("JE").setAsFloat(r.je);
            ds_.post();
        }
        ds_.mergeChangeLog();
        ds_.first();
    }

    // A grid with the footers of a document list: "合计" under the code, the count of rows, the
    // sums of quantity and amount.
    void withFooters(DBGrid& grid) {
        grid.setDataSet(&ds_);
        grid.addColumn("BH").setFooter({FooterValueType::StaticText, {}, QStringLiteral("合计"), {}, {}});
        grid.addColumn("SL").setFooter({FooterValueType::Sum, {}, {}, {}, {}});
        grid.addColumn("JE").setFooter({FooterValueType::Sum, {}, {}, {}, {}});
        grid.column(0).setFooter(1, {FooterValueType::Count, {}, {}, {}, {}});
        grid.setFooterRowCount(1);
        grid.setSumListActive(true);
    }

    void setAmount(int recNo, double amount) {
        ds_.setRecNo(recNo);
        ds_.edit();
        ds_.fieldByName("JE").setAsFloat(amount);
        ds_.post();
    }

    ClientDataSet ds_{QStringLiteral("cdsGrid")};
};

// A column is never narrower than its title: 货品类别 given 53 pixels was cut in every document (in
// their 15-pixel font), ten titles of 客户资料 likewise. A wider column keeps its width; a banded
// title counts its lowest line.
TEST_F(DBGridTest, AColumnIsAsWideAsItsTitle) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.setAutoFitColWidths(false);
    grid.addColumn("BH", QStringLiteral("货品类别"), 30);
    grid.addColumn("SL", QStringLiteral("数量"), 150);
    grid.addColumn("JE", QStringLiteral("金额|本期发生额"), 40);
    grid.resize(600, 200);
    grid.show();
    QApplication::processEvents();
    QHeaderView* header = grid.horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    EXPECT_GT(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("货品类别")));
    EXPECT_EQ(header->sectionSize(1), 150);
    EXPECT_GT(header->sectionSize(2), metrics.horizontalAdvance(QStringLiteral("本期发生额")));
}

// What a widget draws, read back: the texts drawn inside a cell of it, joined left to right; each
// must lie inside the cell.
QString drawnIn(QWidget& widget, const QRect& cell) {
    qz::testing::DrawnTexts device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    std::vector<qz::testing::DrawnText> texts = device.texts();  // line by line, each left to right
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.baseline < b.baseline - 0.5; });
    QString read;
    for (const qz::testing::DrawnText& t : texts) {
        if (t.baseline <= cell.top() || t.baseline > cell.bottom() + 1 || t.left + t.width <= cell.left() || t.left >= cell.right() + 1)
            continue;
        read += t.text;
        EXPECT_GE(t.left, cell.left() - 0.5) << t.text.toStdString() << " starts left of its cell";
        EXPECT_LE(t.left + t.width, cell.right() + 1.5) << t.text.toStdString() << " ends right of its cell";
    }
    return read;
}

// Every column shows its title (each line of it), its figures and its total whole, whatever width
// it was given, fitted to the client width or not (the grid then scrolls). Caught: 9,999,999.99 in
// a column of 64 pixels elided, a total as 11,998,…, titles like 期初应收 cut in the fitted lists.
TEST_F(DBGridTest, EveryColumnShowsItsTitleFiguresAndTotalWhole) {
    setAmount(1, 999999999.99);
    setAmount(2, -12345678.9);
    for (bool fit : {false, true}) {
        for (int given : {1, 30, 64}) {
            SCOPED_TRACE(std::string(fit ? "fitted" : "as given") + ", " + std::to_string(given) + " pixels");
            DBGrid grid;
            grid.setDataSet(&ds_);
            grid.addColumn("BH", QStringLiteral("编号"), given).setFooter({FooterValueType::StaticText, {}, QStringLiteral("合计"), {}, {}});
            grid.addColumn("SL", QStringLiteral("期初数量"), given).setFooter({FooterValueType::Sum, {}, {}, {}, {}});
            grid.addColumn("JE", QStringLiteral("期初应收|本期发生额"), given).setFooter({FooterValueType::Sum, {}, {}, {}, {}});
            grid.setFooterRowCount(1);
            grid.setSumListActive(true);
            grid.setAutoFitColWidths(fit);
            grid.resize(fit ? 260 : 900, 200);
            grid.show();
            QApplication::processEvents();
            QApplication::processEvents();
            QHeaderView& header = *grid.horizontalHeader();
            auto* footer = grid.findChild<QWidget*>(QStringLiteral("footer"));
            ASSERT_NE(footer, nullptr);
            for (int c = 0; c < grid.columnCount(); ++c) {
                grid.scrollTo(grid.model()->index(0, c));  // a fitted grid too narrow for its columns scrolls
                QApplication::processEvents();
                const int x = header.sectionViewportPosition(c), w = header.sectionSize(c);
                const QString title = grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                EXPECT_EQ(drawnIn(*header.viewport(), QRect(x, 0, w, header.height())), QString(title).remove(u'\n')) << "title of " << c;
                for (int row = 0; row < grid.model()->rowCount(); ++row) {
                    const QModelIndex at = grid.model()->index(row, c);
                    EXPECT_EQ(drawnIn(*grid.viewport(), grid.visualRect(at)), at.data().toString()) << "row " << row << " of " << c;
                }
                EXPECT_EQ(drawnIn(*footer, QRect(x, 0, w, grid.rowHeight())), grid.footerText(0, c)) << "total of " << c;
            }
            if (fit) {
                EXPECT_GE(header.length(), grid.viewport()->width()) << "the fitted columns fill the client width";
            }
        }
    }
}

TEST_F(DBGridTest, FooterRowsShowSumsCountsAndTexts) {
    DBGrid grid;
    withFooters(grid);
    EXPECT_EQ(grid.footerText(0, 0), QStringLiteral("合计"));
    EXPECT_EQ(grid.footerText(0, 1), "13.5");      // the field's format "#,0.###"
    EXPECT_EQ(grid.footerText(0, 2), "1,234.75");  // "#,0.00"
    EXPECT_EQ(grid.footerText(1, 0), "");          // the second row is hidden until counted in
    grid.setFooterRowCount(2);
    EXPECT_EQ(grid.footerText(1, 0), "3");

    // A format of the footer's own, then of the column, win over the field's.
    grid.column(2).setDisplayFormat("0.0");
    EXPECT_EQ(grid.footerText(0, 2), "1234.8");
    grid.column(2).setFooter({FooterValueType::Sum, {}, {}, "#,0", {}});
    EXPECT_EQ(grid.footerText(0, 2), "1,235");
    // A sum footer may sum another field than its column's.
    grid.column(0).setFooter({FooterValueType::Sum, "sl", {}, {}, {}});
    EXPECT_EQ(grid.footerText(0, 0), "13.5");
}

TEST_F(DBGridTest, SumsWaitForTheSumListButTextsDoNot) {
    DBGrid grid;
    withFooters(grid);
    grid.setSumListActive(false);
    EXPECT_EQ(grid.footerText(0, 0), QStringLiteral("合计"));
    EXPECT_EQ(grid.footerText(0, 2), "");
    grid.setSumListActive(true);
    EXPECT_EQ(grid.footerText(0, 2), "1,234.75");
}

TEST_F(DBGridTest, FootersFollowEditsFiltersAndDeletes) {
    DBGrid grid;
    withFooters(grid);
    grid.setFooterRowCount(2);
    EXPECT_EQ(grid.footerText(0, 2), "1,234.75");
    setAmount(2, 100);
    EXPECT_EQ(grid.footerText(0, 2), "1,334.25");
    ds_.setFilter("SL > 1.6");
    ds_.setFiltered(true);
    EXPECT_EQ(grid.footerText(0, 2), "334.00");
    EXPECT_EQ(grid.footerText(1, 0), "2");
    ds_.setFiltered(false);
    ds_.first();
    ds_.deleteRecord();
    EXPECT_EQ(grid.footerText(0, 2), "334.00");
    EXPECT_EQ(grid.footerText(1, 0), "2");
}

// A burst of changes costs one pass over the rows, and painting never computes.
TEST_F(DBGridTest, TotalsAreComputedOncePerChangeAndNotWhilePainting) {
    DBGrid grid;
    withFooters(grid);
    grid.resize(400, 200);
    grid.show();
    QApplication::processEvents();
    const int settled = grid.footerComputations();
    for (int i = 0; i < 3; ++i) grid.grab();
    EXPECT_EQ(grid.footerComputations(), settled);

    setAmount(1, 1);
    setAmount(2, 2);
    setAmount(3, 3);
    grid.grab();  // paints the old totals; the new ones come on the next turn of the loop
    EXPECT_EQ(grid.footerComputations(), settled);
    QApplication::processEvents();
    EXPECT_EQ(grid.footerComputations(), settled + 1);
    EXPECT_EQ(grid.footerText(0, 2), "6.00");
    EXPECT_EQ(grid.footerComputations(), settled + 1);
}

TEST_F(DBGridTest, FooterStripSitsUnderTheRows) {
    DBGrid grid;
    withFooters(grid);
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    auto* footer = grid.findChild<QWidget*>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->height(), grid.rowHeight());
    EXPECT_EQ(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
    EXPECT_EQ(footer->width(), grid.viewport()->width());
    const int viewportHeight = grid.viewport()->height();
    grid.setFooterRowCount(2);
    QApplication::processEvents();
    EXPECT_EQ(footer->height(), 2 * grid.rowHeight());
    EXPECT_EQ(grid.viewport()->height(), viewportHeight - grid.rowHeight());
    grid.setFooterRowCount(0);
    EXPECT_FALSE(footer->isVisible());
}

// Rows that fit the grid only without its footer strip: the strip covers the last of them, so the
// grid must scroll to it. A document's sixteenth line (after the fifteen blank ones) stayed out of
// sight with no scroll bar. The layout must also settle: a grid that shows and hides its scroll bar
// without end leaves the program spinning.
TEST_F(DBGridTest, RowsUnderTheFooterStripCanBeScrolledTo) {
    DBGrid grid;
    withFooters(grid);
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    const int rowsAbove = grid.viewport()->height() / grid.rowHeight();
    const int footerHeight = grid.findChild<QWidget*>(QStringLiteral("footer"))->height();
    ASSERT_GT((grid.viewport()->height() + footerHeight) / grid.rowHeight(), rowsAbove)
        << "the strip must cover a row for this case";
    while (ds_.recordCount() < rowsAbove + 1) {
        ds_.append();
        ds_.fieldByName("BH").setAsString(QStringLiteral("X%1").arg(ds_.recordCount()));
        ds_.post();
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QScrollBar* bar = grid.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    const QRect last = grid.visualRect(grid.model()->index(ds_.recordCount() - 1, 0));
    EXPECT_TRUE(grid.viewport()->rect().contains(last)) << last.top() << " of " << grid.viewport()->height();

    int changes = 0;
    QObject::connect(bar, &QScrollBar::rangeChanged, [&changes] { ++changes; });
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
    EXPECT_EQ(changes, 0) << "the scroll bar keeps changing its range";

    // Back to rows that fit above the strip: no scroll bar, the first row at the top.
    while (ds_.recordCount() > rowsAbove) {
        ds_.last();
        ds_.deleteRecord();
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(grid.visualRect(grid.model()->index(0, 0)).top(), 0);
}

TEST_F(DBGridTest, MultiLineTitlesAreCentred) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    DBGridColumn& je = grid.addColumn("JE", QStringLiteral("金额"));
    grid.addColumn("BH");
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("编号"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    grid.show();
    const int oneLine = grid.horizontalHeader()->sizeHint().height();
    je.setTitle(QStringLiteral("金额|本期"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("金额\n本期"));
    EXPECT_GT(grid.horizontalHeader()->sizeHint().height(), oneLine);
    grid.setUseMultiTitle(false);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("金额|本期"));
}

TEST_F(DBGridTest, ReadOnlyByDefaultEditableOnRequest) {
    MessageCapture messages;
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.addColumn("BH");
    grid.addColumn("JE");
    grid.addColumn("cJE");
    QAbstractItemModel* m = grid.model();
    const QModelIndex je = m->index(1, 1);
    EXPECT_FALSE(m->flags(je) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(je, "5"));
    EXPECT_EQ(ds_.state(), DataSetState::Browse);

    grid.setReadOnly(false);
    EXPECT_TRUE(m->flags(je) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);  // calculated
    EXPECT_EQ(m->data(je, Qt::EditRole).toString(), "0.50");  // the edit text of "#,0.00"
    ASSERT_TRUE(m->setData(je, "5.125"));
    EXPECT_EQ(ds_.recNo(), 2);
    EXPECT_EQ(ds_.state(), DataSetState::Edit);
    EXPECT_DOUBLE_EQ(ds_.fieldByName("JE").asFloat(), 5.125);  // stored as typed, not as shown
    ds_.post();

    EXPECT_FALSE(m->setData(je, "abc"));
    EXPECT_EQ(messages.shown.size(), 1);
    ds_.cancel();
    EXPECT_DOUBLE_EQ(ds_.fieldByName("JE").asFloat(), 5.125);

    grid.column(1).setReadOnly(true);
    EXPECT_FALSE(m->flags(je) & Qt::ItemIsEditable);
    EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(DBGridTest, AlignmentRowSelectAndRowHeight) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    QAbstractItemModel* m = grid.model();
    auto align = [&](int column) { return m->data(m->index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>(); };
    EXPECT_EQ(align(0), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(align(1), Qt::AlignRight | Qt::AlignVCenter);
    grid.column(0).setAlignment(Qt::AlignCenter);
    EXPECT_EQ(align(0), Qt::AlignCenter);
    grid.column(0).setAlignment(std::nullopt);
    EXPECT_EQ(align(0), Qt::AlignLeft | Qt::AlignVCenter);

    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    grid.setRowSelect(false);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);

    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 20);
    grid.setRowHeight(28);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(2), 28);
}

TEST_F(DBGridTest, AutoFitShareTheClientWidthByWidth) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.addColumn("BH", {}, 100);
    grid.addColumn("SL", {}, 50);
    grid.addColumn("cJE", {}, 80).setVisible(false);
    grid.addColumn("JE", {}, 50);
    grid.resize(500, 200);
    grid.show();
    grid.setAutoFitColWidths(true);
    QApplication::processEvents();
    QHeaderView* h = grid.horizontalHeader();
    const int available = grid.viewport()->width();
    EXPECT_EQ(h->sectionSize(0) + h->sectionSize(1) + h->sectionSize(3), available);
    EXPECT_NEAR(h->sectionSize(0), available / 2, 1);
    EXPECT_EQ(grid.column(0).width(), 100);  // the column keeps its own width
    grid.resize(800, 200);
    QApplication::processEvents();
    EXPECT_EQ(h->sectionSize(0) + h->sectionSize(1) + h->sectionSize(3), grid.viewport()->width());
    grid.setAutoFitColWidths(false);
    EXPECT_EQ(h->sectionSize(0), 100);
}

TEST_F(DBGridTest, PopupMenuAndDoubleClick) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    QMenu menu;
    menu.addAction(QStringLiteral("增加(&A)"));
    grid.setPopupMenu(&menu);
    const QPoint onRow = grid.visualRect(grid.model()->index(1, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, onRow, grid.viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(grid.viewport(), &event);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();

    int clicks = 0;
    grid.onDblClick = [&] { ++clicks; };
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(clicks, 1);
    const QPoint belowRows(10, grid.viewport()->height() - 5);
    ASSERT_FALSE(grid.indexAt(belowRows).isValid());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, belowRows);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DBGridTest, PlatformColours) {
    EXPECT_EQ(platformColor(15724519), QColor(0xE7, 0xEF, 0xEF));
    EXPECT_EQ(platformColor(10272462), QColor(0xCE, 0xBE, 0x9C));
    DBGrid grid;
    EXPECT_EQ(grid.footerColor(), platformColor(15724519));
    EXPECT_EQ(grid.fixedColor(), platformColor(10272462));
}

// Painting asks only for the rows on screen: a grid over many rows paints as fast as over a few,
// also with footers and fitted widths.
TEST(DBGridPaint, PaintReadsOnlyTheVisibleRows) {
    ASSERT_TRUE(ensureApplication());
    ClientDataSet ds(QStringLiteral("cdsMany"));
    ds.addField("BH", FieldKind::String, 10);
    ds.addField("JE", FieldKind::Float);
    ds.createDataSet();
    for (int i = 0; i < 3000; ++i) {
        ds.append();
        ds.fieldByName("BH").setAsString(QString::number(i));
        ds.fieldByName("JE").setAsFloat(i);
        ds.post();
    }
    ds.first();
    int texts = 0;
    ds.fieldByName("BH").onGetText = [&](Field& f, QString& text, bool) {
        ++texts;
        text = f.asString();
    };
    DBGrid grid;
    grid.setDataSet(&ds);
    grid.column(1).setFooter({FooterValueType::Sum, {}, {}, {}, {}});
    grid.setFooterRowCount(1);
    grid.setSumListActive(true);
    grid.setAutoFitColWidths(true);
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    texts = 0;
    grid.grab();
    const int visibleRows = grid.viewport()->height() / grid.rowHeight() + 1;
    EXPECT_GT(texts, 0);
    EXPECT_LE(texts, 2 * visibleRows);
    texts = 0;
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.grab();
    EXPECT_LE(texts, 2 * visibleRows);
    EXPECT_EQ(grid.footerText(0, 1), "4498500");
}

}  // namespace
}  // namespace qz::client

// The data grid's sort markers over several columns (ascending, descending, none), its title
// filter row and its grouping, over a local dataset: the rows the grid shows, the titles, the footers.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QTest>

#include <memory>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridFilterRow.h"
#include "client/ui/DBGridGroupPanel.h"
#include "client/ui/GridTitleFilter.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

class DBGridSortFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        ds_.addField("LB", FieldKind::String, 10);
        ds_.addField("PM", FieldKind::String, 20);
        ds_.addField("SL", FieldKind::Float);
        ds_.addField("RQ", FieldKind::Date);
        ds_.createDataSet();
        // The dataset's own order (the report's SQL order) is C, A, B, D.
        const struct {
            const char *lb, *pm;
            double sl;
            const char* rq;
        } rows[] = {{"Y", "C螺丝", 5, "2024-02-03"},
                    {"X", "A螺母", 12, "2024-02-10"},
                    {"Y", "B垫圈", 5, "2024-01-31"},
                    {"x", "D铆钉", 0.5, "2024-02-29"}};
        for (const auto& r : rows) {
            ds_.append();
            ds_.fieldByName("LB").setAsString(QString::fromUtf8(r.lb));
            ds_.fieldByName("PM").setAsString(QString::fromUtf8(r.pm));
            ds_.fieldByName("SL").setAsFloat(r.sl);
            ds_.fieldByName("RQ").setAsDateTime(QDateTime(QDate::fromString(QString::fromLatin1(r.rq), Qt::ISODate), QTime()));
            ds_.post();
        }
        ds_.mergeChangeLog();
        ds_.first();
        grid_ = std::make_unique<DBGrid>();
        grid_->setDataSet(&ds_);
        for (const char* f : {"LB", "PM", "SL", "RQ"}) grid_->addColumn(QString::fromLatin1(f));
        grid_->column(2).setFooter({FooterValueType::Sum, {}, {}, QStringLiteral("0.##"), {}});
        grid_->setFooterRowCount(1);
        grid_->setSumListActive(true);
        grid_->setMultiSortMarking(true);
        grid_->setFilterRowVisible(true);
        grid_->resize(600, 300);
    }

    // The goods names in the order the grid shows them.
    QString shown() const {
        QStringList out;
        for (int r = 0; r < ds_.visibleRowCount(); ++r) out << ds_.textAt(r, 1).left(1);
        return out.join(QString());
    }
    void click(int column, bool ctrl = false) {
        QHeaderView* header = grid_->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, at);
    }
    // The rows of the view: a group row's text, or the goods name's first letter.
    QStringList viewRows() const {
        QStringList out;
        for (int r = 0; r < grid_->model()->rowCount(); ++r)
            out << (grid_->isGroupRow(r) ? grid_->model()->index(r, 0).data().toString()
                                        : grid_->model()->index(r, 1).data().toString().left(1));
        return out;
    }
    QString title(int column) const { return grid_->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); }

    ClientDataSet ds_{QStringLiteral("cdsRows")};
    std::unique_ptr<DBGrid> grid_;  // made once the application exists
};

// A title click runs through ascending, descending and none, and "none" brings back the
// report's own order; with Ctrl the column joins the marked ones as a further key (the grid could
// only flip one column between two orders and never undo a sort).
TEST_F(DBGridSortFilterTest, TitleClicksSortBySeveralColumnsAndBackToNone) {
    const struct {
        int column;
        bool ctrl;
        const char *rows, *titleLB, *titleSL;
    } steps[] = {
        {0, false, "ADCB", "LB ▲", "SL"},  // texts ignoring case: x and X together
        {0, false, "CBAD", "LB ▼", "SL"},  // equal keys keep the report's order
        {0, false, "CABD", "LB", "SL"},
        {0, false, "ADCB", "LB ▲", "SL"},
        {2, true, "DACB", "LB ▲1", "SL ▲2"},
        {2, true, "ADCB", "LB ▲1", "SL ▼2"},
        {0, true, "CBAD", "LB ▼1", "SL ▼2"},
        {2, false, "CABD", "LB", "SL"},  // a plain click clears the others; SL's marker goes on to none
        {1, false, "ABCD", "LB", "SL"},
    };
    for (const auto& s : steps) {
        click(s.column, s.ctrl);
        SCOPED_TRACE(s.rows);
        EXPECT_EQ(shown(), QString::fromLatin1(s.rows));
        EXPECT_EQ(title(0), QString::fromUtf8(s.titleLB));
        EXPECT_EQ(title(2), QString::fromUtf8(s.titleSL));
    }
    EXPECT_EQ(grid_->footerText(0, 2), "22.5");
}

// What is typed under a title filters the rows at once; the conditions of several columns all
// hold; the footers add up only the rows shown; clearing the text shows every row again.
TEST_F(DBGridSortFilterTest, FilterRowNarrowsTheRowsAsTheUserTypes) {
    grid_->show();
    ASSERT_NE(grid_->filterRow(), nullptr);
    QLineEdit* lb = grid_->filterRow()->editor(0);
    QLineEdit* sl = grid_->filterRow()->editor(2);
    ASSERT_TRUE(lb && sl);
    EXPECT_EQ(lb->objectName(), "Filter_LB");
    // The row sits under the titles, over the first data row, aligned with the columns.
    const QRect header = grid_->horizontalHeader()->geometry();
    EXPECT_GE(grid_->filterRow()->geometry().top(), header.bottom());
    EXPECT_LE(grid_->filterRow()->geometry().bottom(), grid_->viewport()->geometry().top());
    EXPECT_NEAR(sl->geometry().left(), grid_->horizontalHeader()->sectionViewportPosition(2), 2);

    QTest::keyClicks(lb, "x");
    EXPECT_EQ(shown(), "AD");
    QTest::keyClicks(sl, ">1");
    EXPECT_EQ(shown(), "A");
    QCoreApplication::processEvents();
    EXPECT_EQ(grid_->footerText(0, 2), "12");
    click(1);  // sorting keeps the filter
    EXPECT_EQ(shown(), "A");
    lb->clear();
    sl->clear();
    EXPECT_EQ(shown(), "ABCD");
    EXPECT_EQ(grid_->footerText(0, 2), "22.5");
    EXPECT_FALSE(ds_.filtered());
}

// A letter typed into the filter row by mistake empties the report; the edit holding it says that
// the column filters: coloured, bold and with a tool tip. Cleared, it looks like the others again.
TEST_F(DBGridSortFilterTest, AFilterTextShowsThatTheColumnFilters) {
    grid_->show();
    QLineEdit* pm = grid_->filterRow()->editor(1);
    QLineEdit* lb = grid_->filterRow()->editor(0);
    ASSERT_TRUE(pm && lb);
    const QColor plain = lb->palette().color(QPalette::Base);
    ASSERT_NE(plain, DBGridFilterRow::FilterOnColor());
    QTest::keyClicks(pm, "q");
    EXPECT_EQ(shown(), "") << "the stray letter filters every row out";
    EXPECT_EQ(pm->palette().color(QPalette::Base), DBGridFilterRow::FilterOnColor());
    EXPECT_TRUE(pm->font().bold());
    EXPECT_TRUE(pm->toolTip().contains("q"));
    EXPECT_EQ(lb->palette().color(QPalette::Base), plain) << "a column without a filter stays plain";
    pm->clear();
    EXPECT_EQ(shown().size(), 4) << "every row is back";
    EXPECT_EQ(pm->palette().color(QPalette::Base), plain);
    EXPECT_FALSE(pm->font().bold());
}

// A title dropped on the group panel groups the rows by its field: a head row per value (texts
// ignoring case, as the sort) with its count, then its rows; a double click on a head collapses
// and expands it without opening anything; a click on a data row moves the record, on a head row
// it does not; the panel's button of the field ends the grouping and the report's order returns.
TEST_F(DBGridSortFilterTest, GroupPanelGroupsCollapsesAndUngroups) {
    // The application hands a drop only to the target of a running drag: the panel's own handler
    // takes the dropped title here.
    struct Panel : DBGridGroupPanel {
        using DBGridGroupPanel::DBGridGroupPanel;
        void drop(QDropEvent* e) { dropEvent(e); }
    } panel(*grid_);
    grid_->show();
    int opened = 0;
    grid_->onDblClick = [&] { ++opened; };
    QMimeData mime;
    mime.setData(DBGridGroupPanel::mimeType(), "LB");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    panel.drop(&drop);
    EXPECT_EQ(grid_->groupFields(), QStringList{"LB"});
    EXPECT_EQ(viewRows(), QStringList({"LB: X (2)", "A", "D", "LB: Y (2)", "C", "B"}));
    EXPECT_EQ(grid_->rowSpan(0, 0), 1);
    EXPECT_EQ(grid_->columnSpan(0, 0), 4) << "the head's text runs across the row";

    grid_->setCurrentIndex(grid_->model()->index(2, 1));
    EXPECT_EQ(ds_.fieldByName("PM").asString(), "D铆钉");
    grid_->setCurrentIndex(grid_->model()->index(3, 1));
    EXPECT_EQ(ds_.fieldByName("PM").asString(), "D铆钉");

    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, grid_->visualRect(grid_->model()->index(3, 0)).center());
    EXPECT_EQ(viewRows(), QStringList({"LB: X (2)", "A", "D", "LB: Y (2)"}));
    EXPECT_EQ(opened, 0);
    grid_->toggleGroup(3);
    EXPECT_EQ(viewRows().size(), 6);

    grid_->setGroupFields({"LB", "SL"});
    EXPECT_EQ(viewRows(), QStringList({"LB: x (2)", "    SL: 0.5 (1)", "D", "    SL: 12 (1)", "A", "LB: Y (2)",
                                       "    SL: 5 (2)", "C", "B"}));
    auto* ungroup = panel.findChild<QToolButton*>("Group_LB");
    ASSERT_NE(ungroup, nullptr);
    EXPECT_EQ(ungroup->text(), "LB ×");
    ungroup->click();
    panel.findChild<QToolButton*>("Group_SL")->click();
    EXPECT_TRUE(grid_->groupFields().isEmpty());
    EXPECT_EQ(viewRows(), QStringList({"C", "A", "B", "D"}));
    EXPECT_EQ(grid_->columnSpan(0, 0), 1);
}

// The conditions of the filter row, by kind of field.
TEST(GridTitleFilter, ConditionsByKindOfField) {
    ASSERT_TRUE(qz::testing::ensureApplication());
    ClientDataSet ds;
    ds.addField("PM", FieldKind::String, 20);
    ds.addField("SL", FieldKind::Float);
    ds.addField("RQ", FieldKind::Date);
    ds.createDataSet();
    ds.append();
    ds.fieldByName("PM").setAsString(QStringLiteral("Abc螺丝"));
    ds.fieldByName("SL").setAsFloat(1234.5);
    ds.fieldByName("RQ").setAsDateTime(QDateTime(QDate(2024, 2, 10), QTime()));
    ds.post();
    ds.append();  // a row of nulls
    ds.post();
    const struct {
        const char *field, *typed;
        bool first, nulls;
    } cases[] = {
        {"PM", "螺", true, false},        {"PM", "abc", true, false},      {"PM", "=abc螺丝", true, false},
        {"PM", "=Abc", false, false},     {"PM", "<>Abc", true, true},     {"PM", ">B", false, false},
        {"PM", "", true, true},           {"SL", "1234", true, false},     {"SL", "=1234.5", true, false},
        {"SL", ">=1,234.5", true, false}, {"SL", "<1000", false, false},   {"SL", "> 1000", true, false},
        {"SL", "=abc", false, false},     {"RQ", ">2024-02-09", true, false}, {"RQ", "<=2024-02-10", true, false},
        {"RQ", "<2024-02-10", false, false}, {"RQ", "=2024-13-01", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const TitleFilterCondition condition = ParseTitleFilter(QString::fromUtf8(c.typed));
        ds.first();
        EXPECT_EQ(TitleFilterAccepts(condition, ds.fieldByName(QLatin1String(c.field))), c.first);
        ds.last();
        EXPECT_EQ(TitleFilterAccepts(condition, ds.fieldByName(QLatin1String(c.field))), c.nulls);
    }
}

}  // namespace
}  // namespace qz::client

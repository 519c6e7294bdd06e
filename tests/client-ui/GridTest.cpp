// The data grid and the grid routines of ComFun over a dataset of a server in process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridUtils.h"
#include "server/ServerFixture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using server::testing::ServerFixture;

// Every test starts from three HP rows whose BH values by ID (B, C, A) are out of alphabetical
// order, so a sort by BH visibly reorders the grid; the dataset "Tmp" reads through provider
// "pTmp" on this fixture's login connection.
class GridTest : public ServerFixture {
protected:
    // The application is asserted first because the tests build widgets; the rows are inserted
    // before any dataset opens, so each OpenSQL sees all three.
    void SetUp() override {
        ASSERT_TRUE(ensureApplication());
        ServerFixture::SetUp();
        conn_ = login();
        // BH order differs from ID order.
        exec(*conn_, "insert into HP(ID,BH,PM,JJ) values (1,'B','Yi',1234.5)");
        // The 0.125 and the negative -7 are what the display-format test rounds and formats
        // through a negative section.
        exec(*conn_, "insert into HP(ID,BH,PM,JJ) values (2,'C','Bing',0.125)");
        exec(*conn_, "insert into HP(ID,BH,PM,JJ) values (3,'A','Jia',-7)");
        ds_ = std::make_unique<ClientDataSet>("Tmp");
        ds_->setConnection(conn_.get());
        ds_->providerName = "pTmp";
    }
    // The dataset holds the raw connection pointer, so it is destroyed before the connection, and
    // both go before the server fixture stops.
    void TearDown() override {
        ds_.reset();
        conn_.reset();
        ServerFixture::TearDown();
    }

    // Ordered by ID, so the unsorted BH column reads B, C, A; on failure the SQL error text is
    // printed.
    void openGoods() { ASSERT_TRUE(OpenSQL(*ds_, "select ID, BH, PM, JJ from HP order by ID")) << lastSqlError().toStdString(); }

    // Reads the display role of each model row, so the strings are what the grid shows, display
    // formats included, not the raw field values.
    QStringList columnTexts(const DBGrid& grid, int column) {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.model()->index(r, column).data().toString();
        return out;
    }
    // The horizontal header's display text, which shows either a field's displayLabel or an added
    // column's caption.
    QString header(const DBGrid& grid, int column) {
        return grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    std::unique_ptr<wire::RemoteConnection> conn_;
    std::unique_ptr<ClientDataSet> ds_;
};

// Without added columns the grid mirrors the fields and picks up label changes at once; once
// columns are added only they show, in adding order.
TEST_F(GridTest, ColumnsFollowTheFieldsUntilTheGridHasItsOwn) {
    openGoods();
    DBGrid grid;
    grid.setDataSet(ds_.get());
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(header(grid, 1), "BH");
    ds_->fieldByName("PM").displayLabel = "品名";
    EXPECT_EQ(header(grid, 2), "品名");
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{"B", "C", "A"}));

    // The lower-case "pm" still binds to field PM; the caption replaces the header text and 120
    // becomes the section width.
    DBGridColumn& pm = grid.addColumn("pm", "名称", 120);
    grid.addColumn("JJ");
    DBGridColumn& id = grid.addColumn("ID");
    // A name with no field still makes a column: its header is the name and every cell is empty.
    grid.addColumn("NoSuchField");
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_TRUE(grid.hasOwnColumns());
    EXPECT_EQ(header(grid, 0), "名称");
    EXPECT_EQ(header(grid, 1), "JJ");
    EXPECT_EQ(header(grid, 3), "NoSuchField");
    EXPECT_EQ(pm.field(), ds_->findField("PM"));
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{"Yi", "Bing", "Jia"}));
    EXPECT_EQ(columnTexts(grid, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), 120);

    // ID was the third column added, so hiding it hides view column 2.
    id.setVisible(false);
    EXPECT_TRUE(grid.isColumnHidden(2));
    id.setVisible(true);
    EXPECT_FALSE(grid.isColumnHidden(2));

    // Clearing the added columns goes back to one column per field, ID first.
    grid.clearColumns();
    EXPECT_FALSE(grid.hasOwnColumns());
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(header(grid, 0), "ID");
}

// "#,0.00" rounds 0.125 to 0.13 and shows -7 as -7.00; "0.#;(0.#)" has a negative section, so -7
// shows as (7) with no minus sign and 0.125 as 0.1.
TEST_F(GridTest, ColumnDisplayFormat) {
    openGoods();
    DBGrid grid;
    grid.setDataSet(ds_.get());
    DBGridColumn& jj = grid.addColumn("JJ");
    jj.setDisplayFormat("#,0.00");
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{"1,234.50", "0.13", "-7.00"}));
    jj.setDisplayFormat("0.#;(0.#)");
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{"1234.5", "0.1", "(7)"}));
}

// Names match case-insensitively, and the first column for a field wins ("pm" finds column 1, not
// the duplicate at 2); JJ is a field without a column, and empty or blank names find nothing.
TEST_F(GridTest, FindGridColumn) {
    openGoods();
    DBGrid grid;
    grid.setDataSet(ds_.get());
    grid.addColumn("BH");
    grid.addColumn("PM");
    grid.addColumn("pm", "again");
    struct Case {
        QString name;
        int column;
    } cases[] = {{"PM", 1}, {"pm", 1}, {"bh", 0}, {"JJ", -1}, {"", -1}, {"  ", -1}};
    for (const auto& c : cases) {
        DBGridColumn* found = FindGridColumn(grid, c.name);
        EXPECT_EQ(found ? found->index() : -1, c.column) << c.name.toStdString();
    }
}

// With SortGridByColumn as the title handler, clicks alternate: ascending by indexFieldNames, then
// descending through an index named "i" plus the field, then ascending again; the header's sort
// indicator follows each column's marker.
TEST_F(GridTest, TitleClicksAlternateTheOrder) {
    openGoods();
    DBGrid grid;
    grid.setDataSet(ds_.get());
    grid.onTitleClick = SortGridByColumn;
    grid.resize(600, 300);
    grid.show();
    QHeaderView* h = grid.horizontalHeader();
    // Clicks the middle of the section in viewport coordinates; the grid is sized and shown first
    // so the sections have geometry.
    auto click = [&](int column) {
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    };

    click(1);
    EXPECT_EQ(ds_->indexFieldNames(), "BH");
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(grid.column(1).sortMarker(), SortMarker::Up);
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);

    click(1);
    EXPECT_EQ(ds_->indexFieldNames(), "");
    EXPECT_EQ(ds_->indexName(), "iBH");
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(grid.column(1).sortMarker(), SortMarker::Down);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);

    click(1);  // the index "iBH" exists already
    EXPECT_EQ(ds_->indexFieldNames(), "BH");
    EXPECT_EQ(ds_->indexName(), "");
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{"A", "B", "C"}));

    // PM descending gives Yi, Jia, Bing, and column 1 loses its Up marker.
    click(2);  // sorted by field names (any): the new column goes descending, the old marker goes
    EXPECT_EQ(ds_->indexName(), "iPM");
    EXPECT_EQ(columnTexts(grid, 2), (QStringList{"Yi", "Jia", "Bing"}));
    EXPECT_EQ(grid.column(1).sortMarker(), SortMarker::None);
    EXPECT_EQ(grid.column(2).sortMarker(), SortMarker::Down);
    EXPECT_EQ(h->sortIndicatorSection(), 2);
    click(1);
    EXPECT_EQ(ds_->indexFieldNames(), "BH");
    EXPECT_EQ(grid.column(1).sortMarker(), SortMarker::Up);
}

// With no onTitleClick handler, a title click neither sets a sort indicator (-1 means none) nor
// reorders the dataset.
TEST_F(GridTest, TitleClickWithoutHandlerKeepsTheMarkers) {
    openGoods();
    DBGrid grid;
    grid.setDataSet(ds_.get());
    grid.show();
    QHeaderView* h = grid.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
    EXPECT_EQ(h->sortIndicatorSection(), -1);
    EXPECT_EQ(ds_->indexFieldNames(), "");
}

// recNo counts from 1 and grid rows from 0: setRecNo(3) selects row 2, and selectRow(1) moves to
// record 2, whose BH is "C".
TEST_F(GridTest, SelectedRowFollowsTheDataSet) {
    openGoods();
    DBGrid grid;
    grid.setDataSet(ds_.get());
    grid.show();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    ds_->setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));
    grid.selectRow(1);
    EXPECT_EQ(ds_->recNo(), 2);
    EXPECT_EQ(ds_->fieldByName("BH").asString(), "C");
    ds_->last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

// Nine rows arrive two per packet: the first shows 2 rows, one fetchMore makes 4 (row 3 is ID 4),
// and the loop ends at 9 with the last packet holding one row.
TEST_F(GridTest, PacketsAreFetchedAsTheGridNeedsThem) {
    for (int id = 4; id <= 9; ++id) exec(*conn_, "insert into HP(ID,BH,PM) values (" + std::to_string(id) + ",'X','Y')");
    ds_->packetRecords = 2;
    ASSERT_TRUE(OpenSQL(*ds_, "select ID, BH from HP order by ID"));
    DBGrid grid;
    grid.setDataSet(ds_.get());
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->rowCount(), 2);
    ASSERT_TRUE(m->canFetchMore({}));
    m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(3, 0).data().toString(), "4");
    while (m->canFetchMore({})) m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 9);
    EXPECT_EQ(m->index(8, 0).data().toString(), "9");
    EXPECT_TRUE(ds_->allFetched());
}

// On a closed dataset fields are added in call order and labelled with their own names; a Lookup
// request becomes a Calculated String field of size 20.
TEST_F(GridTest, AddDataSetField) {
    ClientDataSet ds("X");
    ds.setConnection(conn_.get());
    ds.providerName = "pTmp";
    ds.commandText = "select ID, PM from HP";
    AddDataSetField("ID", ds, FieldClass::Data, FieldKind::Integer);
    AddDataSetField("PM", ds, FieldClass::Data, FieldKind::String);
    AddDataSetField("cJE", ds, FieldClass::Calculated, FieldKind::Float);
    AddDataSetField("aMC", ds, FieldClass::Lookup, FieldKind::Integer);
    ASSERT_EQ(ds.fieldCount(), 4);
    Field& cje = ds.fieldByName("cJE");
    EXPECT_EQ(cje.fieldClass(), FieldClass::Calculated);
    EXPECT_EQ(cje.kind(), FieldKind::Float);
    EXPECT_EQ(cje.displayLabel, "cJE");
    EXPECT_EQ(cje.index(), 2);
    Field& amc = ds.fieldByName("aMC");  // a lookup becomes a calculated text
    EXPECT_EQ(amc.fieldClass(), FieldClass::Calculated);
    EXPECT_EQ(amc.kind(), FieldKind::String);
    EXPECT_EQ(amc.size(), 20);
    EXPECT_EQ(amc.index(), 3);

    ds.open();
    ASSERT_TRUE(ds.active());
    // "pm" matches the existing PM regardless of case, so nothing is added and the dataset stays
    // open; a new field closes it.
    AddDataSetField("pm", ds, FieldClass::Data, FieldKind::String);  // present: the dataset stays open
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.fieldCount(), 4);
    AddDataSetField("cNew", ds, FieldClass::Calculated, FieldKind::Float);
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.fieldCount(), 5);
}

TEST_F(GridTest, MoneyFieldFormats) {
    ASSERT_TRUE(OpenSQL(*ds_, "select DJ, JE, SL, CBDJ, DJBH, HPID, NSL from Inv_ItemList")) << lastSqlError().toStdString();
    ds_->fieldByName("SL").displayFormat = "#,0.###";
    // Only DJ, JE and CBDJ get the currency display and "0.00" edit formats; DJBH contains "DJ"
    // yet is untouched, so names are not matched by substring, and SL keeps the format set
    // beforehand.
    SetMoneyFieldFormats(*ds_);
    struct Case {
        const char* field;
        QString display, edit;
    } cases[] = {
        {"DJ", "￥,0.00", "0.00"}, {"JE", "￥,0.00", "0.00"}, {"CBDJ", "￥,0.00", "0.00"},
        {"SL", "#,0.###", ""},     {"DJBH", "", ""},         {"HPID", "", ""}, {"NSL", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ds_->fieldByName(c.field).displayFormat, c.display) << c.field;
        EXPECT_EQ(ds_->fieldByName(c.field).editFormat, c.edit) << c.field;
    }
}

}  // namespace
}  // namespace qz::client

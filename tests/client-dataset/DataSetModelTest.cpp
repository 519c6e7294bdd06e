// The item model over a dataset and the data-aware control bindings, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include "client/dataset/DataBinding.h"
#include "client/dataset/DataSetModel.h"
#include "server/ServerFixture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;

// Sends one KeyPress per character, with key code 0 and the character as the event text, so the
// widget inserts it as typed text; no KeyRelease follows.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// A single Return KeyPress; the line edit test relies on it to write the pending text back to the
// field.
void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

class DataSetModelTest : public ::testing::Test {
protected:
    // Runs once before any test of the suite, because the widgets and models below need an
    // application object.
    static void SetUpTestSuite() { ensureApplication(); }

    // Each field must be added before createDataSet, and the order sets column order, since column
    // i is field i with all fields shown. Four records get ID i, SL 1000.5*i and a computed
    // cDouble of twice SL. For example, the third record has SL 3001.5 and cDouble 6003.
    void SetUp() override {
        ds.addField("ID", FieldKind::Integer);
        ds.addField("MC", FieldKind::String, 20).displayLabel = "名称";
        auto& sl = ds.addField("SL", FieldKind::Float);
        sl.displayFormat = "#,0.00";
        sl.editFormat = "0.00";
        ds.addField("HIDDEN", FieldKind::String, 10).visible = false;
        ds.addField("ZT", FieldKind::Boolean).displayValues = "是;否";
        ds.addField("cDouble", FieldKind::Float, 0, FieldClass::Calculated);
        ds.events.onCalcFields = [](ClientDataSet& d) {
            d.fieldByName("cDouble").setAsFloat(d.fieldByName("SL").asFloat() * 2);
        };
        ds.createDataSet();
        for (int i = 1; i <= 4; ++i) {
            ds.append();
            ds.fieldByName("ID").setAsInteger(i);
            ds.fieldByName("MC").setAsString(QString("item%1").arg(i));
            ds.fieldByName("SL").setAsFloat(1000.5 * i);
            // i % 2 is 1 for records 1 and 3, so ZT is true on odd records; the second record
            // (model row 1) therefore shows "否".
            ds.fieldByName("ZT").setAsBoolean(i % 2);
            ds.post();
        }
        // Every test starts with the cursor on record 1.
        ds.first();
    }

    ClientDataSet ds{"cdsModel"};
};

TEST_F(DataSetModelTest, ColumnsHeadersAndTexts) {
    DataSetModel all(&ds);
    EXPECT_EQ(all.columnCount(), ds.fieldCount()) << "column i is field i";
    DataSetModel visible(&ds, nullptr, DataSetModel::Columns::VisibleFields);
    EXPECT_EQ(visible.columnCount(), ds.fieldCount() - 1);
    EXPECT_EQ(visible.columnOf("HIDDEN"), -1);
    // "mc" in lower case still finds MC, so the test expects columnOf to ignore case.
    const int mc = visible.columnOf("mc"), sl = visible.columnOf("SL"), zt = visible.columnOf("ZT"),
              calc = visible.columnOf("cDouble");
    // The header is the displayLabel when one is set, else the field name, as the SL column shows.
    EXPECT_EQ(visible.headerData(mc, Qt::Horizontal).toString(), "名称");
    EXPECT_EQ(visible.headerData(sl, Qt::Horizontal).toString(), "SL");
    EXPECT_EQ(visible.rowCount(), 4);
    // Row 1 is record 2 with SL 2001. Its display text uses "#,0.00" and so has grouping, while
    // EditRole uses the edit format "0.00" and has none.
    EXPECT_EQ(visible.data(visible.index(1, sl)).toString(), "2,001.00");
    EXPECT_EQ(visible.data(visible.index(1, sl), Qt::EditRole).toString(), "2001.00");
    EXPECT_EQ(visible.data(visible.index(1, zt)).toString(), "否");
    // ValueRole gives the raw value rather than text: row 2 is record 3, so the result is 3001.5 *
    // 2 = 6003.
    EXPECT_EQ(visible.data(visible.index(2, calc), DataSetModel::ValueRole).toDouble(), 6003);
    EXPECT_TRUE(visible.flags(visible.index(0, mc)) & Qt::ItemIsEditable);
    // A calculated field is never editable. Read-only is checked each time flags is called, so
    // setting it on MC afterwards takes effect at once.
    EXPECT_FALSE(visible.flags(visible.index(0, calc)) & Qt::ItemIsEditable);
    ds.fieldByName("MC").readOnly = true;
    EXPECT_FALSE(visible.flags(visible.index(0, mc)) & Qt::ItemIsEditable);
}

TEST_F(DataSetModelTest, RowsFollowTheDataSet) {
    DataSetModel model(&ds);
    std::vector<int> inserted, removed;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int) { inserted.push_back(first); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int) { removed.push_back(first); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // recNo counts from 1 and rows from 0, so recNo 2 is row 1. The insert puts the new row at
    // that position, and cancel removes it again.
    ds.setRecNo(2);
    ds.insert();
    EXPECT_EQ(inserted, std::vector<int>{1});
    EXPECT_EQ(model.rowCount(), 5);
    ds.cancel();
    EXPECT_EQ(removed, std::vector<int>{1});
    EXPECT_EQ(model.rowCount(), 4);
    // Deleting the current record removes one more row, leaving 3.
    ds.deleteRecord();
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(model.rowCount(), 3);
    // A filter change is reported as a model reset, not row by row; afterwards rowCount matches
    // the dataset's visible rows.
    ds.setFilter("ID > 2");
    ds.setFiltered(true);
    EXPECT_GE(resets, 1);
    EXPECT_EQ(model.rowCount(), ds.visibleRowCount());

    // An edit through the model moves the dataset and leaves it editing that row.
    const int mc = model.columnOf("MC");
    // Row 1 is the second record of the filtered view. setData moves the cursor there, so recNo
    // becomes 2, and it leaves the dataset in Edit.
    ASSERT_TRUE(model.setData(model.index(1, mc), "typed"));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(model.data(model.index(1, mc)).toString(), "typed");
    // "abc" cannot become the integer ID, so setData returns false and the reason is kept in
    // lastError.
    EXPECT_FALSE(model.setData(model.index(1, model.columnOf("ID")), "abc"));
    EXPECT_FALSE(model.lastError().isEmpty());
}

// disableControls nests like a counter: two calls need two enableControls. Only the last enable
// notifies, and it does so with one reset rather than three inserts.
TEST_F(DataSetModelTest, DisabledControlsHearNothingUntilEnabled) {
    DataSetModel model(&ds);
    int inserted = 0, resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    ds.disableControls();
    ds.disableControls();
    for (int i = 0; i < 3; ++i) {
        ds.append();
        ds.fieldByName("ID").setAsInteger(10 + i);
        ds.post();
    }
    ds.enableControls();
    EXPECT_EQ(inserted + resets, 0) << "still disabled once";
    // While still disabled, the model keeps its old row count of 4 until the reset arrives.
    EXPECT_EQ(model.rowCount(), 4);
    ds.enableControls();
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 7);
}

TEST_F(DataSetModelTest, TheViewsCurrentRowAndTheCursorMoveTogether) {
    DataSetModel model(&ds, nullptr, DataSetModel::Columns::VisibleFields);
    QTableView view;
    view.setModel(&model);
    // bindSelection links the view's current index and the dataset cursor both ways. Cursor recNo
    // 3 puts the view on row 2, and selecting row 0 puts the cursor on recNo 1.
    model.bindSelection(view.selectionModel());
    ds.setRecNo(3);
    EXPECT_EQ(view.currentIndex().row(), 2);
    view.setCurrentIndex(model.index(0, 1));
    EXPECT_EQ(ds.recNo(), 1);

    // A move the dataset refuses puts the view back.
    ds.edit();
    ds.fieldByName("MC").setAsString("pending");
    ds.events.beforePost = [](ClientDataSet&) { throw Abort(); };
    view.setCurrentIndex(model.index(3, 1));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(DataSetModelTest, ALineEditShowsFollowsAndWritesBack) {
    QLineEdit edit;
    auto* binding = new DataBinding(&edit, &ds, "SL");
    EXPECT_EQ(DataBinding::of(&edit), binding);
    // The control shows SL's display text for the current record and follows the cursor when it
    // moves.
    EXPECT_EQ(edit.text(), "1,000.50");
    ds.next();
    EXPECT_EQ(edit.text(), "2,001.00");

    // The expected value 2001.007 is the record's 2001.00 with the typed 7 after it. The text
    // stays pending until Enter writes it.
    type(&edit, "7");
    EXPECT_EQ(ds.state(), DataSetState::Edit) << "typing starts the edit";
    EXPECT_TRUE(binding->pending());
    pressEnter(&edit);
    EXPECT_FALSE(binding->pending());
    EXPECT_DOUBLE_EQ(ds.fieldByName("SL").asFloat(), 2001.007);

    // Text typed but not yet written goes in when the dataset posts.
    edit.clear();
    type(&edit, "12.5");
    ds.post();
    EXPECT_DOUBLE_EQ(ds.fieldByName("SL").asFloat(), 12.5);
    EXPECT_EQ(edit.text(), "12.50");

    // A text the field refuses stays in the control and keeps the edit open.
    int errors = 0;
    QObject::connect(binding, &DataBinding::errorOccurred, [&] { ++errors; });
    edit.clear();
    type(&edit, "x");
    pressEnter(&edit);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(edit.text(), "x");
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.cancel();
    EXPECT_EQ(edit.text(), "12.50");

    // Closing the dataset empties the control and makes it read-only.
    ds.close();
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(edit.isReadOnly());
}

TEST_F(DataSetModelTest, CheckBoxAndComboBox) {
    QCheckBox check;
    // Record 1 has ZT true, so the box starts checked. A click writes the new state and opens
    // Edit.
    new DataBinding(&check, &ds, "ZT");
    EXPECT_TRUE(check.isChecked());
    ds.next();
    EXPECT_FALSE(check.isChecked());
    check.click();
    EXPECT_TRUE(ds.fieldByName("ZT").asBoolean());
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.post();

    QComboBox combo;
    combo.addItems({"item1", "item2", "other"});
    new DataBinding(&combo, &ds, "MC");
    // The cursor is still on record 2 after the post, so the combo shows its MC, "item2".
    EXPECT_EQ(combo.currentText(), "item2");
    ds.first();
    EXPECT_EQ(combo.currentText(), "item1");
    combo.setCurrentIndex(2);
    // QComboBox emits activated only on user interaction, so setCurrentIndex alone would not fire
    // it; emitting it by hand stands in for the user's choice, which the binding writes to MC.
    emit combo.activated(2);
    EXPECT_EQ(ds.fieldByName("MC").asString(), "other");
}

class DataSetModelServerTest : public server::testing::ServerFixture {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
};

// With packetRecords 10, the open brings 10 of the 25 rows. Each fetchMore adds one packet as a
// single rowsInserted, so the count goes 10, 20, then 25.
TEST_F(DataSetModelServerTest, TheModelFetchesPacketsAsTheViewAsks) {
    auto conn = login();
    exec(*conn, "create table P (ID integer primary key, MC varchar(10))");
    for (int i = 1; i <= 25; ++i) exec(*conn, "insert into P (ID, MC) values (" + std::to_string(i) + ", 'r')");
    ClientDataSet ds("cdsP");
    ds.setConnection(conn.get());
    ds.providerName = "pTmp";
    ds.commandText = "select * from P order by ID";
    ds.packetRecords = 10;
    ds.open();
    DataSetModel model(&ds);
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    EXPECT_EQ(model.rowCount(), 10);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(inserted, 1);
    while (model.canFetchMore({})) model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 25);
    // Column 0 is ID, so the last row shows "25".
    EXPECT_EQ(model.data(model.index(24, 0)).toString(), "25");
}

}  // namespace
}  // namespace qz::client

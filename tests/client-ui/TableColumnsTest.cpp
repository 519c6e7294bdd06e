// Column settings of document grids: positions checked and renumbered into a permutation, the
// layout saved to TableColumns on a server in process and read back (its name quoted), cancel
// and restore, the grid laid out by the rows, and the window's buttons.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "client-core/DmServerFixture.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/TableColumsEdit.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::MessageCapture;
using qz::testing::MessageRequestCapture;

// The positions of the rows, in row order.
std::vector<int> positions(ClientDataSet& ds) {
    std::vector<int> out;
    // Reads the XH column index once, then takes each visible row's value by index, so the list
    // follows row order rather than sorted position.
    const int xh = ds.fieldByName("XH").index();
    for (int row = 0; row < ds.visibleRowCount(); ++row) out.push_back(int(ds.valueAt(row, xh).asInteger()));
    return out;
}

// setRecNo is 1-based, so xh[0] goes to record 1, and each row is edited and posted on its own.
// Rows beyond the list's length keep their value.
void setPositions(ClientDataSet& ds, const std::vector<int>& xh) {
    for (std::size_t i = 0; i < xh.size(); ++i) {
        ds.setRecNo(int(i) + 1);
        ds.edit();
        ds.fieldByName("XH").setAsInteger(xh[i]);
        ds.post();
    }
}

// Accepted positions are renumbered by sorting the rows on their typed position, with ties kept in
// row order, and numbering them 1 to n. For example, {1,4,4,2} sorts to rows 0,3,1,2, giving row
// 0=1, row 3=2, row 1=3 and row 2=4, which is {1,3,4,2} in row order.
TEST(TableColumnsPositions, OutOfRangeIsRefusedAndTheRestBecomesAPermutation) {
    struct Case {
        const char* what;
        std::vector<int> typed;
        const char* refusal;  // null: accepted
        std::vector<int> renumbered;
    };
    // Trace "a duplicate moved in front", {2,2,1,4}: the order becomes row 2, row 0, row 1, row 3,
    // so the positions read back are {2,3,1,4}. The refusal for "above n" names the row count, 4.
    const std::vector<Case> cases = {
        {"already 1 to n", {1, 2, 3, 4}, nullptr, {1, 2, 3, 4}},
        {"moved to the front", {2, 3, 4, 1}, nullptr, {2, 3, 4, 1}},
        {"two rows with the same place keep their order", {1, 1, 2, 3}, nullptr, {1, 2, 3, 4}},
        {"a duplicate moved in front", {2, 2, 1, 4}, nullptr, {2, 3, 1, 4}},
        {"all the same", {3, 3, 3, 3}, nullptr, {1, 2, 3, 4}},
        {"gaps close up", {1, 4, 4, 2}, nullptr, {1, 3, 4, 2}},
        {"below 1", {1, 0, 2, 3}, "序号不能小于1", {}},
        {"above n", {1, 2, 5, 3}, "序号不能大于4", {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh dataset holding only XH and FieldName, so no row is left over
        // from the previous case.
        ClientDataSet ds(QStringLiteral("TableColumns"));
        ds.addField("XH", FieldKind::Integer);
        ds.addField("FieldName", FieldKind::String, 50);
        ds.createDataSet();
        for (int i = 0; i < int(c.typed.size()); ++i) {
            ds.append();
            ds.fieldByName("FieldName").setAsString(QStringLiteral("F%1").arg(i));
            ds.post();
        }
        setPositions(ds, c.typed);
        // No default columns are given, so the model checks only the rows appended here.
        TableColumnsModel model(ds, QStringLiteral("mnuTest"), {});
        const auto error = model.positionError();
        // An accepted case expects no error, which value_or turns into an empty string so both
        // outcomes compare as QStrings.
        EXPECT_EQ(error.value_or(QString()), c.refusal ? QString::fromUtf8(c.refusal) : QString()) << c.what;
        // renumber runs only on accepted input, because refused cases list no expected positions.
        if (error) continue;
        model.renumber();
        EXPECT_EQ(positions(ds), c.renumbered) << c.what;
    }
}

// Runs against the in-process server fixture, with a three-column grid whose columns become the
// default rows.
class TableColumnsServerTest : public client::testing::DmServer {
protected:
    void SetUp() override {
        // The application must exist before the fixture and the DBGrid widget are created; a
        // failed assertion here stops SetUp before either is made.
        ASSERT_TRUE(ensureApplication());
        DmServer::SetUp();
        gridOwner_ = std::make_unique<DBGrid>();
        grid_ = gridOwner_.get();
        grid_->addColumn("BH", QStringLiteral("编号"), 80);
        grid_->addColumn("PM", QStringLiteral("品名"), 120);
        grid_->addColumn("SL", QStringLiteral("数量"), 60);
    }

    void TearDown() override {
        // The grid widget is destroyed before the server fixture tears down.
        gridOwner_.reset();
        DmServer::TearDown();
    }

    // A separate dataset reads through the pTableColumns provider on the fixture's connection. It
    // therefore sees what the server stored, not the rows still buffered in tc.
    std::vector<TableColumnSetting> readBack(const QString& layout) {
        ClientDataSet reader(QStringLiteral("reader"));
        reader.setConnection(&data_->cn);
        reader.providerName = QStringLiteral("pTableColumns");
        return ReadTableColumns(reader, layout);
    }

    std::unique_ptr<DBGrid> gridOwner_;  // made once the application exists
    DBGrid* grid_ = nullptr;
};

TEST_F(TableColumnsServerTest, DefaultRowsAreSavedRenumberedAndReadBack) {
    ClientDataSet& tc = ds("TableColumns");
    const QString layout = QStringLiteral("mnuCgsh");
    // DefaultTableColumns builds one row per grid column, in grid order, using that column's
    // caption and width.
    TableColumnsModel model(tc, layout, DefaultTableColumns(*grid_));
    model.open();
    ASSERT_EQ(tc.recordCount(), 3) << "one default row per grid column";
    EXPECT_EQ(positions(tc), (std::vector<int>{1, 2, 3}));
    tc.first();
    EXPECT_EQ(tc.fieldByName("FieldCaption").asString(), QStringLiteral("编号"));
    EXPECT_EQ(tc.fieldByName("Width").asInteger(), 80);
    EXPECT_TRUE(tc.fieldByName("IsShow").asBoolean() && tc.fieldByName("PrintIsShow").asBoolean());

    // Quantity to the front beside the code, the name hidden on screen and retitled.
    setPositions(tc, {1, 2, 1});
    // Record 2 is PM, the grid's second column.
    tc.setRecNo(2);
    tc.edit();
    tc.fieldByName("IsShow").setAsBoolean(false);
    tc.fieldByName("FieldCaption").setAsString(QStringLiteral("货品名称"));
    tc.post();
    // Records each message's text, caption and icon instead of showing it.
    MessageRequestCapture messages;
    ASSERT_TRUE(model.save());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("格式设置成功，请关闭单据重新打开！"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("格式设置成功"));

    // Positions {1,2,1} are BH=1, PM=2, SL=1. A stable sort gives BH, SL, PM, so SL moves in front
    // of PM and the stored positions are 1, 2 and 3.
    const auto rows = readBack(layout);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].fieldName, QStringLiteral("BH"));
    EXPECT_EQ(rows[1].fieldName, QStringLiteral("SL"));
    EXPECT_EQ(rows[2].fieldName, QStringLiteral("PM"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[std::size_t(i)].xh, i + 1) << "positions are 1 to n";
    EXPECT_EQ(rows[2].caption, QStringLiteral("货品名称"));
    EXPECT_FALSE(rows[2].isShow);
    EXPECT_TRUE(rows[2].printIsShow);

    // The document grid laid out by the rows; for print the name shows again.
    EXPECT_EQ(ApplyTableColumns(*grid_, rows), 2);
    ASSERT_EQ(grid_->columnCount(), 3);
    EXPECT_EQ(grid_->column(1).fieldName(), QStringLiteral("SL"));
    EXPECT_EQ(grid_->column(2).caption(), QStringLiteral("货品名称"));
    EXPECT_FALSE(grid_->column(2).visible());
    EXPECT_EQ(ApplyTableColumns(*grid_, rows, true), 3);
    EXPECT_TRUE(grid_->column(2).visible());

    // Opening again shows the saved rows, not defaults.
    model.open();
    EXPECT_EQ(tc.recordCount(), 3);
    // A change count of zero shows that the saved rows were loaded as they are, with no default
    // rows appended as pending changes.
    EXPECT_EQ(tc.changeCount(), 0);
}

TEST_F(TableColumnsServerTest, APositionOutOfRangeSavesNothingAndCancelDropsDefaults) {
    ClientDataSet& tc = ds("TableColumns");
    TableColumnsModel model(tc, QStringLiteral("mnuXskd"), DefaultTableColumns(*grid_));
    model.open();
    // A position of 4 exceeds the 3 rows, so save refuses with an error caption and icon and
    // writes nothing.
    setPositions(tc, {1, 4, 2});
    MessageRequestCapture messages;
    EXPECT_FALSE(model.save());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("序号不能大于3"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("格式设置失败"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    // cancel drops the unsaved default rows, and the server holds no rows for this layout.
    model.cancel();
    EXPECT_EQ(tc.recordCount(), 0);
    EXPECT_TRUE(readBack(QStringLiteral("mnuXskd")).empty());
}

TEST_F(TableColumnsServerTest, LayoutNamesAreQuotedAndRestoreDeletesOnlyTheirOwnRows) {
    ClientDataSet& tc = ds("TableColumns");
    // Answers each question with messages.answer and records the texts shown.
    MessageCapture messages;
    // The name contains quotes. If it were spliced unquoted into a where clause, it would match
    // every layout, and readBack would return 6 rows here instead of 3.
    const QString odd = QStringLiteral("mnu' or ''='");
    for (const QString& layout : {QStringLiteral("mnuCgsh"), odd}) {
        TableColumnsModel model(tc, layout, DefaultTableColumns(*grid_));
        model.open();
        ASSERT_TRUE(model.save());
    }
    EXPECT_EQ(readBack(odd).size(), 3u) << "the quote in the name finds that layout only";

    TableColumnsModel restoring(tc, odd, {});
    messages.answer = MsgAnswer::No;
    // Answering No makes restore return false and leaves the stored rows in place.
    EXPECT_FALSE(restoring.restore());
    EXPECT_EQ(readBack(odd).size(), 3u);
    messages.answer = MsgAnswer::Yes;
    messages.shown.clear();
    // After Yes, both the question and the confirmation are recorded, in that order.
    ASSERT_TRUE(restoring.restore());
    EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("确定要恢复到默认的格式吗？"),
                                           QStringLiteral("已恢复到默认格式，请关闭单据重新打开！")}));
    EXPECT_TRUE(readBack(odd).empty());
    EXPECT_EQ(readBack(QStringLiteral("mnuCgsh")).size(), 3u) << "another layout keeps its rows";
}

TEST_F(TableColumnsServerTest, TheWindowSavesByItsButtonAndOnlySysOpensIt) {
    ClientDataSet& tc = ds("TableColumns");
    MessageCapture messages;
    // The fixture's user is refused with a message, and the window is not opened.
    EXPECT_FALSE(ShowTableColumnsEdit(QStringLiteral("mnuLl"), grid_, tc));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("只有SYS用户才有权限设置格式！")});

    // Building the form directly skips the permission check that ShowTableColumnsEdit performs.
    TfrmTableColumnsEdit form(tc);
    form.FLayoutName = QStringLiteral("mnuLl");
    form.FGrid = grid_;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("格式"));
    DBGrid* grid = form.GridPX();
    // Five columns, headed 序号 first and 打印 last, with one row per grid column.
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->column(0).caption(), QStringLiteral("序号"));
    EXPECT_EQ(grid->column(4).caption(), QStringLiteral("打印"));
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Saves a screenshot only when QZ_RENDER_DIR is set, so normal runs write no file.
    if (const QByteArray dir = qgetenv("QZ_RENDER_DIR"); !dir.isEmpty())
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/TableColumsEdit.png"));
    // A click on the 打印 check box of the first row turns it off.
    const QModelIndex printed = grid->model()->index(0, 4);
    // The cell is scrolled into view first, so that its visual rect lies inside the viewport when
    // it is clicked.
    grid->scrollTo(printed);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(printed).center());
    tc.first();
    EXPECT_FALSE(tc.fieldByName("PrintIsShow").asBoolean());
    // The OK button both accepts the dialog and saves. The server row for BH then reads back with
    // printing off.
    QTest::mouseClick(form.findChild<QPushButton*>("btnOk_New"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const auto rows = readBack(QStringLiteral("mnuLl"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].printIsShow);
}

}  // namespace
}  // namespace qz::client

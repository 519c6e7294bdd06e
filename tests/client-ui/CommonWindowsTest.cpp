// The helpers of Common that work on windows: attribute columns placed behind the goods name or
// size (规格) column, the editor styling, the default period on date pickers, the parameter of a
// modal form, and the router of the payroll code windows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "client/core/Common.h"
#include "client/core/DatePresets.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;

// Builds the attribute list from field and caption pairs, keeping their order; {"SX1", "颜色"}
// becomes the key "HP_SX1" with THPSXObj{"SX1", "颜色"}. Captions are read as UTF-8 so the Chinese
// titles survive.
AttributeList attributes(std::initializer_list<std::pair<const char*, const char*>> list) {
    AttributeList out;
    for (const auto& [field, caption] : list) {
        const QString f = QString::fromLatin1(field);
        out.push_back({"HP_" + f, THPSXObj{f, QString::fromUtf8(caption)}});
    }
    return out;
}

// Lists the field names of every column in column order, hidden columns included, so a hidden
// anchor still shows where the inserts landed.
QStringList columnFields(const DBGrid& grid) {
    QStringList names;
    for (int i = 0; i < grid.columnCount(); ++i) names << grid.column(i).fieldName();
    return names;
}

class CommonWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureApplication());
        // The attribute fields SX1, SX2 and SX5 are declared here so the inserted columns have
        // fields to bind to; createDataSet must follow all addField calls.
        for (const char* f : {"BH", "PM", "GG", "MC", "DW", "SX1", "SX2", "SX5"}) ds_.addField(f, FieldKind::String, 10);
        ds_.createDataSet();
    }
    ClientDataSet ds_{"HP"};
};

TEST_F(CommonWindowsTest, AttributeColumnsGoBehindTheLastNameOrSizeColumn) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.addColumn("BH");
    grid.addColumn("GG");
    grid.addColumn("DW");
    // GG is the only name or size column, so all three attributes go right behind it, in the
    // list's order, and DW moves to the end.
    InsertAttributeColumns(grid, attributes({{"SX1", "颜色"}, {"SX5", "重量"}, {"SX2", "产地"}}));
    EXPECT_EQ(columnFields(grid), (QStringList{"BH", "GG", "SX1", "SX5", "SX2", "DW"}));
    EXPECT_EQ(grid.column(2).title(), "颜色");
    // SX1 and SX2 are expected at width 80 with no format, while SX5 is expected at width 40 with
    // "0.00".
    EXPECT_EQ(grid.column(2).width(), 80);
    EXPECT_EQ(grid.column(3).width(), 40);
    EXPECT_EQ(grid.column(3).displayFormat(), "0.00");
    EXPECT_TRUE(grid.column(2).displayFormat().isEmpty());
    EXPECT_EQ(grid.column(4).width(), 80);

    // The last visible anchor wins; a hidden one does not count.
    DBGrid two;
    two.setDataSet(&ds_);
    two.addColumn("MC");
    // The hidden GG does not count as an anchor, so MC is the last one and SX1 goes between MC and
    // GG.
    two.addColumn("GG").setVisible(false);
    two.addColumn("DW");
    InsertAttributeColumns(two, attributes({{"SX1", "颜色"}}));
    EXPECT_EQ(columnFields(two), (QStringList{"MC", "SX1", "GG", "DW"}));

    DBGrid none;
    none.setDataSet(&ds_);
    none.addColumn("BH");
    none.addColumn("DW");
    // BH and DW are neither name nor size columns, so no anchor exists and the grid is left
    // unchanged.
    InsertAttributeColumns(none, attributes({{"SX1", "颜色"}}));
    EXPECT_EQ(columnFields(none), (QStringList{"BH", "DW"}));
}

TEST_F(CommonWindowsTest, AGridOfFieldColumnsKeepsThemWhenAttributesAreInserted) {
    ClientDataSet goods("Goods");
    for (const char* f : {"BH", "PM", "GG", "DW"}) goods.addField(f, FieldKind::String, 10);
    goods.createDataSet();
    QWidget form;
    auto* grid = new DBGrid(&form);
    grid->setDataSet(&goods);
    ASSERT_EQ(columnFields(*grid), (QStringList{"BH", "PM", "GG", "DW"}));
    // This overload takes the form, not the grid, and is expected to find the grid among its
    // children; SX6 lands behind GG, the last anchor.
    InsertAttributeColumns(&form, attributes({{"SX6", "长度"}}));
    EXPECT_EQ(columnFields(*grid), (QStringList{"BH", "PM", "GG", "SX6", "DW"}));
}

TEST(SetupEditControlsTest, FramesAndHover) {
    ASSERT_TRUE(ensureApplication());
    QWidget form;
    form.setObjectName("frmCkEdit");
    auto* edit = new QLineEdit(&form);
    edit->setFrame(false);
    auto* date = new QDateEdit(&form);
    date->setFrame(false);
    auto* combo = new QComboBox(&form);
    combo->setFrame(false);
    auto* check = new QCheckBox(&form);
    // Each frame was switched off first, so a frame afterwards shows that SetupEditControls turned
    // it on.
    SetupEditControls(&form);
    EXPECT_TRUE(edit->hasFrame());
    EXPECT_TRUE(edit->styleSheet().contains("#a0a0a0")) << edit->styleSheet().toStdString();
    EXPECT_TRUE(date->hasFrame());
    EXPECT_EQ(date->displayFormat(), "yyyy-MM-dd");
    EXPECT_TRUE(combo->hasFrame());
    EXPECT_TRUE(check->testAttribute(Qt::WA_Hover));
}

TEST(DefaultPeriodPickersTest, PickersTakeThePeriodOfTheSettingsFile) {
    ASSERT_TRUE(ensureApplication());
    qz::testing::TempDir home;
    std::filesystem::create_directories(home.path() / "System");
    // The section uses CRLF line endings; ItemIndex picks the period choice that LoadDefaultPeriod
    // returns.
    std::ofstream(home.path() / "System" / "SystemSet.ini") << "[CurrentWork]\r\nItemIndex=3\r\nKJQJ=31\r\n";
    TData data(home.path());
    TData* previous = Data;
    Data = &data;
    // A fixed clock keeps the dates steady; with it, choice 3 is expected to give 29 Feb to 28 Mar
    // 2024.
    SetClock([] { return QDateTime(QDate(2024, 3, 13), QTime(10, 0)); });
    QDateEdit from, to;
    EXPECT_EQ(LoadDefaultPeriod(&from, &to), 3);
    EXPECT_EQ(from.date(), QDate(2024, 2, 29));
    EXPECT_EQ(to.date(), QDate(2024, 3, 28));

    // The stream truncates the file, so KJQJ is gone and only the unknown choice 9 remains.
    std::ofstream(home.path() / "System" / "SystemSet.ini") << "[CurrentWork]\r\nItemIndex=9\r\n";
    from.setDate(QDate(2020, 1, 1));
    EXPECT_EQ(LoadDefaultPeriod(&from, &to), 9);
    EXPECT_EQ(from.date(), QDate(2020, 1, 1)) << "an unknown choice leaves the pickers";

    std::filesystem::remove(home.path() / "System" / "SystemSet.ini");
    // With no file, the choice is 0 and both pickers are expected to take today's date from the
    // fixed clock.
    EXPECT_EQ(LoadDefaultPeriod(&from, &to), 0) << "no file: today";
    EXPECT_EQ(from.date(), QDate(2024, 3, 13));
    // The backslash path is expected to resolve under the home directory of Data.
    EXPECT_EQ(ExePath("Reports\\a.rtm"), QString::fromStdString((home.path() / "Reports/a.rtm").string()));
    // An empty function clears the fixed clock so later tests use real time again.
    SetClock({});
    Data = previous;
}

TEST(ShowModalFormParamTest, TheFormReadsItsParameterWhenShown) {
    ASSERT_TRUE(ensureApplication());
    QString seen;
    const bool accepted = ShowModalFormParam(
        [&](QWidget* parent) {
            auto* d = new QDialog(parent);
            // A zero timer fires only once the modal loop runs, so the property is read while the
            // dialog is shown; accept ends the loop and makes the call return true.
            QTimer::singleShot(0, d, [d, &seen] {
                seen = d->property("Hint").toString();
                d->accept();
            });
            return d;
        },
        "office");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(seen, "office");
}

// A payroll code window as its own part will build it: records what the router hands it.
struct Handed {
    bool called = false;
    ClientDataSet* dataSet = nullptr;
    QString caption, table, sql;
};
// A global, because the registry's factory lambdas capture nothing; each case resets it to {}
// before routing.
Handed handed;

// Implementing TSingleTableSetup is what lets the router pass set-up data to this window.
class FakePayrollForm : public QDialog, public TSingleTableSetup {
public:
    void ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                                const QString& sqlText, const QString&, const QString&) override {
        handed = {true, dataSet, caption, tableName, sqlText};
        deleteLater();  // the payroll windows free themselves
    }
};

TEST(PayrollRouterTest, CodeWindowsGetTheirDataSetTableAndSql) {
    ASSERT_TRUE(ensureApplication());
    qz::testing::TempDir home;
    TData data(home.path());
    TData* previous = Data;
    Data = &data;
    // The factory registered under this name receives "计件工序", with the table Gz_GXu.
    WindowRegistry::global().insert("TGz_GXuFrm", [] { return static_cast<QWidget*>(new FakePayrollForm); });
    handed = {};
    EXPECT_TRUE(ShowPayrollTypeForm("计件工序"));
    EXPECT_TRUE(handed.called);
    // The window gets the dataset that Data already holds for the table, the same pointer.
    EXPECT_EQ(handed.dataSet, data.findDataSet("Gz_GXu"));
    EXPECT_EQ(handed.caption, "计件工序");
    EXPECT_EQ(handed.table, "Gz_GXu");
    EXPECT_EQ(handed.sql, "select A.*,B.F_Name as GzName from Gz_GXu A,Gz_GZong B where A.F_GzID=B.ID ");
    qz::testing::flushDeletes();

    // A window nobody has registered yet opens nothing, and says so only in the log.
    WindowRegistry::global().remove("TGz_GZongFrm");
    handed = {};
    EXPECT_FALSE(ShowPayrollTypeForm("计件工种"));
    EXPECT_FALSE(handed.called);
    // A window that takes no set-up is freed again.
    WindowRegistry::global().insert("TGz_GongZFrm", [] { return static_cast<QWidget*>(new QDialog); });
    EXPECT_FALSE(ShowPayrollTypeForm("计时工种"));
    // Removes both registrations so other tests start from the registry as it was.
    WindowRegistry::global().remove("TGz_GXuFrm");
    WindowRegistry::global().remove("TGz_GongZFrm");
    Data = previous;
}

}  // namespace
}  // namespace qz::client

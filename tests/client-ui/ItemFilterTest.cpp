// The item filter "选择货品": the SQL condition its rows make (quotes, % and _ typed as values,
// the links "与" and "或", the default AND), refused links and comparisons, and the shared dialog
// that keeps its values between uses.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FilterDlg_New.h"
#include "client/ui/ItemFilterModel.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::MessageCapture;

// One typed row: its link (flag), comparison (BJGX) and value (SZ); a null link or comparison
// keeps the row's start value (与 and 包含), while the value is always written.
struct RowInput {
    const char* flag;  // null: leave as it starts
    const char* bjgx;
    const char* sz;
};

// Types the three rows (code, name, mnemonic) into the model's dataset.
void type(ItemFilterModel& model, const std::array<RowInput, 3>& rows) {
    ClientDataSet& ds = model.rows();
    for (int i = 0; i < 3; ++i) {
        // Records count from 1, so row i is record i+1; each row is posted before the next is
        // edited.
        ds.setRecNo(i + 1);
        ds.edit();
        if (rows[std::size_t(i)].flag) ds.fieldByName("flag").setAsString(QString::fromUtf8(rows[std::size_t(i)].flag));
        if (rows[std::size_t(i)].bjgx) ds.fieldByName("BJGX").setAsString(QString::fromUtf8(rows[std::size_t(i)].bjgx));
        ds.fieldByName("SZ").setAsString(QString::fromUtf8(rows[std::size_t(i)].sz));
        ds.post();
    }
}

// Rows map to H.BH, H.PM and H.ZJM in order; rows with an empty value are dropped; 包含 becomes like
// '%value%' with "\" as escape, so "50%_" becomes '%50\%\_%'; a quote is doubled; the first row's
// link is ignored, and links are joined with no grouping inside one outer pair of parentheses.
TEST(ItemFilterTest, RowsMakeAQuotedConditionOverTheGoodsTable) {
    struct Case {
        const char* what;
        std::array<RowInput, 3> rows;
        const char* expected;
        const char* shown;  // as the clerk reads it
    };
    const Case cases[] = {
        {"all values empty: OK with an empty condition", {{{nullptr, nullptr, ""}, {nullptr, nullptr, ""}, {nullptr, nullptr, ""}}}, "", ""},
        {"a name that contains", {{{nullptr, nullptr, ""}, {nullptr, nullptr, "钢"}, {nullptr, nullptr, ""}}}, "(H.PM like '%钢%' escape '\\')", "货品名称 包含 钢"},
        {"a code that equals", {{{nullptr, "=", "01"}, {nullptr, nullptr, ""}, {nullptr, nullptr, ""}}}, "(H.BH='01')", "货品编号 = 01"},
        {"a quote is doubled, never ends the text", {{{nullptr, "=", "O'Neil' or 1=1 --"}, {nullptr, nullptr, ""}, {nullptr, nullptr, ""}}},
         "(H.BH='O''Neil'' or 1=1 --')", "货品编号 = O'Neil' or 1=1 --"},
        {"a typed % and _ find themselves, not any text", {{{nullptr, nullptr, "50%_"}, {nullptr, nullptr, ""}, {nullptr, nullptr, ""}}},
         "(H.BH like '%50\\%\\_%' escape '\\')", "货品编号 包含 50%_"},
        {"the default link is and", {{{nullptr, ">=", "A"}, {nullptr, nullptr, "钢"}, {nullptr, nullptr, ""}}},
         "((H.BH>='A') and (H.PM like '%钢%' escape '\\'))", "货品编号 >= A 与 货品名称 包含 钢"},
        {"或 joins with or", {{{nullptr, "<>", "A"}, {"或", nullptr, "钢"}, {nullptr, nullptr, ""}}},
         "((H.BH<>'A') or (H.PM like '%钢%' escape '\\'))", "货品编号 <> A 或 货品名称 包含 钢"},
        {"与 joins with and, the first row's link is not used", {{{"或", "<", "9"}, {nullptr, nullptr, ""}, {"与", "<=", "gg"}}},
         "((H.BH<'9') and (H.ZJM<='gg'))", "货品编号 < 9 与 助记码 <= gg"},
        {"three clauses stay inside one pair of parentheses", {{{nullptr, ">", "1"}, {"或", "=", "钢"}, {"与", nullptr, "g"}}},
         "((H.BH>'1') or (H.PM='钢') and (H.ZJM like '%g%' escape '\\'))", "货品编号 > 1 或 货品名称 = 钢 与 助记码 包含 g"},
    };
    for (const Case& c : cases) {
        ItemFilterModel model;
        type(model, c.rows);
        QString refusal;
        QString shown;
        // An empty optional means refused, with the reason in refusal; shown gets the clerk's
        // reading of the rows.
        const auto condition = model.condition(&refusal, &shown);
        ASSERT_TRUE(condition.has_value()) << c.what << ": " << refusal.toStdString();
        EXPECT_EQ(*condition, QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.what;
    }
}

// A comparison or link outside the fixed lists gives no condition at all and a non-empty refusal,
// rather than being written into the SQL.
TEST(ItemFilterTest, ALinkOrComparisonOutsideTheListsIsRefused) {
    const std::array<RowInput, 3> badComparison = {{{nullptr, "= '' or 1=1 or H.BH=", "x"}, {nullptr, nullptr, ""}, {nullptr, nullptr, ""}}};
    const std::array<RowInput, 3> badLink = {{{nullptr, nullptr, "x"}, {"或者 1=1 or", nullptr, "y"}, {nullptr, nullptr, ""}}};
    for (const auto& rows : {badComparison, badLink}) {
        ItemFilterModel model;
        type(model, rows);
        QString refusal;
        EXPECT_FALSE(model.condition(&refusal).has_value());
        EXPECT_FALSE(refusal.isEmpty());
    }
}

// A fresh model holds exactly three records, each starting with link 与, comparison 包含 and its
// caption in MC, which cannot be edited.
TEST(ItemFilterTest, TheRowsStartAsTheirCaptionsSayAndTheNameIsReadOnly) {
    ItemFilterModel model;
    ClientDataSet& ds = model.rows();
    ASSERT_EQ(ds.recordCount(), 3);
    const char* captions[] = {"货品编号", "货品名称", "助记码"};
    for (int i = 0; i < 3; ++i) {
        ds.setRecNo(i + 1);
        EXPECT_EQ(ds.fieldByName("flag").asString(), QStringLiteral("与"));
        EXPECT_EQ(ds.fieldByName("MC").asString(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(ds.fieldByName("BJGX").asString(), QStringLiteral("包含"));
    }
    EXPECT_TRUE(ds.fieldByName("MC").readOnly);
}

// dlgFilter_New always returns the same dialog, and itemFilterRunner replaces how it is run so the
// test can drive it: Ok stores the condition in FFilterText and returns true, a second Ok keeps
// the value typed earlier, and Cancel returns false and empties FFilterText.
TEST(ItemFilterTest, TheSharedDialogKeepsItsValuesAndAnswersOk) {
    ASSERT_TRUE(ensureApplication());
    TdlgFilter_New& dialog = dlgFilter_New();
    EXPECT_EQ(&dialog, &dlgFilter_New());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择货品"));
    DBGrid* grid = dialog.dgTable();
    ASSERT_EQ(grid->objectName(), QStringLiteral("dgTable"));
    EXPECT_EQ(grid->column(0).caption(), QStringLiteral("逻辑"));
    EXPECT_EQ(grid->column(3).caption(), QStringLiteral("数值"));

    const auto previous = itemFilterRunner();
    itemFilterRunner() = [](TdlgFilter_New& d) {
        d.show();
        EXPECT_EQ(d.dgTable()->currentIndex().column(), 3) << "the value column is focused";
        // Typing into the name row's value cell through the grid's model.
        d.dgTable()->model()->setData(d.dgTable()->model()->index(1, 3), QStringLiteral("钢'管"), Qt::EditRole);
        QTest::mouseClick(d.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        return d.result();
    };
    ASSERT_TRUE(ShowItemFilterDialog());
    EXPECT_EQ(dialog.FFilterText, QStringLiteral("(H.PM like '%钢''管%' escape '\\')"));
    itemFilterRunner() = [](TdlgFilter_New& d) {
        d.show();
        QTest::mouseClick(d.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        return d.result();
    };
    ASSERT_TRUE(ShowItemFilterDialog());
    EXPECT_EQ(dialog.FFilterText, QStringLiteral("(H.PM like '%钢''管%' escape '\\')")) << "the typed value stays";
    itemFilterRunner() = [](TdlgFilter_New& d) {
        d.show();
        QTest::mouseClick(d.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        return d.result();
    };
    EXPECT_FALSE(ShowItemFilterDialog());
    EXPECT_TRUE(dialog.FFilterText.isEmpty());
    // Restores the saved runner so later tests run the dialog as before.
    itemFilterRunner() = previous;
}

}  // namespace
}  // namespace qz::client

/*
 * Tests WindowTabModel, which keeps tab texts and a current index, and TTabControlEx, a tab bar
 * with one close button. Each model test starts from a navigation tab. It then calls update with
 * action 1 to add, rename or select a window's tab and -1 to remove it, checking the boolean
 * result, the texts and the selection. Parameterized cases check where the selection lands after
 * remove and what Trimmed strips. The bar tests build a shown bar under a QApplication and check
 * where the close button sits and what its click reports.
 */
#include "client/ui/WindowTabs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QToolButton>

#include <string>
#include <vector>

#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;

// Gathers every tab's text in order, so a whole model can be compared with one vector literal.
std::vector<QString> texts(const WindowTabModel& m) {
    std::vector<QString> t;
    for (int i = 0; i < m.count(); ++i) t.push_back(m.at(i).text);
    return t;
}

// Window identities; the model never dereferences them.
QObject a, b, c;

class WindowTabModelTest : public ::testing::Test {
protected:
    // The navigation tab is always index 0, so the first window tab in these tests lands at index
    // 1.
    void SetUp() override { model.add(QStringLiteral("业务导航")); }
    WindowTabModel model;
};

TEST_F(WindowTabModelTest, AWindowsTabIsItsCaptionWithThreeBlanks) {
    // The tab is new, so update reports a change; its text is the caption plus three blanks, and
    // it becomes current.
    EXPECT_TRUE(model.update(&a, 1, QStringLiteral("采购入库")));
    EXPECT_EQ(texts(model), (std::vector<QString>{"业务导航", "采购入库   "}));
    EXPECT_EQ(model.current(), 1);
}

TEST_F(WindowTabModelTest, ShowingAgainOnlySelects) {
    model.update(&a, 1, QStringLiteral("采购入库"));
    model.update(&b, 1, QStringLiteral("库存盘点"));
    // b's tab at index 2 is current, so showing a moves the selection back to index 1 and counts
    // as a change without adding a tab.
    EXPECT_TRUE(model.update(&a, 1, QStringLiteral("采购入库")));
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.current(), 1);
    EXPECT_FALSE(model.update(&a, 1, QStringLiteral("采购入库")));  // nothing left to change
}

// Tabs are matched by window pointer, not caption: a and b get indices 1 and 2, and removing a
// shifts b's tab to index 1.
TEST_F(WindowTabModelTest, TwoWindowsWithOneCaptionKeepATabEach) {
    model.update(&a, 1, QStringLiteral("货品资料"));
    model.update(&b, 1, QStringLiteral("货品资料"));
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.indexOf(&a), 1);
    EXPECT_EQ(model.indexOf(&b), 2);

    EXPECT_TRUE(model.update(&a, -1, QStringLiteral("货品资料")));
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(model.indexOf(&b), 1);
    EXPECT_EQ(model.at(1).text, "货品资料   ");
}

TEST_F(WindowTabModelTest, ACaptionChangeRenamesTheWindowsTab) {
    model.update(&a, 1, QStringLiteral("库存盘点"));
    // The same window with a new caption rewrites its one tab instead of adding a second.
    model.update(&a, 1, QStringLiteral("库存调整"));
    EXPECT_EQ(texts(model), (std::vector<QString>{"业务导航", "库存调整   "}));
}

TEST_F(WindowTabModelTest, OtherActionsDoNothing) {
    model.update(&a, 1, QStringLiteral("采购入库"));
    // Only 1 and -1 act; 0, 2 and -2 change nothing, whether or not the window already has a tab.
    for (int action : {0, 2, -2}) {
        EXPECT_FALSE(model.update(&a, action, QStringLiteral("采购入库"))) << action;
        EXPECT_FALSE(model.update(&b, action, QStringLiteral("库存盘点"))) << action;
    }
    EXPECT_EQ(model.count(), 2);
    EXPECT_FALSE(model.update(&b, -1, QStringLiteral("采购入库")));  // b has no tab
}

TEST_F(WindowTabModelTest, ATabWithoutWindowStandsForItsCaption) {
    model.update(&a, 1, QStringLiteral("系统提示"));
    // With no window, a tab is found by caption among windowless tabs only, so a third tab appears
    // at index 2.
    EXPECT_TRUE(model.update(nullptr, 1, QStringLiteral("系统提示")));
    EXPECT_EQ(model.count(), 3);  // the window's tab is not taken
    model.setCurrent(0);
    // The second windowless show finds that tab and moves the selection from 0 to 2, which still
    // reports true.
    EXPECT_TRUE(model.update(nullptr, 1, QStringLiteral("系统提示")));
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.current(), 2);

    // Removal compares trimmed texts: the navigation tab has no trailing blanks.
    EXPECT_TRUE(model.update(nullptr, -1, QStringLiteral("业务导航")));
    // The argument is trimmed as well. Only the windowless tab goes, and a's tab with the same
    // text stays and shifts to index 0.
    EXPECT_TRUE(model.update(nullptr, -1, QStringLiteral(" 系统提示\t")));
    EXPECT_EQ(texts(model), std::vector<QString>{"系统提示   "});
    EXPECT_EQ(model.indexOf(&a), 0);
}

// Selection before, index removed and selection expected after, on a model of four tabs.
struct RemoveCase {
    int current;
    int removed;
    int expected;
};

class WindowTabRemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(WindowTabRemoveTest, TheSelectionFollowsAsTheTabBarDoes) {
    WindowTabModel model;
    for (const char* t : {"业务导航", "甲   ", "乙   ", "丙   "}) model.add(QString::fromUtf8(t));
    model.setCurrent(GetParam().current);
    model.remove(GetParam().removed);
    EXPECT_EQ(model.current(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowTabRemoveTest,
                         ::testing::Values(RemoveCase{2, 2, 2},   // the one on the right
                                           RemoveCase{3, 3, 2},   // the last: the one on the left
                                           RemoveCase{3, 1, 2},   // a tab before: same tab
                                           RemoveCase{1, 3, 1},   // a tab after: unchanged
                                           RemoveCase{0, 0, 0}),
                         [](const auto& info) {
                             // Builds names such as Current3Removed1; the five parameter pairs
                             // differ, so the names stay unique.
                             return "Current" + std::to_string(info.param.current) + "Removed" +
                                    std::to_string(info.param.removed);
                         });

// Removing the only tab leaves current at -1; a further remove(0) on the empty model is a no-op.
TEST(WindowTabModelRemoveTest, RemovingTheLastTabLeavesNoSelection) {
    WindowTabModel model;
    model.add(QStringLiteral("业务导航"));
    model.remove(0);
    EXPECT_EQ(model.current(), -1);
    model.remove(0);  // nothing to remove
    EXPECT_EQ(model.count(), 0);
}

struct TrimCase {
    const char* text;
    const char* trimmed;
};

// gtest finds these overloads by argument lookup and uses them to print parameters in failure
// messages.
void PrintTo(const TrimCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.current << " less " << c.removed; }

class WindowTabTrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(WindowTabTrimTest, TrimsBlanksAndControlCharacters) {
    EXPECT_EQ(WindowTabModel::Trimmed(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().trimmed));
}

// Covers \t\r\n and \x01 at the ends, a kept inner blank, and both all-blank and empty input
// yielding an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, WindowTabTrimTest,
                         ::testing::Values(TrimCase{"采购入库   ", "采购入库"}, TrimCase{"\t\r\n 库存 盘点 \x01", "库存 盘点"},
                                           TrimCase{"   ", ""}, TrimCase{"", ""}, TrimCase{"业务导航", "业务导航"}));

class TTabControlExTest : public ::testing::Test {
protected:
    // Widgets need a QApplication, created once for the whole suite.
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override {
        for (const char* t : {"业务导航", "采购入库   ", "库存盘点   "}) bar.addTab(QString::fromUtf8(t));
        // Sized and shown so that tabRect and the button geometry hold laid-out values.
        bar.resize(600, 23);
        bar.show();
    }
    TTabControlEx bar;
};

TEST_F(TTabControlExTest, TheNavigationTabNeverShowsTheCloseButton) {
    QToolButton* button = bar.CloseButton();
    EXPECT_EQ(button->toolTip(), "关闭");
    bar.setCurrentIndex(1);
    EXPECT_FALSE(button->isHidden());
    // The single close button moves into the selected tab's rectangle and is hidden on tab 0.
    EXPECT_TRUE(bar.tabRect(1).contains(button->geometry()));
    bar.setCurrentIndex(0);
    EXPECT_TRUE(button->isHidden());
    bar.setCurrentIndex(2);
    EXPECT_TRUE(bar.tabRect(2).contains(button->geometry()));
}

TEST_F(TTabControlExTest, TheCloseButtonTellsTheSelectedTab) {
    std::vector<std::pair<int, QString>> clicks;
    QObject::connect(&bar, &TTabControlEx::CloseBtnClick,
                     [&](int index, const QString& text) { clicks.emplace_back(index, text); });
    bar.setCurrentIndex(2);
    // The click reports the current index and that tab's untrimmed text, with its trailing blanks.
    bar.CloseButton()->click();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, 2);
    EXPECT_EQ(clicks[0].second, "库存盘点   ");
}

}  // namespace
}  // namespace qz::client

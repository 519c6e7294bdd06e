// The navigation page: the recently-used list's rules (names, order, limit, per-user file) and
// the page's frames, which follow the user's rights and run their menu item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "client-shell/MainFormFixture.h"
#include "client/shell/MDIClientUnit.h"
#include "client/ui/EtchedLabel.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {
namespace {

// Collects each entry's name in list order, front first, so a whole list can be compared with one
// expected QStringList.
QStringList names(const RecentFunctionList& list) {
    QStringList out;
    for (const RecentEntry& e : list.entries()) out << e.name;
    return out;
}

TEST(RecentFunctions, NamesOrderAndLimit) {
    struct Case {
        const char *caption, *name;
    };
    // Each case pairs a caption with the name NameOfCaption must give. "采购入库单总表" is cut to "采购入库",
    // and a 12-character caption gives an empty name.
    for (const Case& c : std::vector<Case>{{"库存总帐", "库存总帐"},
                                           {"采购入库单总表", "采购入库"},
                                           {"员工档案管理", "员工档案"},
                                           {"费用开支及其它收入汇总表", ""},  // 12 characters: never listed
                                           {"货品采购明细表", "货品采购明细表"}})
        EXPECT_EQ(RecentFunctionList::NameOfCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.name)) << c.caption;

    RecentFunctionList list;
    // Stands in for the lookup of a menu item by name: "未知" finds nothing (empty string), and
    // every other name gets "mnu" before it.
    auto known = [](const QString& name) { return name == QStringLiteral("未知") ? QString() : QStringLiteral("mnu") + name; };
    list.add(QStringLiteral("库存总帐"), known);
    list.add(QStringLiteral("库存明细帐"), known);
    // Adding a name already listed moves it to the front instead of listing it twice.
    list.add(QStringLiteral("库存总帐"), known);
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("库存总帐"), QStringLiteral("库存明细帐")})) << "once, and first";
    // Twenty-one more adds on top of the two entries leave only the newest 20: 报表20 at the front
    // down to 报表1. 报表0 and both 库存 entries drop off the back.
    for (int i = 0; i < 21; ++i) list.add(QStringLiteral("报表%1").arg(i), known);
    ASSERT_EQ(list.entries().size(), 20u);
    EXPECT_EQ(list.entries().front().name, QStringLiteral("报表20"));
    EXPECT_EQ(list.entries().back().name, QStringLiteral("报表1")) << "the oldest went";
}

TEST(RecentFunctions, EachUserKeepsHisOwnFile) {
    // FileOf derives each user's file from this folder and the user's code.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qz-recent-test";
    std::filesystem::create_directories(dir);
    RecentFunctionList zhang;
    zhang.add(QStringLiteral("库存总帐"), [](const QString&) { return QStringLiteral("mnuBbCkkcHz"); });
    ASSERT_TRUE(zhang.save(RecentFunctionList::FileOf(dir, QStringLiteral("zhang"))));
    RecentFunctionList li;
    // Nothing was ever saved for li, so loading his file leaves the list empty.
    li.load(RecentFunctionList::FileOf(dir, QStringLiteral("li")));
    EXPECT_TRUE(li.entries().empty()) << "another user's list is not shown";
    RecentFunctionList again;
    // "ZHANG" reaches the file saved for "zhang", so the user code's case does not change the
    // file.
    again.load(RecentFunctionList::FileOf(dir, QStringLiteral("ZHANG")));
    ASSERT_EQ(again.entries().size(), 1u);
    EXPECT_EQ(again.entries()[0].objectName, QStringLiteral("mnuBbCkkcHz"));
    // A code such as "../x" still gives a file directly inside the folder, never one above it.
    EXPECT_EQ(RecentFunctionList::FileOf(dir, QStringLiteral("../x")).parent_path(), dir) << "a code never names a path";
    std::filesystem::remove_all(dir);
}

class Navigation : public qz::testing::MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        // The clerk's only right is on mnuCgsh, so that frame is enabled and mnuHp is not.
        addClerk({"0402|mnuCgsh|Insert"});
    }
};

TEST_F(Navigation, FramesFollowTheRightsAndTheListSurvivesARestart) {
    openMain(2);
    {
        TfrmMDIClient nav(*main_, global_->Right, home_, QStringLiteral("zhang"));
        nav.RunCreate();
        EXPECT_EQ(nav.windowTitle(), QStringLiteral("业务导航"));
        // Asserted before the dereferences below, which would crash on a null frame.
        ASSERT_NE(nav.Frame(QStringLiteral("mnuHp")), nullptr);
        EXPECT_FALSE(nav.Frame(QStringLiteral("mnuHp"))->isEnabled()) << "货品资料 without the right";
        EXPECT_TRUE(nav.Frame(QStringLiteral("mnuCgsh"))->isEnabled());
        EXPECT_EQ(nav.Frame(QStringLiteral("mnuHp"))->Caption->objectName(), QStringLiteral("KvLArea"));
        EXPECT_EQ(nav.Frame(QStringLiteral("mnuCgsh"))->Caption->objectName(), QStringLiteral("KvLReport"));
        // The banner and the contact page run no function: a clerk sees them as SYS does.
        for (const char* label : {"ImageTop", "Panel_top_1", "lblTitle", "lblEMail", "lblWeb", "lblMessenger"})
            EXPECT_TRUE(nav.findChild<QLabel*>(QLatin1String(label))->isEnabled()) << label;

        // Entries added to the page's list show in fcTree_Function newest first, so 库存明细帐 lands in
        // row 0.
        nav.Recent().add(QStringLiteral("库存总帐"), [](const QString&) { return QStringLiteral("mnuBbCkkcHz"); });
        nav.Recent().add(QStringLiteral("库存明细帐"), [](const QString&) { return QStringLiteral("mnuBbCkkcMx"); });
        ASSERT_EQ(nav.fcTree_Function->topLevelItemCount(), 2);
        EXPECT_EQ(nav.fcTree_Function->topLevelItem(0)->text(0), QStringLiteral("库存明细帐"));
        // The delete acts on the current item, which must be chosen first; it removes 库存明细帐 and
        // leaves 库存总帐.
        nav.fcTree_Function->setCurrentItem(nav.fcTree_Function->topLevelItem(0));
        nav.N_DelReportClick();
        EXPECT_EQ(nav.fcTree_Function->topLevelItemCount(), 1);
    }
    TfrmMDIClient again(*main_, global_->Right, home_, QStringLiteral("zhang"));
    again.RunCreate();
    ASSERT_EQ(again.fcTree_Function->topLevelItemCount(), 1) << "the deletion holds after a restart";
    EXPECT_EQ(again.fcTree_Function->topLevelItem(0)->text(0), QStringLiteral("库存总帐"));
}

// A bare window class that ShowChild can build from the registry entry made below.
class ChildStub : public TFrmRoot {};

// The start page stays behind the windows opened after it: a list opened from the menu is seen.
TEST_F(Navigation, WindowsOpenedLaterComeInFrontOfThePage) {
    openMain(1);
    // The main window is shown so the MDI area keeps a real stacking order.
    main_->show();
    TfrmMDIClient* nav = OpenNavigationPage(*main_, global_->Right, home_, QStringLiteral("SYS"), {});
    // The factory is only needed while ShowChild creates the window, so it is removed right after.
    WindowRegistry::global().insert(QStringLiteral("ChildStub"), [] { return static_cast<QWidget*>(new ChildStub); });
    // Focus starts on the page, as when the command is given from it.
    nav->fcTree_Function->setFocus();
    QWidget* child = main_->ShowChild(QStringLiteral("ChildStub"));
    WindowRegistry::global().remove(QStringLiteral("ChildStub"));
    ASSERT_NE(child, nullptr);
    // The menu that ran the command hands the focus back to the page as it closes.
    nav->fcTree_Function->setFocus();
    QApplication::processEvents();
    // StackingOrder lists the bottom window first and the topmost last, so the child must be last
    // and the page first.
    const auto stack = main_->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(stack.size(), 2);
    EXPECT_EQ(stack.last()->widget(), child);
    EXPECT_EQ(stack.first()->widget(), nav);
    EXPECT_TRUE(child->isVisible());
}

}  // namespace
}  // namespace qz::client

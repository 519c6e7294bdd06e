// Menu and navigation rights over real widgets (offscreen).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "client/core/SystemFunctionRightUnit.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;

// Creates a T owned by parent through Qt's parent-child ownership, so the test's stack widget
// frees it; the object name is what the rights pass matches on.
template <class T>
T* named(QWidget& parent, const char* name) {
    auto* w = new T(&parent);
    w->setObjectName(name);
    return w;
}

// Creates an action owned by parent and adds it to parent's action list, which is where the menu
// pass finds it by object name.
QAction* action(QWidget& parent, const char* name) {
    auto* a = new QAction(&parent);
    a->setObjectName(name);
    parent.addAction(a);
    return a;
}

// Builds a rights object with one rights row per function name, set in the third field only; the
// default code makes a group user, not the administrator.
TSystemFunctionRight userWith(std::initializer_list<const char*> functions, const char* code = "zhang") {
    TSystemFunctionRight r;
    r.UserCode = code;
    for (const char* f : functions) r.RightsList.push_back({"", "", f, ""});
    return r;
}

TEST(RightsMenu, MenuItemsAreDisabledNotHiddenAndQuickCopiesFollowTheirItem) {
    ASSERT_TRUE(ensureApplication());
    QWidget main;
    QAction* cgsh = action(main, "mnuCgsh");
    QAction* xskd = action(main, "mnuXskd");
    QAction* other = action(main, "actClose");
    auto* bar = named<QWidget>(main, "dxBarDockControl1");
    auto* cgsh1 = named<QToolButton>(*bar, "mnuCgsh1");
    auto* xskd1 = named<QToolButton>(*bar, "mnuXskd1");
    other->setEnabled(false);

    // Only MNUCGSH is granted, in upper case, so the name match ignores case; a toolbar copy named
    // with a trailing 1 takes the state of its item.
    TSystemFunctionRight r = userWith({"MNUCGSH"});
    r.ApplyMenuRights(main);
    EXPECT_TRUE(cgsh->isEnabled());
    EXPECT_FALSE(xskd->isEnabled());
    EXPECT_TRUE(xskd->isVisible());
    EXPECT_FALSE(other->isEnabled()) << "only mnu items are touched";
    EXPECT_TRUE(cgsh1->isEnabled());
    EXPECT_FALSE(xskd1->isEnabled());
    EXPECT_EQ(r.EnabledMenus, (QStringList{"mnuCgsh"}));

    // The administrator leaves every state as it is (xskd was re-enabled by hand and stays so),
    // yet EnabledMenus lists every mnu action and copy.
    TSystemFunctionRight admin = userWith({}, "SYS");
    xskd->setEnabled(true);
    admin.ApplyMenuRights(main);
    EXPECT_TRUE(xskd->isEnabled());
    EXPECT_EQ(admin.EnabledMenus, (QStringList{"mnuCgsh", "mnuXskd", "mnuCgsh1", "mnuXskd1"}));
}

TEST(RightsMenu, NavigationLabelsAndFramesFollowTheRights) {
    ASSERT_TRUE(ensureApplication());
    QWidget nav;
    auto* panel = named<QWidget>(nav, "Panel1");
    auto* cgsh = named<QLabel>(*panel, "mnuCgsh");
    auto* xskd = named<QLabel>(*panel, "mnuXskd");
    auto* banner = named<QLabel>(nav, "ImageTop");
    auto* frame = named<QFrame>(nav, "mnuLl");
    // frameLabel checks this property: a marked frame's first child label is its caption.
    frame->setProperty("navFrame", true);
    auto* caption = named<QLabel>(*frame, "lblCaption");
    auto* deniedFrame = named<QFrame>(nav, "mnuTl");
    deniedFrame->setProperty("navFrame", true);
    named<QLabel>(*deniedFrame, "lblCaption");
    // Red text lets the test see that the navigation pass resets label colours to black.
    for (QLabel* l : {cgsh, xskd, caption}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    const auto frameLabel = [](QWidget& w) -> QLabel* {
        return w.property("navFrame").toBool() ? w.findChild<QLabel*>() : nullptr;
    };

    // mnuLl is granted and mnuTl is not, so the two frames end up with opposite states.
    TSystemFunctionRight r = userWith({"mnuCgsh", "mnuLl"});
    r.ApplyNavigationRights(nav, frameLabel);
    EXPECT_TRUE(cgsh->isEnabled());
    EXPECT_FALSE(xskd->isEnabled());
    EXPECT_TRUE(banner->isEnabled()) << "a label that runs no function is the clerk's too";
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(caption->isEnabled()) << "a frame's caption follows the frame, not its own name";
    EXPECT_FALSE(deniedFrame->isEnabled());
    for (QLabel* l : {cgsh, xskd, caption}) EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::black));

    // "Sys" in mixed case still counts as the administrator.
    TSystemFunctionRight admin = userWith({}, "Sys");
    admin.ApplyNavigationRights(nav, frameLabel);
    EXPECT_FALSE(xskd->isEnabled()) << "the administrator's labels keep their state";
}

}  // namespace
}  // namespace qz::client

// The main window's MDI children in the running program: closing the active child brings forward
// the child used before it; a document window opened from the menu has its tab and its place like
// the lists (the program's own area and tab bar, as qzclient assembles them).
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class MdiChildren : public ProgramFixture {
protected:
    QMdiSubWindow* open(const char* command) {
        QWidget* w = main_->runCommand(QLatin1String(command)).window;
        QApplication::processEvents();
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }
    QString activeName() {
        QMdiSubWindow* f = main_->MdiArea()->activeSubWindow();
        return f && f->widget() ? f->widget()->objectName() : QString();
    }
};

// Used in the order suppliers, navigation page, customers: closing the customers brings the
// navigation page forward, not the suppliers the area would take by its own order.
TEST_F(MdiChildren, ClosingAChildBringsForwardTheOneUsedBeforeIt) {
    main_->show();
    QApplication::setActiveWindow(main_);
    QMdiSubWindow* suppliers = open("mnuGys");
    QMdiSubWindow* customers = open("mnuKh");
    ASSERT_TRUE(suppliers && customers);
    QMdiSubWindow* navigation = nullptr;
    for (QMdiSubWindow* f : main_->MdiArea()->subWindowList())
        if (f->widget() && f->widget()->objectName() == QLatin1String("frmMDIClient")) navigation = f;
    ASSERT_NE(navigation, nullptr);
    for (QMdiSubWindow* f : {suppliers, navigation, customers}) {
        main_->MdiArea()->setActiveSubWindow(f);
        QApplication::processEvents();
    }
    ASSERT_EQ(main_->MdiArea()->activeSubWindow(), customers);
    customers->close();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(activeName(), "frmMDIClient");
    EXPECT_FALSE(main_->MdiArea()->subWindowList().contains(customers));
}

// The purchase payment and the sales receipt are document windows opened from the menu as MDI
// children: they showed no tab (the tab bar could not bring them back) and stood wherever the area
// put them, partly under its edge.
TEST_F(MdiChildren, ADocumentOpenedFromTheMenuHasItsTabAndItsPlace) {
    main_->show();
    QApplication::setActiveWindow(main_);
    auto* tabs = main_->findChild<QTabBar*>(QStringLiteral("TabControlEx1"));
    ASSERT_NE(tabs, nullptr);
    auto tabTexts = [tabs] {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i).trimmed();
        return texts;
    };
    QMdiSubWindow* list = open("mnuGys");
    QMdiSubWindow* payment = open("mnuCgfk");
    QMdiSubWindow* receipt = open("mnuXssk");
    ASSERT_TRUE(list && payment && receipt);
    EXPECT_EQ(tabTexts(), QStringList({"业务导航", "供应商资料", "采购付款单", "销售收款单"}));
    EXPECT_EQ(tabs->currentIndex(), 3);
    // Placed as the list is.
    EXPECT_EQ(payment->geometry(), list->geometry());
    // Its tab brings it forward; activating it selects its tab.
    tabs->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(main_->MdiArea()->activeSubWindow(), payment);
    main_->MdiArea()->setActiveSubWindow(receipt);
    QApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), 3);
    // Closing it frees it and takes its tab away; the menu opens it anew.
    const QPointer<QMdiSubWindow> closed(receipt);
    receipt->close();
    qz::testing::flushDeletes();
    EXPECT_TRUE(closed.isNull()) << "the closed window and its frame are freed";
    EXPECT_EQ(tabTexts(), QStringList({"业务导航", "供应商资料", "采购付款单"}));
    QMdiSubWindow* again = open("mnuXssk");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible() && again->widget()->isVisible());
    EXPECT_EQ(tabTexts().last(), "销售收款单");
}

}  // namespace
}  // namespace qz::client::testing

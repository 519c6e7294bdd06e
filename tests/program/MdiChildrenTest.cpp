// The main window's MDI children in the running program: closing the active child brings forward
// the child used before it (the program's own area, as qzclient assembles it).
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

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

}  // namespace
}  // namespace qz::client::testing

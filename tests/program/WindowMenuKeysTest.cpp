// A window with a menu bar of its own (权限设置) inside the main window: its menus open by their
// Alt letters, which the main window's menu bar shares (编辑(&E) and 库存管理(&E)). Before, the main
// window's menu opened, so groups could not be added or changed without the mouse.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class WindowMenuKeys : public ProgramFixture {};

TEST_F(WindowMenuKeys, AChildsOwnMenuBarWinsItsLetters) {
    const RunResult r = main_->runCommand(QStringLiteral("mnuPopedom"));
    ASSERT_EQ(r.status, RunStatus::Done);
    ASSERT_NE(r.window, nullptr);
    QMenuBar* own = nullptr;
    for (QMenuBar* bar : r.window->findChildren<QMenuBar*>()) own = bar;
    ASSERT_NE(own, nullptr);
    QWidget* focus = r.window->focusWidget() ? r.window->focusWidget() : r.window;
    focus->setFocus();
    QApplication::processEvents();

    for (const char* title : {"编辑(&E)", "文件(&F)"}) {
        QMenu* expected = nullptr;
        for (QAction* a : own->actions())
            if (a->text() == QString::fromUtf8(title)) expected = a->menu();
        ASSERT_NE(expected, nullptr) << title;
        const QChar letter = QString::fromUtf8(title).at(QString::fromUtf8(title).indexOf(u'&') + 1);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus,
                        Qt::Key(Qt::Key_A + (letter.unicode() - u'A')), Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), expected) << title << " opened another menu";
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace qz::client::testing

// The main menu bar's letters in the running program: Alt with the letter of a menu opens that
// menu whichever MDI child is open. The child frames' system menus carried letters of their own
// ("大小(&S)", "置顶(&T)") that took Alt+S (销售管理) and Alt+T (工具) from the menu bar. A report
// run by its key leaves the focus on its rows, where the menu key offers 导出Excel.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "client/business/reports/RptModalUnit.h"
#include "client/ui/DBGrid.h"

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class MenuBarKeys : public ProgramFixture {
protected:
    // The menu that Alt with the letter opens from the focused control; empty: none.
    QString menuOpenedBy(QChar letter) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main_.data();
        QTest::keyClick(focus, Qt::Key(letter.toUpper().unicode()), Qt::AltModifier);
        QApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString title = popup ? popup->title() : QString();
        if (popup) popup->close();
        QApplication::processEvents();
        return title;
    }
    // Every menu of the bar by its letter; the first menu holding a letter is the one it opens.
    void expectEveryLetterOpensItsMenu(const char* situation) {
        QMenuBar* bar = main_->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QStringList seen;
        for (QAction* a : bar->actions()) {
            if (!a->menu() || !a->isVisible()) continue;
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            if (key.isEmpty()) continue;
            const QChar letter = QChar(key[0].key());
            if (seen.contains(letter)) continue;  // 财务管理(&F) after 文件(&F)
            seen << letter;
            EXPECT_EQ(menuOpenedBy(letter), a->text()) << situation << ": Alt+" << QString(letter).toStdString();
        }
        EXPECT_GE(seen.size(), 8) << situation;
    }
};

TEST_F(MenuBarKeys, AltAndTheLetterOpensTheMenuWhicheverChildIsOpen) {
    main_->show();
    QApplication::setActiveWindow(main_);
    QApplication::processEvents();
    expectEveryLetterOpensItsMenu("the navigation page");
    ASSERT_NE(main_->runCommand(QStringLiteral("mnuCgsh")).window, nullptr);
    QApplication::processEvents();
    expectEveryLetterOpensItsMenu("a document list open");
}

// 统计 by Alt+F, then the menu key: the grid's menu with 导出Excel. The focus stayed in the filter
// controls, where the menu key does nothing, so the export needed the mouse.
TEST_F(MenuBarKeys, AReportRunByItsKeyOffersItsExportOnTheMenuKey) {
    main_->show();
    QApplication::setActiveWindow(main_);
    auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QStringLiteral("mnuBbCkkcHz")).window);
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : report;
    QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_TRUE(report->DBGrid1->dataSet() && report->DBGrid1->dataSet()->active()) << "统计 ran";
    EXPECT_EQ(report->focusWidget(), report->DBGrid1);
    // What the platform makes of the menu key on the focused control.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), report->DBGrid1->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(report->DBGrid1, &menuKey);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().value(0)->text(), "导出Excel");
    menu->close();
}

}  // namespace
}  // namespace qz::client::testing

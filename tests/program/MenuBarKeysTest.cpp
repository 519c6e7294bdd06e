// The main menu bar's letters in the running program: Alt with the letter of a menu opens that
// menu whichever MDI child is open. The child frames' system menus carried letters of their own
// ("大小(&S)", "置顶(&T)") that took Alt+S (销售管理) and Alt+T (工具) from the menu bar. A report
// run by its key leaves the focus on its rows, where the menu key offers 导出Excel.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "client/business/documents/ComDczb.h"
#include "client/business/documents/SettlementForm.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FrmRoot.h"

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class MenuBarKeys : public ProgramFixture {
protected:
    // The main window shown and active, as the clerk has it.
    void showMain() {
        main_->show();
        QApplication::setActiveWindow(main_);
        QApplication::processEvents();
    }
    // The window a menu command opens, as W (null when it is not one), the main window shown.
    template <class W>
    W* openByCommand(const char* command) {
        showMain();
        auto* window = dynamic_cast<W*>(main_->runCommand(QLatin1String(command)).window);
        QApplication::processEvents();
        return window;
    }
    // The menu that Alt with the letter opens from the focused control; empty: none. A menu bar
    // left active by the keys (the menu closed, its title still lit) is left first, so that each
    // letter is pressed from the window, as a clerk does after Esc, Esc.
    QString menuOpenedBy(QChar letter) {
        if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
            QTest::keyClick(bar, Qt::Key_Escape);
            QApplication::processEvents();
        }
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main_.data();
        QTest::keyClick(focus, Qt::Key(letter.toUpper().unicode()), Qt::AltModifier);
        QApplication::processEvents();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString title = popup ? popup->title() : QString();
        if (popup) popup->close();
        QApplication::processEvents();
        return title;
    }
    // Every menu of the bar by its letter; the first menu holding a letter is the one it opens. A
    // letter the focused window shows on a control of its own is the window's (增加(&A) of a list).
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
            QWidget* focus = QApplication::focusWidget();
            if (const FormAccelerator own = FindFormAccelerator(focus, key); own && !own.menuBar) continue;
            EXPECT_EQ(menuOpenedBy(letter), a->text()) << situation << ": Alt+" << QString(letter).toStdString();
        }
        EXPECT_GE(seen.size(), 8) << situation;
    }
};

TEST_F(MenuBarKeys, AltAndTheLetterOpensTheMenuWhicheverChildIsOpen) {
    showMain();
    expectEveryLetterOpensItsMenu("the navigation page");
    ASSERT_NE(main_->runCommand(QStringLiteral("mnuCgsh")).window, nullptr);
    QApplication::processEvents();
    expectEveryLetterOpensItsMenu("a document list open");
}

// 文件(&F) and 财务管理(&F) share their letter. Alt+F opens 文件 each time a clerk presses it from a
// window; pressed again inside the open menu it goes on to 财务管理, and back. Before, the second
// Alt+F of a session opened 财务管理 whatever had been done between, and the Down and Enter meant
// for 文件 opened a report of 财务管理 instead.
TEST_F(MenuBarKeys, ALetterTwoMenusShareOpensTheFirstUntilPressedInTheOpenMenu) {
    showMain();
    EXPECT_EQ(menuOpenedBy(u'f'), QStringLiteral("文件(&F)"));
    EXPECT_EQ(menuOpenedBy(u'f'), QStringLiteral("文件(&F)")) << "the second Alt+F of the session";
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main_.data();
    QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    for (const QString expected : {QStringLiteral("财务管理(&F)"), QStringLiteral("文件(&F)")}) {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr);
        QTest::keyClick(open, Qt::Key_F, Qt::AltModifier);
        QApplication::processEvents();
        auto* next = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->title(), expected);
    }
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// From inside a document list (its rows, its period's dates) the window's keys are asked first. Its
// keys of the period, 按日期查看(&C) on F2 and 日期设置(&S) on F4, are shown on no control, yet
// their letters were the window's: Alt+C (采购管理) and Alt+S (销售管理) moved the focus into the
// period and its arrows then changed the dates, where a clerk asked for a menu. F2 and F4 stay.
TEST_F(MenuBarKeys, ADocumentListsKeysOfThePeriodLeaveTheMenuLettersAlone) {
    auto* list = openByCommand<TfrmComDcrq>("mnuCgsh");
    ASSERT_NE(list, nullptr);
    for (QWidget* focus : {static_cast<QWidget*>(list->DBGrid1), static_cast<QWidget*>(list->dtpRqb)}) {
        for (const Qt::Key letter : {Qt::Key_C, Qt::Key_S}) {
            const FormAccelerator taken = FindFormAccelerator(focus, QKeySequence(Qt::ALT | letter));
            EXPECT_FALSE(taken) << focus->objectName().toStdString() << ": Alt+" << char(letter) << " runs "
                                << (taken.action ? taken.action->objectName().toStdString() : "a button");
        }
        EXPECT_EQ(FindFormAccelerator(focus, QKeySequence(Qt::Key_F4)).action, list->aSetViewMode);
        EXPECT_EQ(FindFormAccelerator(focus, QKeySequence(Qt::Key_F2)).action, list->aViewMode);
    }
}

// A document window's letters are those its tool bar shows (格式 takes Alt+G there); an action
// found only in its 其他 menu, as the payment's 查看购进单(&H) on Ctrl+H, took Alt+H from 帮助.
TEST_F(MenuBarKeys, ADocumentWindowsLettersAreThoseItsToolBarShows) {
    auto* payment = openByCommand<TfrmSettlement>("mnuCgfk");
    ASSERT_NE(payment, nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && payment->isAncestorOf(focus));
    EXPECT_EQ(FindFormAccelerator(focus, QKeySequence(Qt::ALT | Qt::Key_G)).action, payment->aFormat);
    const FormAccelerator help = FindFormAccelerator(focus, QKeySequence(Qt::ALT | Qt::Key_H));
    EXPECT_FALSE(help) << "Alt+H runs " << (help.action ? help.action->objectName().toStdString() : "a button");
    EXPECT_EQ(FindFormAccelerator(focus, QKeySequence(Qt::CTRL | Qt::Key_H)).action, payment->aCKGJD);
}

// A menu opened by its letter from a document and closed with Esc, then Esc once more: the menu
// bar lets go and the document closes. The second Esc was taken as the main window's own (Esc
// closes a window) and asked 退出选项, to leave the program.
TEST_F(MenuBarKeys, EscapeFromAMenuGoesBackToTheWindowNotToLeavingTheProgram) {
    QPointer<QWidget> payment = openByCommand<QWidget>("mnuXssk");
    ASSERT_NE(payment, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("帮助(&H)"));
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main_.data();
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(modalTitles.contains(QStringLiteral("退出选项"))) << "Esc went to " << focus->metaObject()->className();
}

// 统计 by Alt+F, then the menu key: the grid's menu with 导出Excel. The focus stayed in the filter
// controls, where the menu key does nothing, so the export needed the mouse.
TEST_F(MenuBarKeys, AReportRunByItsKeyOffersItsExportOnTheMenuKey) {
    auto* report = openByCommand<TFrmRptModal>("mnuBbCkkcHz");
    ASSERT_NE(report, nullptr);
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

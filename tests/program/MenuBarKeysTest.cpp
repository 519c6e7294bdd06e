// The main menu bar's letters in the running program: Alt with the letter of a menu opens that
// menu whichever MDI child is open. The child frames' system menus carried letters of their own
// ("大小(&S)", "置顶(&T)") that took Alt+S (销售管理) and Alt+T (工具) from the menu bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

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

}  // namespace
}  // namespace qz::client::testing

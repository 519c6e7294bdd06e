/*
 * Keeps a menu-carrying tool button hidden while its menu has no visible non-separator action: a
 * watcher owned by the menu filters the menu's action events and re-checks on each addition,
 * removal or change.
 */
#include "client/ui/MenuButton.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace qz::client {

namespace {

bool holdsCommands(const QMenu& menu) {
    for (const QAction* a : menu.actions())
        if (a->isVisible() && !a->isSeparator()) return true;
    return false;
}

class MenuWatcher : public QObject {
public:
    MenuWatcher(QToolButton& button, QMenu& menu) : QObject(&menu), button_(&button) {
        menu.installEventFilter(this);
        update(menu);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged)
            if (auto* menu = qobject_cast<QMenu*>(watched)) update(*menu);
        return false;
    }

private:
    void update(const QMenu& menu) {
        if (button_) button_->setVisible(holdsCommands(menu));
    }
    // Guarded because the watcher lives as long as the menu, which may outlive the button; a
    // destroyed button is then skipped.
    QPointer<QToolButton> button_;
};

}  // namespace

void ShowWhileMenuHoldsCommands(QToolButton& button) {
    if (QMenu* menu = button.menu()) new MenuWatcher(button, *menu);
}

}  // namespace qz::client

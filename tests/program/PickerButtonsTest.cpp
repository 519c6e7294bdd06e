// Every "…" button that picks a value for an edit answers the edit's picker keys (F4, Alt+Down),
// in every window a menu opens and in the record editor its 增加 opens. A button the keys do not
// find leaves the clerk reaching for the mouse in the middle of typing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>

#include "ProgramFixture.h"
#include "client/shell/Commands.h"
#include "client/shell/MDIClientUnit.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/PickerKeys.h"

namespace qz::client::testing {
namespace {

bool isEllipsis(const QAbstractButton* b) {
    const QString t = b->text().trimmed();
    return t == QStringLiteral("…") || t == QStringLiteral("...");
}

// The edit a button picks for: the edit it sits in, else the sibling just left of it on its row.
QLineEdit* editOf(QAbstractButton* b) {
    QWidget* parent = b->parentWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(parent)) return edit;
    QWidget* best = nullptr;
    const QRect r = b->geometry();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == b || w->isHidden()) continue;
        const QRect g = w->geometry();
        if (g.right() > r.left() + 2 || g.center().y() < r.top() || g.center().y() > r.bottom()) continue;
        if (!best || g.right() > best->geometry().right()) best = w;
    }
    return qobject_cast<QLineEdit*>(best);
}

// "…" buttons beside an edit that no edit of the window names as its picker button.
QStringList unreachableButtons(QWidget* window) {
    QSet<const QAbstractButton*> reachable;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (QAbstractButton* b = PickerButtonOf(edit)) reachable.insert(b);
    QStringList out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!isEllipsis(b) || reachable.contains(b) || !editOf(b)) continue;
        out << window->windowTitle() + QLatin1Char('/') + b->objectName();
    }
    return out;
}

class PickerButtons : public ProgramFixture {};

TEST_F(PickerButtons, EveryEllipsisButtonOpensOnTheEditsKeys) {
    QStringList missing;
    // Each dialog is looked at as it comes up, then closed.
    modalStep = [&](QDialog& d) {
        missing << unreachableButtons(&d);
        return int(QDialog::Rejected);
    };
    for (const Command& c : CommandTable()) {
        const Command& handler = HandlerOf(c);
        if (c.kind == CommandKind::Submenu || c.kind == CommandKind::Inert || handler.action == CommandAction::Exit ||
            handler.action == CommandAction::OpenHomePage)
            continue;
        closeChildren(true);
        const RunResult r = main_->runCommand(c.Name());
        QApplication::processEvents();
        if (r.status != RunStatus::Done || !r.window || !r.window->isVisible()) continue;
        missing << unreachableButtons(r.window);
        // The record editor of a list, as 增加 opens it.
        if (auto* list = dynamic_cast<TfrmComJbzl*>(r.window); list && list->aNew && list->aNew->isEnabled()) {
            list->aNew->trigger();
            QApplication::processEvents();
        }
    }
    modalStep = nullptr;
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

}  // namespace
}  // namespace qz::client::testing

// The order Enter walks through the inputs of a record editor's pages, and the order they stand in
// on screen, for comparing the two.
#pragma once

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>

#include "client/ui/ComEdit.h"
#include "client/ui/LayoutOrder.h"

namespace qz::client::testing {

// A readable name of a control: the label shown beside it, else its object name.
inline QString controlName(const QWidget* w) {
    const QString label = ShownLabelOf(w);
    return label.isEmpty() ? w->objectName() : label;
}

// The inputs Enter reaches on the page, in the order they stand: by rows top to bottom (a control
// whose middle is level with a row's first control is in that row), left to right.
inline QStringList screenOrder(QWidget* page) {
    QList<QWidget*> inputs;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (IsInputControl(w) && w->isVisible() && w->isEnabled()) inputs << w;
    auto at = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    std::sort(inputs.begin(), inputs.end(), [&](QWidget* a, QWidget* b) { return at(a).top() < at(b).top(); });
    QList<QList<QWidget*>> rows;
    for (QWidget* w : inputs) {
        if (!rows.isEmpty()) {
            const QRect first = at(rows.last().first());
            if (at(w).center().y() >= first.top() && at(w).center().y() <= first.bottom()) {
                rows.last() << w;
                continue;
            }
        }
        rows << QList<QWidget*>{w};
    }
    QStringList names;
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(), [&](QWidget* a, QWidget* b) { return at(a).left() < at(b).left(); });
        for (QWidget* w : row) names << controlName(w);
    }
    return names;
}

// The controls Enter visits on the page, starting on its first on-screen input, until it leaves
// the page, comes back or stays (a memo's Enter is its own).
inline QStringList enterOrder(QWidget* page) {
    QWidget* first = nullptr;
    {
        QList<QWidget*> inputs;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (IsInputControl(w) && w->isVisible() && w->isEnabled()) inputs << w;
        const QStringList order = screenOrder(page);
        for (QWidget* w : inputs)
            if (!order.isEmpty() && controlName(w) == order.first()) first = w;
        if (!first) return {};
    }
    first->setFocus();
    QStringList names;
    QWidget* w = first;
    for (int guard = 0; guard < 64 && w && page->isAncestorOf(w); ++guard) {
        if (!names.isEmpty() && w == first) break;
        names << controlName(w);
        QTest::keyClick(w, Qt::Key_Return);
        QWidget* next = page->window()->focusWidget();
        if (next == w) break;  // a memo takes Enter as a new line
        w = next;
    }
    return names;
}

// Every page of the editor: Enter walks its inputs in the order they stand (a clerk typing field after
// field without looking lands in the field seen next).
inline void expectEnterFollowsScreen(TfrmComEdit& e) {
    e.activateWindow();
    for (int i = 0; i < e.RzPageClient->count(); ++i) {
        e.RzPageClient->setCurrentIndex(i);
        QWidget* page = e.RzPageClient->widget(i);
        const QStringList shown = screenOrder(page);
        EXPECT_EQ(enterOrder(page).join(" > ").toStdString(), shown.join(" > ").toStdString())
            << "page " << e.RzPageClient->tabText(i).toStdString();
    }
}

}  // namespace qz::client::testing

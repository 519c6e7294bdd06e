#include "client/ui/LayoutOrder.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QRect>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <vector>

namespace qz::client {

namespace {

void walkWidget(QWidget* w, QList<QWidget*>& out);

// The items of a layout in reading order.
std::vector<QLayoutItem*> itemsInOrder(QLayout* layout) {
    std::vector<QLayoutItem*> items;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        std::vector<std::tuple<int, int, int, QLayoutItem*>> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.emplace_back(row, column, i, grid->itemAt(i));
        }
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) < std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
        });
        for (const auto& c : cells) items.push_back(std::get<3>(c));
        return items;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                if (QLayoutItem* item = form->itemAt(row, role)) items.push_back(item);
        return items;
    }
    for (int i = 0; i < layout->count(); ++i) items.push_back(layout->itemAt(i));
    if (auto* box = qobject_cast<QBoxLayout*>(layout);
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    return items;
}

void walkLayout(QLayout* layout, QList<QWidget*>& out) {
    for (QLayoutItem* item : itemsInOrder(layout)) {
        if (QWidget* w = item->widget()) walkWidget(w, out);
        else if (QLayout* inner = item->layout()) walkLayout(inner, out);
    }
}

void walkWidget(QWidget* w, QList<QWidget*>& out) {
    if (w->isWindow() || out.contains(w)) return;
    if (IsInputControl(w)) {
        out << w;
        return;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) walkWidget(tabs->widget(i), out);
        return;
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < stack->count(); ++i) walkWidget(stack->widget(i), out);
        return;
    }
    if (QLayout* layout = w->layout()) walkLayout(layout, out);
    // Children placed outside the layout come after it, in the order they were made.
    const auto children = w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) walkWidget(child, out);
}

}  // namespace

bool IsInputControl(const QWidget* w) {
    if (!(w->focusPolicy() & Qt::TabFocus) || w->isWindow()) return false;
    if (qobject_cast<const QTabBar*>(w) || qobject_cast<const QScrollBar*>(w)) return false;
    // A page control holds inputs; its own focus is its tab bar's.
    if (qobject_cast<const QTabWidget*>(w) || qobject_cast<const QStackedWidget*>(w)) return false;
    // A drop-down's own edit, a grid's viewport or cell editor belong to their control.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p)) return false;
    return true;
}

QList<QWidget*> LayoutInputOrder(QWidget* container) {
    QList<QWidget*> out;
    if (QLayout* layout = container->layout()) walkLayout(layout, out);
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) walkWidget(child, out);
    return out;
}

namespace {

QString labelText(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label) return {};
    QString text = label->text().trimmed();
    while (text.endsWith(u'：') || text.endsWith(u':')) text.chop(1);
    return text.remove(u'&').trimmed();
}

// The label beside the widget in the layout that holds it.
QString labelInLayout(QLayout* layout, const QWidget* w) {
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        if (QWidget* label = form->labelForField(const_cast<QWidget*>(w))) return labelText(label);
        return {};
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        const int index = grid->indexOf(w);
        if (index < 0) return {};
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        if (column == 0) return {};
        QLayoutItem* left = grid->itemAtPosition(row, column - 1);
        return left && left->widget() ? labelText(left->widget()) : QString();
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        const int index = box->indexOf(w);
        if (index <= 0) return {};
        QLayoutItem* before = box->itemAt(index - 1);
        return before && before->widget() ? labelText(before->widget()) : QString();
    }
    return {};
}

// The layout among the parent's that holds the widget directly.
QLayout* holdingLayout(QLayout* layout, const QWidget* w) {
    if (!layout) return nullptr;
    if (layout->indexOf(const_cast<QWidget*>(w)) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QLayout* found = holdingLayout(inner, w)) return found;
    return nullptr;
}

// The layout among the root's that holds `inner` as one of its items, else null.
QLayout* outerLayout(QLayout* root, const QLayout* inner) {
    if (!root || root == inner) return nullptr;
    for (int i = 0; i < root->count(); ++i) {
        QLayout* item = root->itemAt(i)->layout();
        if (!item) continue;
        if (item == inner) return root;
        if (QLayout* found = outerLayout(item, inner)) return found;
    }
    return nullptr;
}

// The label of a form's row that is a layout (an edit with its button).
QString labelOfRow(QLayout* root, QLayout* row) {
    auto* form = qobject_cast<QFormLayout*>(outerLayout(root, row));
    if (!form) return {};
    QWidget* label = form->labelForField(row);
    return label ? labelText(label) : QString();
}

}  // namespace

QString ShownLabelOf(const QWidget* control) {
    if (!control) return {};
    const QWidget* window = control->window();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == control) return labelText(label);
    // The control, or the row widget that holds it with its button.
    int levels = 0;
    for (const QWidget* w = control; w && w != window && levels < 2; w = w->parentWidget(), ++levels) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        if (QLayout* layout = holdingLayout(parent->layout(), w)) {
            QString text = labelInLayout(layout, w);
            if (text.isEmpty() && layout != parent->layout()) text = labelOfRow(parent->layout(), layout);
            if (!text.isEmpty()) return text;
        }
    }
    return {};
}

namespace {

// The page of a page control (or stack) the widget stands on, else null.
QWidget* pageOf(QWidget* w, const QWidget* container) {
    for (QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget())
        if (qobject_cast<QStackedWidget*>(p->parentWidget())) return p;
    return nullptr;
}

// The shown inputs of one page in reading order of where they stand: lines top to bottom (a control
// whose middle lies within the first control of a line belongs to that line), left to right within.
void sortByPlace(QList<QWidget*>& inputs, QWidget* page) {
    if (QLayout* layout = page->layout()) layout->activate();
    struct Placed {
        QWidget* w;
        QRect r;
    };
    std::vector<Placed> placed;
    for (QWidget* w : inputs) placed.push_back({w, QRect(w->mapTo(page, QPoint(0, 0)), w->size())});
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.r.top() < b.r.top(); });
    std::vector<std::vector<Placed>> lines;
    for (const Placed& p : placed) {
        if (!lines.empty()) {
            const QRect& first = lines.back().front().r;
            if (p.r.center().y() >= first.top() && p.r.center().y() <= first.bottom()) {
                lines.back().push_back(p);
                continue;
            }
        }
        lines.push_back({p});
    }
    inputs.clear();
    for (auto& line : lines) {
        std::stable_sort(line.begin(), line.end(), [](const Placed& a, const Placed& b) { return a.r.left() < b.r.left(); });
        for (const Placed& p : line) inputs << p.w;
    }
}

// Layout order, with the shown inputs of every page put in the order they stand on the page: nested
// rows and widgets placed by hand then follow what the eye reads.
QList<QWidget*> ScreenInputOrder(QWidget* container) {
    QList<QWidget*> order = LayoutInputOrder(container);
    QList<QWidget*> pages;
    for (QWidget* w : order)
        if (QWidget* page = pageOf(w, container); page && !pages.contains(page)) pages << page;
    for (QWidget* page : pages) {
        QList<int> places;
        QList<QWidget*> shown;
        for (int i = 0; i < order.size(); ++i)
            if (pageOf(order[i], container) == page && order[i]->isVisibleTo(page)) {
                places << i;
                shown << order[i];
            }
        sortByPlace(shown, page);
        for (int i = 0; i < places.size(); ++i) order[places[i]] = shown[i];
    }
    return order;
}

}  // namespace

void SetTabOrderByLayout(QWidget* container) {
    const QList<QWidget*> order = ScreenInputOrder(container);
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace qz::client

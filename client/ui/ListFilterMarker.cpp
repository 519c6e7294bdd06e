/*
 * Shows a dataset's active universal filter as readable condition lines, with a button and a
 * Ctrl+Shift+N action that cancel it. watch points the marker at a dataset and grid and reconnects
 * layoutChanged to refresh. refresh shows the strip and enables the action only while the dataset
 * is filtered and has stored lines.
 */
#include "client/ui/ListFilterMarker.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridFieldChoices.h"
#include "client/ui/KingFilterCondition.h"

namespace qz::client {

ListFilterMarker::ListFilterMarker(QWidget* window, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FilterMarker"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblFilterOn"));
    label_->setStyleSheet(QStringLiteral("color: #c00000;"));
    clear_ = new QAction(QStringLiteral("取消过滤"), window);
    clear_->setObjectName(QStringLiteral("aClearFilter"));
    clear_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The action is added to the window, so its shortcut works with the focus anywhere inside it.
    clear_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    clear_->setEnabled(false);
    window->addAction(clear_);
    connect(clear_, &QAction::triggered, this, [this] { clearFilter(); });
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("btnClearFilter"));
    button_->setText(QStringLiteral("取消过滤(Ctrl+Shift+N)"));
    button_->setAutoRaise(true);
    // The button only triggers the action, so both paths reach clearFilter.
    connect(button_, &QToolButton::clicked, clear_, &QAction::trigger);
    layout->addWidget(label_);
    layout->addWidget(button_);
    setVisible(false);
}

void ListFilterMarker::watch(ClientDataSet* dataSet, const DBGrid* grid) {
    // The earlier dataset's connection is dropped first, so its changes no longer refresh this
    // marker.
    disconnect(layout_);
    dataSet_ = dataSet;
    grid_ = grid;
    if (dataSet) layout_ = connect(dataSet, &ClientDataSet::layoutChanged, this, [this] { refresh(); });
    refresh();
}

bool ListFilterMarker::filterOn() const {
    return dataSet_ && dataSet_->filtered() && FilterConditionStore::hasConditions(*dataSet_);
}

void ListFilterMarker::clearFilter() {
    // An empty list removes the stored lines and filters again, after which refresh hides the
    // strip.
    if (filterOn()) ApplyKingFilter(*dataSet_, {});
    refresh();
}

void ListFilterMarker::refresh() {
    const bool on = filterOn();
    clear_->setEnabled(on);
    if (on) {
        const QStringList lines = FilterConditionStore::conditions(*dataSet_);
        // Fields are named by the grid's column titles where the grid has them.
        const std::vector<FieldChoice> titles = gridFieldChoices(grid_, dataSet_);
        QStringList texts;
        for (int i = 0; i < lines.size(); ++i) texts << kingLineText(*dataSet_, lines[i], i == 0, titles);
        label_->setText(QStringLiteral("已过滤：") + texts.join(u' '));
    }
    setVisible(on);
}

}  // namespace qz::client

// What a list shows while the universal filter holds rows of its dataset back: "已过滤：" with the
// conditions beside the quick search, and 取消过滤 (Ctrl+Shift+N, also on the button) that shows
// every row again. The record filter stays bound to the dataset either way.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

namespace qz::client {

class ClientDataSet;
class DBGrid;

class ListFilterMarker : public QWidget {
public:
    // The clear action's shortcut acts within `window`.
    ListFilterMarker(QWidget* window, QWidget* parent);

    // Follows the dataset's filtering (null: nothing to show); a field is named by the title of
    // the grid's column that shows it.
    void watch(ClientDataSet* dataSet, const DBGrid* grid = nullptr);
    // Shown while the dataset is filtered by stored conditions.
    bool filterOn() const;
    // Drops the dataset's conditions: every row is back.
    void clearFilter();
    // Shows or hides the marker as the dataset now stands.
    void refresh();

    QAction* clearAction() const { return clear_; }

private:
    QPointer<ClientDataSet> dataSet_;
    QPointer<const DBGrid> grid_;
    QMetaObject::Connection layout_;
    QLabel* label_;
    QToolButton* button_;
    QAction* clear_;
};

}  // namespace qz::client

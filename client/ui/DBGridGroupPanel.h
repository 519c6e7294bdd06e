// The group panel over a data grid: a strip that holds a button per group field of the grid (its
// column title; a click ends that grouping) and, while there is none, the hint to drag a title
// into it. A column title dragged from the grid and dropped on the strip groups by its field.
#pragma once

#include <QFrame>
#include <QPoint>

class QHBoxLayout;
class QLabel;

namespace qz::client {

class DBGrid;

class DBGridGroupPanel : public QFrame {
    Q_OBJECT
public:
    DBGridGroupPanel(DBGrid& grid, QWidget* parent = nullptr);

    // The mime type of a dragged title; its data is the column's field name.
    static QString mimeType();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    DBGrid& grid_;
    QHBoxLayout* row_;
    QLabel* hint_;
    QPoint pressAt_;
    int pressSection_ = -1;
};

}  // namespace qz::client

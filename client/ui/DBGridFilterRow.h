// The title filter row of the data grid: a strip right under the column titles holding one edit
// per column, aligned and scrolled with the columns. What is typed goes into the column's filter
// text at once (see GridTitleFilter.h for what it means); the grid filters its rows by it. An edit
// holding a filter is coloured, bold and says so in its tool tip.
#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

class QLineEdit;

namespace qz::client {

class DBGrid;

class DBGridFilterRow : public QWidget {
    Q_OBJECT
public:
    explicit DBGridFilterRow(DBGrid& grid);

    // One edit per column of the grid (made again only when the columns changed).
    void sync();
    // The edits follow the column sections.
    void placeEditors();
    int preferredHeight() const;
    QLineEdit* editor(int column) const;

    // The colour of an edit whose column filters the rows: a report emptied by a stray letter
    // shows why.
    static QColor FilterOnColor() { return QColor(255, 236, 150); }

private:
    static void markFilter(QLineEdit& edit);
    DBGrid& grid_;
    std::vector<QLineEdit*> editors_;
    std::vector<const void*> columns_;  // the columns the edits were made for
};

}  // namespace qz::client

// The title filter row of the data grid: a strip right under the column titles holding one edit
// per column, aligned and scrolled with the columns. What is typed goes into the column's filter
// text at once (see GridTitleFilter.h for what it means); the grid filters its rows by it.
#pragma once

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

private:
    DBGrid& grid_;
    std::vector<QLineEdit*> editors_;
    std::vector<const void*> columns_;  // the columns the edits were made for
};

}  // namespace qz::client

// The data grid: a table view over a client dataset with columns by field name, each with a
// title, a width, visibility, a display format of its own and a sort marker in its title. The
// selected row follows the dataset's current record and moves it. With no columns of its own the
// grid shows one column per visible field.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

namespace qz::client {

class ClientDataSet;
class DBGrid;
class Field;

enum class SortMarker { None, Up, Down };  // Up: ascending

class DBGridColumn {
public:
    DBGrid* grid() const { return grid_; }
    int index() const;  // position among the grid's columns
    const QString& fieldName() const { return fieldName_; }
    Field* field() const;  // null while the dataset has no such field

    // The title caption; empty shows the field's display label (or its name).
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    QString caption() const;

    int width() const { return width_; }  // pixels; 0: from the field's display width
    void setWidth(int pixels);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // A number or date format for this column; empty: the field's own.
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);
    SortMarker sortMarker() const { return sortMarker_; }
    void setSortMarker(SortMarker marker);  // clears the marker of every other column

    // The column's text of a row of the grid (a row in the dataset's visible order).
    QString displayText(int row) const;

private:
    friend class DBGrid;
    DBGridColumn(DBGrid* grid, QString fieldName) : grid_(grid), fieldName_(std::move(fieldName)) {}
    DBGrid* grid_;
    QString fieldName_, title_, displayFormat_;
    int width_ = 0;
    bool visible_ = true;
    SortMarker sortMarker_ = SortMarker::None;
};

// The rows of the grid's dataset (in its visible order) by the grid's columns.
class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DBGridModel(DBGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Packets are fetched as the view scrolls to the end, as the platform's grid does.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void reset();
    void rowChanged(int row);
    void rowsInserted(int first, int last);  // after the dataset took them in
    void rowRemoved(int row);                // after the dataset let it go
    void columnChanged(int column);

private:
    DBGrid& grid_;
    int rows_ = 0;  // the row count the view knows
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const { return dataSet_; }

    // Columns of the grid's own; the first one added replaces the columns made from the fields.
    DBGridColumn& addColumn(const QString& fieldName, const QString& title = {}, int width = 0);
    void clearColumns();  // back to one column per visible field
    bool hasOwnColumns() const { return ownColumns_; }
    int columnCount() const { return int(columns_.size()); }
    DBGridColumn& column(int index) const { return *columns_.at(std::size_t(index)); }
    DBGridColumn* columnAt(int viewColumn) const;

    // A click on a column title (the platform's OnTitleClick).
    std::function<void(DBGridColumn&)> onTitleClick;

    // The columns made from the fields follow a change of the dataset's fields.
    void refreshColumns();
    // Reads the dataset's rows and fields again (after an open, a re-sort or a filter).
    void reload();

private:
    friend class DBGridColumn;
    void columnChanged(DBGridColumn& column);
    void applyColumnGeometry();
    void syncFromDataSet(int row);
    void rebuildFieldColumns();
    void titleClicked(int section);

    QPointer<ClientDataSet> dataSet_;
    DBGridModel* model_;
    std::vector<std::unique_ptr<DBGridColumn>> columns_;
    bool ownColumns_ = false;
    bool syncing_ = false;
    bool wasActive_ = false;
    std::vector<QMetaObject::Connection> dataSetConnections_;
};

}  // namespace qz::client

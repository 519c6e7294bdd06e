// The rows of the grid's dataset (in its visible order) by the grid's columns. Display texts come
// from the columns, edit texts from the fields; an edit goes to the field of the row through the
// dataset model's editing rule. The model never walks the rows: a row count and the cells the view
// asks for.
#pragma once

#include <QAbstractTableModel>

namespace qz::client {

class DBGrid;

class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DBGridModel(DBGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Packets are fetched as the view scrolls to the end, as the platform's grid does.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void reset();
    void rowChanged(int row);
    void rowsInserted(int first, int last);  // after the dataset took them in
    void rowRemoved(int row);                // after the dataset let it go
    void columnChanged(int column);
    void headersChanged();

private:
    DBGrid& grid_;
    int rows_ = 0;  // the row count the view knows
};

}  // namespace qz::client

// The rows of the grid's dataset (in its visible order) by the grid's columns. Display texts come
// from the columns, edit texts from the fields; an edit goes to the field of the row through the
// dataset model's editing rule. Without grouping the model never walks the rows: a row count and
// the cells the view asks for. With the grid's group fields set it walks them once per reset: a
// group row ("类别: 钢材 (2)") heads the rows of each value of each group field, and a collapsed
// group shows its head only.
#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QString>

#include <vector>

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

    // Grouping: view rows and dataset rows (the same without group fields).
    bool grouped() const { return grouped_; }
    int dataRow(int viewRow) const;  // -1 for a group row
    int viewRow(int dataRow) const;  // -1 when its group is collapsed
    bool isGroupRow(int viewRow) const { return dataRow(viewRow) < 0 && viewRow >= 0 && viewRow < rows_; }
    void toggleGroup(int viewRow);  // collapses or expands the group of a group row

private:
    struct Group {
        int level = 0;
        QString key, title, value;
        int count = 0;
    };
    void buildGroups();
    QString groupText(const Group& g) const;

    DBGrid& grid_;
    int rows_ = 0;  // the row count the view knows
    bool grouped_ = false;
    std::vector<int> map_;     // per view row: a dataset row, or -1 - the index of its group
    std::vector<int> viewOf_;  // per dataset row: its view row or -1
    std::vector<Group> groups_;
    QSet<QString> collapsed_;  // keys of collapsed groups
};

}  // namespace qz::client

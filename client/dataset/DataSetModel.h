// A Qt item model over a client dataset, for grids: one row per row of the dataset in its visible
// order (fetching further packets as the view scrolls), one column per field. Display texts come
// from Field::displayText, edit texts from Field::text, edits go through Field::setText on the
// dataset's current row (the dataset moves there and enters edit state; it posts when the cursor
// moves on, as the platform's grids do).
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <vector>

#include "client/dataset/ClientDataSet.h"

class QItemSelectionModel;

namespace qz::client {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // AllFields: column i is field i, whatever its visibility (the grid widget picks and orders
    // its own columns over this). VisibleFields: the visible fields in field order.
    enum class Columns { AllFields, VisibleFields };
    static constexpr int ValueRole = Qt::UserRole + 1;  // the stored value as a QVariant

    explicit DataSetModel(ClientDataSet* dataSet, QObject* parent = nullptr, Columns columns = Columns::AllFields);

    ClientDataSet* dataSet() const { return dataSet_; }
    Field* fieldAt(int column) const;              // null outside the columns
    int columnOf(const QString& fieldName) const;  // -1 when the field is not a column
    void refreshColumns();                         // after fields were shown or hidden

    // Keeps the current row of a view over this model and the dataset's current row together.
    void bindSelection(QItemSelectionModel* selection);

    // The message of the last refused edit or failed move (also sent as errorOccurred).
    QString lastError() const { return lastError_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void errorOccurred(const QString& message);

private:
    void reset();
    void buildColumns();
    void followCurrent();
    void fail(const std::exception& e);

    QPointer<ClientDataSet> dataSet_;
    Columns mode_;
    std::vector<int> columns_;  // field index per column
    int rows_ = 0;              // the row count the views were told
    QPointer<QItemSelectionModel> selection_;
    bool syncing_ = false;
    QString lastError_;
};

// The editing rule of the item models over a dataset: a cell is editable while the dataset can be
// modified and the field is a data field that is not read-only.
Qt::ItemFlags fieldItemFlags(const ClientDataSet& dataSet, const Field& field);
// An edited cell: the dataset moves to the row, enters edit state and takes the editor's value (a
// check box's boolean, else the typed text). False when the move was refused; a value that does
// not convert or validate raises.
bool setFieldFromEditor(ClientDataSet& dataSet, int row, Field& field, const QVariant& value);

// A stored value as a QVariant: integers as qlonglong, floats as double, texts as QString, BLOBs
// as QByteArray, dates as QDateTime, null as an invalid QVariant.
QVariant toVariant(const Value& v);

}  // namespace qz::client

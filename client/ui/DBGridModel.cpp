#include "client/ui/DBGridModel.h"

#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetModel.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

DBGridModel::DBGridModel(DBGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

int DBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.columnCount(); }

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= grid_.columnCount()) return {};
    const DBGridColumn& column = grid_.column(index.column());
    try {
        switch (role) {
            case Qt::DisplayRole: return column.displayText(index.row());
            case Qt::EditRole: {
                Field* f = column.field();
                return f ? grid_.dataSet()->textAt(index.row(), f->index()) : QString();
            }
            case Qt::TextAlignmentRole: return QVariant::fromValue(column.alignment());
            default: return {};
        }
    } catch (const std::exception&) {
        return {};  // a text handler that fails shows nothing rather than breaking the paint
    }
}

bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_ || grid_.isReadOnly()) return false;
    const DBGridColumn& column = grid_.column(index.column());
    Field* f = column.field();
    if (!f || column.readOnly()) return false;
    try {
        return setFieldFromEditor(*grid_.dataSet(), index.row(), *f, value);
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= grid_.columnCount()) return Qt::NoItemFlags;
    const DBGridColumn& column = grid_.column(index.column());
    Field* f = column.field();
    if (!f) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Qt::ItemFlags out = fieldItemFlags(*grid_.dataSet(), *f);
    if (grid_.isReadOnly() || column.readOnly()) out &= ~Qt::ItemIsEditable;
    return out;
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= grid_.columnCount()) return {};
    const DBGridColumn& column = grid_.column(section);
    switch (role) {
        case Qt::DisplayRole: return grid_.titleText(column);
        case Qt::TextAlignmentRole: return QVariant::fromValue(column.titleAlignment());
        default: return {};
    }
}

bool DBGridModel::canFetchMore(const QModelIndex& parent) const {
    ClientDataSet* ds = grid_.dataSet();
    return !parent.isValid() && ds && ds->active() && !ds->allFetched();
}

void DBGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    ClientDataSet* ds = grid_.dataSet();
    const int before = rows_;
    ds->fetchMore();  // announces the new rows through rowsAppended
    if (rows_ == before && ds->visibleRowCount() != rows_) reset();
}

void DBGridModel::reset() {
    beginResetModel();
    ClientDataSet* ds = grid_.dataSet();
    rows_ = ds && ds->active() ? ds->visibleRowCount() : 0;
    endResetModel();
}

void DBGridModel::rowChanged(int row) {
    if (row < 0 || row >= rows_ || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DBGridModel::rowsInserted(int first, int last) {
    if (first < 0 || first > rows_ || last < first) return reset();
    beginInsertRows({}, first, last);
    rows_ += last - first + 1;
    endInsertRows();
}

void DBGridModel::rowRemoved(int row) {
    if (row < 0 || row >= rows_) return reset();
    beginRemoveRows({}, row, row);
    --rows_;
    endRemoveRows();
}

void DBGridModel::columnChanged(int column) {
    if (column < 0 || column >= columnCount()) return;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column));
}

void DBGridModel::headersChanged() {
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

}  // namespace qz::client

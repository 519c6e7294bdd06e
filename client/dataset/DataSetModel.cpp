/*
 * Adapts a ClientDataSet to Qt's table model. The constructor picks the columns from the dataset's
 * fields and records the row count. It then turns the dataset's signals into Qt insert, remove,
 * change or reset notifications, so rows_ stays equal to what the views were told. Reads go
 * through the dataset's text and value accessors by row and field index, and edits go through
 * setFieldFromEditor, which moves the dataset's cursor. bindSelection and followCurrent keep a
 * view's current row and the dataset's current row in step, with syncing_ stopping each side from
 * echoing the other's change back; failures land in lastError_ and errorOccurred.
 */
#include "client/dataset/DataSetModel.h"

#include <QDate>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QTime>

#include "common/DateTime.h"

namespace qz::client {

// Each Value type maps to one QVariant type; a DateTime serial is split into civil fields by
// civilFromSerial and rebuilt as a QDateTime from year down to second.
QVariant toVariant(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return {};
    case Value::Type::Integer: return QVariant(qlonglong(v.asInteger()));
    case Value::Type::Float: return QVariant(v.asFloat());
    case Value::Type::Boolean: return QVariant(v.asBoolean());
    case Value::Type::Text: return QVariant(QString::fromStdString(v.text()));
    case Value::Type::Blob: return QVariant(QByteArray::fromStdString(v.blob().bytes));
    case Value::Type::DateTime: {
        const CivilDateTime c = civilFromSerial(v.dateTime().serial);
        return QVariant(QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second)));
    }
    }
    // Reached only when the type holds a value outside the enumerators; it answers an invalid
    // QVariant, as null does.
    return {};
}

DataSetModel::DataSetModel(ClientDataSet* dataSet, QObject* parent, Columns columns)
    : QAbstractTableModel(parent), dataSet_(dataSet), mode_(columns) {
    buildColumns();
    // rows_ is set before any signal is connected, so the first notifications are checked against
    // the count the views start from.
    rows_ = dataSet_ ? dataSet_->visibleRowCount() : 0;
    if (!dataSet_) return;
    connect(dataSet_, &ClientDataSet::layoutChanged, this, &DataSetModel::reset);
    // A changed row repaints its whole span of columns; a row the views have not been told about
    // is ignored.
    connect(dataSet_, &ClientDataSet::dataChanged, this, [this](int row) {
        if (row >= 0 && row < rows_ && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    // A state change such as entering edit repaints only the dataset's current row.
    connect(dataSet_, &ClientDataSet::stateChanged, this, [this] {
        const int row = dataSet_->currentRow();
        if (row >= 0 && row < rows_ && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    connect(dataSet_, &ClientDataSet::rowInserted, this, [this](int row) {
        // An insert is passed on as one row only when it lies within 0..rows_ and the dataset grew
        // by exactly one; anything else resets. Example: with rows_ 10, an insert at 10 with 11
        // visible rows inserts, but with 12 it resets.
        if (row < 0 || row > rows_ || rows_ + 1 != dataSet_->visibleRowCount()) return reset();
        beginInsertRows({}, row, row);
        ++rows_;
        endInsertRows();
    });
    connect(dataSet_, &ClientDataSet::rowRemoved, this, [this](int row) {
        // The same check for removal: the row must exist and the dataset must have shrunk by
        // exactly one, else the model resets.
        if (row < 0 || row >= rows_ || rows_ - 1 != dataSet_->visibleRowCount()) return reset();
        beginRemoveRows({}, row, row);
        --rows_;
        endRemoveRows();
    });
    connect(dataSet_, &ClientDataSet::rowsAppended, this, [this](int first, int last) {
        // Appended rows must start at the old end and stop at the dataset's last visible row; e.g.
        // rows_ 50, first 50, last 99 with 100 visible rows.
        if (first != rows_ || last + 1 != dataSet_->visibleRowCount()) return reset();
        beginInsertRows({}, first, last);
        rows_ = last + 1;
        endInsertRows();
    });
    connect(dataSet_, &ClientDataSet::currentChanged, this, [this] { followCurrent(); });
}

// Column c shows field columns_[c]. With fields 0..3 and field 1 hidden, VisibleFields gives 0, 2,
// 3 and AllFields gives 0, 1, 2, 3.
void DataSetModel::buildColumns() {
    columns_.clear();
    if (!dataSet_) return;
    for (int i = 0; i < dataSet_->fieldCount(); ++i)
        if (mode_ == Columns::AllFields || dataSet_->field(i)->visible) columns_.push_back(i);
}

void DataSetModel::reset() {
    beginResetModel();
    buildColumns();
    rows_ = dataSet_ ? dataSet_->visibleRowCount() : 0;
    endResetModel();
    // Runs after endResetModel because the reset clears the view's current index; this puts it
    // back on the dataset's current row.
    followCurrent();
}

void DataSetModel::refreshColumns() { reset(); }

Field* DataSetModel::fieldAt(int column) const {
    if (!dataSet_ || column < 0 || std::size_t(column) >= columns_.size()) return nullptr;
    return dataSet_->field(columns_[std::size_t(column)]);
}

int DataSetModel::columnOf(const QString& fieldName) const {
    const Field* f = dataSet_ ? dataSet_->findField(fieldName) : nullptr;
    if (!f) return -1;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c] == f->index()) return int(c);
    return -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    const Field* f = fieldAt(index.column());
    // Also checks the dataset's live row count, which can already be smaller than rows_ before the
    // matching signal has arrived.
    if (!f || !dataSet_ || index.row() < 0 || index.row() >= rows_ || index.row() >= dataSet_->visibleRowCount()) return {};
    try {
        switch (role) {
        case Qt::DisplayRole: return dataSet_->displayTextAt(index.row(), f->index());
        case Qt::EditRole: return dataSet_->textAt(index.row(), f->index());
        case ValueRole: return toVariant(dataSet_->valueAt(index.row(), f->index()));
        case Qt::TextAlignmentRole:
            // Numeric fields align right, all others left.
            if (isNumericKind(f->kind())) return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
            return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
        default: return {};
        }
    } catch (const std::exception&) {
        return {};  // a text handler that fails shows nothing rather than breaking the paint
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Field* f = fieldAt(index.column());
    // Both the edit and display roles are accepted; rows past rows_ are refused.
    if (!f || !dataSet_ || (role != Qt::EditRole && role != Qt::DisplayRole) || index.row() >= rows_) return false;
    try {
        return setFieldFromEditor(*dataSet_, index.row(), *f, value);
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        fail(e);
        return false;
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    const Field* f = fieldAt(index.column());
    if (!f || !dataSet_) return Qt::NoItemFlags;
    return fieldItemFlags(*dataSet_, *f);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // The vertical header numbers rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    const Field* f = fieldAt(section);
    return f ? QVariant(f->caption()) : QVariant();
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    // Only the top level fetches, and only while the dataset is active and not every row has been
    // fetched.
    return !parent.isValid() && dataSet_ && dataSet_->active() && !dataSet_->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    try {
        dataSet_->fetchMore();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void DataSetModel::bindSelection(QItemSelectionModel* selection) {
    if (selection_) disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection_) return;
    connect(selection_, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Ignored while followCurrent is moving the selection, and when the view already agrees
        // with the dataset; setRecNo counts from 1, hence row + 1.
        if (syncing_ || !dataSet_ || !current.isValid() || current.row() == dataSet_->currentRow()) return;
        try {
            dataSet_->setRecNo(current.row() + 1);
        } catch (const Abort&) {
        } catch (const std::exception& e) {
            fail(e);
        }
        // When the dataset did not end on the chosen row, the selection is pulled back to the row
        // the dataset really holds.
        if (dataSet_ && dataSet_->currentRow() != current.row()) followCurrent();  // the move was refused
    });
    followCurrent();
}

void DataSetModel::followCurrent() {
    // Acts only for a selection over this model. syncing_ blocks re-entry, since setCurrentIndex
    // fires currentRowChanged back into the handler in bindSelection.
    if (!selection_ || syncing_ || selection_->model() != this) return;
    const int row = dataSet_ ? dataSet_->currentRow() : -1;
    syncing_ = true;
    if (row < 0 || row >= rows_ || columns_.empty()) {
        selection_->clearCurrentIndex();
    } else if (selection_->currentIndex().row() != row) {
        // Keeps the view's current column, clamped to the last column; an invalid current index
        // has column -1, which becomes 0.
        const int column = std::max(0, selection_->currentIndex().column());
        selection_->setCurrentIndex(index(row, std::min(column, int(columns_.size()) - 1)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    syncing_ = false;
}

void DataSetModel::fail(const std::exception& e) {
    lastError_ = QString::fromUtf8(e.what());
    emit errorOccurred(lastError_);
}

Qt::ItemFlags fieldItemFlags(const ClientDataSet& dataSet, const Field& field) {
    Qt::ItemFlags out = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Calculated and lookup fields are never editable, whatever the dataset allows.
    const bool computed = field.fieldClass() == FieldClass::Calculated || field.fieldClass() == FieldClass::Lookup;
    if (dataSet.canModify() && !field.readOnly && !computed) out |= Qt::ItemIsEditable;
    return out;
}

bool setFieldFromEditor(ClientDataSet& dataSet, int row, Field& field, const QVariant& value) {
    // Moves the cursor first; if the dataset is still not on the row, the move was refused and
    // nothing is written.
    if (dataSet.currentRow() != row) dataSet.setRecNo(row + 1);
    if (dataSet.currentRow() != row) return false;
    dataSet.edit();
    // Only a boolean editor value on a boolean field is set directly; every other combination goes
    // through the field's text conversion.
    if (value.typeId() == QMetaType::Bool && field.kind() == FieldKind::Boolean) field.setAsBoolean(value.toBool());
    else field.setText(value.toString());
    return true;
}

}  // namespace qz::client

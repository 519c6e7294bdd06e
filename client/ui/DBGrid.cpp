#include "client/ui/DBGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/dataset/DisplayText.h"
#include "client/dataset/Field.h"

namespace qz::client {

// --- DBGridColumn ---

int DBGridColumn::index() const {
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (&grid_->column(i) == this) return i;
    return -1;
}

Field* DBGridColumn::field() const {
    ClientDataSet* ds = grid_->dataSet();
    return ds ? ds->findField(fieldName_) : nullptr;
}

void DBGridColumn::setTitle(const QString& title) {
    title_ = title;
    grid_->columnChanged(*this);
}

QString DBGridColumn::caption() const {
    if (!title_.isEmpty()) return title_;
    if (Field* f = field()) return f->caption();
    return fieldName_;
}

void DBGridColumn::setWidth(int pixels) {
    width_ = pixels;
    grid_->columnChanged(*this);
}

void DBGridColumn::setVisible(bool visible) {
    visible_ = visible;
    grid_->columnChanged(*this);
}

void DBGridColumn::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    grid_->columnChanged(*this);
}

void DBGridColumn::setSortMarker(SortMarker marker) {
    for (int i = 0; i < grid_->columnCount(); ++i) grid_->column(i).sortMarker_ = SortMarker::None;
    sortMarker_ = marker;
    grid_->columnChanged(*this);
}

QString DBGridColumn::displayText(int row) const {
    Field* f = field();
    ClientDataSet* ds = grid_->dataSet();
    if (!f || !ds || row < 0 || row >= ds->visibleRowCount()) return {};
    // A format of the column's own formats the raw value; otherwise the field's text, which
    // honours its get-text handler.
    if (!displayFormat_.isEmpty() && (isNumericKind(f->kind()) || isDateKind(f->kind()))) {
        FieldFormat format = fieldFormatOf(*f);
        format.displayFormat = displayFormat_;
        return client::displayText(ds->valueAt(row, f->index()), format);
    }
    return ds->displayTextAt(row, f->index());
}

// --- DBGridModel ---

DBGridModel::DBGridModel(DBGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

int DBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.columnCount(); }

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= grid_.columnCount()) return {};
    const DBGridColumn& column = grid_.column(index.column());
    switch (role) {
        case Qt::DisplayRole: return column.displayText(index.row());
        case Qt::TextAlignmentRole: {
            Field* f = column.field();
            const bool right = f && isNumericKind(f->kind());
            return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
        }
        default: return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < grid_.columnCount())
        return grid_.column(section).caption();
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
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

// --- DBGrid ---

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DBGridModel(*this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !dataSet_ || !current.isValid() || !dataSet_->active()) return;
        syncing_ = true;
        QString failure;
        try {
            if (dataSet_->currentRow() != current.row()) dataSet_->setRecNo(current.row() + 1);
        } catch (const Abort&) {
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        syncing_ = false;
        // A refused move (a pending edit that does not post) leaves the grid on the current record.
        if (dataSet_->currentRow() != current.row()) syncFromDataSet(dataSet_->currentRow());
        if (!failure.isEmpty()) showMessage(failure);
    });
}

DBGrid::~DBGrid() {
    for (auto& c : dataSetConnections_) disconnect(c);
}

void DBGrid::setDataSet(ClientDataSet* dataSet) {
    for (auto& c : dataSetConnections_) disconnect(c);
    dataSetConnections_.clear();
    dataSet_ = dataSet;
    wasActive_ = dataSet && dataSet->active();
    if (dataSet) {
        dataSetConnections_ = {
            connect(dataSet, &ClientDataSet::layoutChanged, this, [this] { reload(); }),
            connect(dataSet, &ClientDataSet::stateChanged, this,
                    [this] {
                        if (dataSet_->active() != wasActive_) reload();
                        else model_->rowChanged(dataSet_->currentRow());
                    }),
            connect(dataSet, &ClientDataSet::dataChanged, this, [this](int row) { model_->rowChanged(row); }),
            connect(dataSet, &ClientDataSet::rowInserted, this, [this](int row) { model_->rowsInserted(row, row); }),
            connect(dataSet, &ClientDataSet::rowRemoved, this, [this](int row) { model_->rowRemoved(row); }),
            connect(dataSet, &ClientDataSet::rowsAppended, this,
                    [this](int first, int last) { model_->rowsInserted(first, last); }),
            connect(dataSet, &ClientDataSet::currentChanged, this, [this](int row) { syncFromDataSet(row); }),
            connect(dataSet, &QObject::destroyed, this, [this] { setDataSet(nullptr); }),
        };
    }
    rebuildFieldColumns();
    model_->reset();
    applyColumnGeometry();
    if (dataSet) syncFromDataSet(dataSet->currentRow());
}

void DBGrid::reload() {
    wasActive_ = dataSet_ && dataSet_->active();
    refreshColumns();
    model_->reset();
    applyColumnGeometry();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
}

DBGridColumn& DBGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    if (!ownColumns_) {
        columns_.clear();
        ownColumns_ = true;
    }
    columns_.push_back(std::unique_ptr<DBGridColumn>(new DBGridColumn(this, fieldName)));
    DBGridColumn& c = *columns_.back();
    c.title_ = title;
    c.width_ = width;
    model_->reset();
    applyColumnGeometry();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
    return c;
}

void DBGrid::clearColumns() {
    ownColumns_ = false;
    columns_.clear();
    rebuildFieldColumns();
    model_->reset();
    applyColumnGeometry();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
}

DBGridColumn* DBGrid::columnAt(int viewColumn) const {
    if (viewColumn < 0 || viewColumn >= columnCount()) return nullptr;
    return columns_[std::size_t(viewColumn)].get();
}

void DBGrid::refreshColumns() {
    if (!ownColumns_) {
        // Only a change of the fields rebuilds the columns: a re-sort keeps markers and widths.
        std::vector<QString> names;
        if (dataSet_)
            for (int i = 0; i < dataSet_->fieldCount(); ++i)
                if (Field* f = dataSet_->field(i); f && f->visible) names.push_back(f->fieldName());
        std::vector<QString> current;
        for (auto& c : columns_) current.push_back(c->fieldName());
        if (names != current) rebuildFieldColumns();
    }
}

void DBGrid::rebuildFieldColumns() {
    if (ownColumns_) return;
    columns_.clear();
    if (!dataSet_) return;
    for (int i = 0; i < dataSet_->fieldCount(); ++i) {
        Field* f = dataSet_->field(i);
        if (f && f->visible) columns_.push_back(std::unique_ptr<DBGridColumn>(new DBGridColumn(this, f->fieldName())));
    }
}

void DBGrid::columnChanged(DBGridColumn& column) {
    model_->columnChanged(column.index());
    applyColumnGeometry();
}

void DBGrid::applyColumnGeometry() {
    QHeaderView* header = horizontalHeader();
    int marked = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    for (int i = 0; i < columnCount(); ++i) {
        DBGridColumn& c = column(i);
        setColumnHidden(i, !c.visible());
        int width = c.width();
        if (width <= 0)
            if (Field* f = c.field(); f && f->displayWidth > 0) width = f->displayWidth * fontMetrics().averageCharWidth() + 8;
        if (width > 0) header->resizeSection(i, width);
        if (c.sortMarker() != SortMarker::None) {
            marked = i;
            order = c.sortMarker() == SortMarker::Up ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
    }
    header->setSortIndicator(marked, order);
}

void DBGrid::syncFromDataSet(int row) {
    if (syncing_) return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(model_->index(row, std::max(0, std::min(col, model_->columnCount() - 1))));
    } else {
        clearSelection();
    }
    syncing_ = false;
}

void DBGrid::titleClicked(int section) {
    if (DBGridColumn* c = columnAt(section); c && onTitleClick) onTitleClick(*c);
    applyColumnGeometry();  // the header flips its indicator by itself; the columns' markers rule
}

}  // namespace qz::client

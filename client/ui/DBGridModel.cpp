/*
 * Presents the grid's dataset as a table model whose columns are the grid's columns. Each view row
 * is either one dataset row or, with group fields set, an entry of a map that buildGroups builds.
 * reset rebuilds that map and the row count together. rowCount, data, flags and setData then
 * translate each view row through dataRow, where -1 marks a group head. The dataset's change
 * notices arrive through rowChanged, rowsInserted, rowRemoved and columnChanged; inserts and
 * removals reach the view as such only when ungrouped, otherwise they cost a full reset.
 */
#include "client/ui/DBGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetModel.h"
#include "client/ui/DBGrid.h"

#include <algorithm>

namespace qz::client {

DBGridModel::DBGridModel(DBGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

// The count is rows_ rather than the dataset's count: the view may only learn of rows through the
// begin/end notifications below, so the two can differ between a dataset change and its notice.
int DBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.columnCount(); }

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= grid_.columnCount()) return {};
    const DBGridColumn& column = grid_.column(index.column());
    const int row = dataRow(index.row());
    if (row < 0) {  // a group row: its text spans the row
        // A group entry in map_ holds -1 minus its index into groups_, so -1 is group 0 and -3 is
        // group 2.
        const Group& g = groups_[std::size_t(-1 - map_[std::size_t(index.row())])];
        switch (role) {
            case Qt::DisplayRole: return index.column() == 0 ? groupText(g) : QString();
            case Qt::FontRole: {
                QFont f = grid_.font();
                f.setBold(true);
                return f;
            }
            case Qt::BackgroundRole: return QBrush(QColor(0xEE, 0xF2, 0xF8));
            case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            default: return {};
        }
    }
    // Display text is the column's; edit text is the dataset's text for the column's field, and a
    // column without a field edits as empty.
    try {
        switch (role) {
            case Qt::DisplayRole: return column.displayText(row);
            case Qt::EditRole: {
                Field* f = column.field();
                return f ? grid_.dataSet()->textAt(row, f->index()) : QString();
            }
            case Qt::TextAlignmentRole: return QVariant::fromValue(column.alignment());
            default: return {};
        }
    } catch (const std::exception&) {
        return {};  // a text handler that fails shows nothing rather than breaking the paint
    }
}

bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Other roles, rows past the known count and a read-only grid are refused here; group rows,
    // columns without a field and read-only columns are refused below.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_ || grid_.isReadOnly()) return false;
    const DBGridColumn& column = grid_.column(index.column());
    Field* f = column.field();
    const int row = dataRow(index.row());
    if (!f || column.readOnly() || row < 0) return false;
    try {
        return setFieldFromEditor(*grid_.dataSet(), row, *f, value);
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= grid_.columnCount()) return Qt::NoItemFlags;
    // Group rows can be selected but never edited, whatever the column.
    if (isGroupRow(index.row())) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const DBGridColumn& column = grid_.column(index.column());
    Field* f = column.field();
    if (!f) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Qt::ItemFlags out = fieldItemFlags(*grid_.dataSet(), *f);
    // The field's own rule decides the flags, and a read-only grid or column only strips editing
    // from them.
    if (grid_.isReadOnly() || column.readOnly()) out &= ~Qt::ItemIsEditable;
    return out;
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row numbers count view rows from 1, so with grouping the group heads are numbered too.
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= grid_.columnCount()) return {};
    const DBGridColumn& column = grid_.column(section);
    switch (role) {
        case Qt::DisplayRole: {
            QString title = grid_.titleText(column);
            // With several sort keys each marked title shows its arrow and its place.
            if (grid_.multiSortMarking() && column.sortMarker() != SortMarker::None) {
                title += column.sortMarker() == SortMarker::Up ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
                // The place number appears only when more than one column is sorted; a single sort
                // key shows just its arrow.
                if (grid_.sortColumns().size() > 1) title += QString::number(column.sortIndex());
            }
            return title;
        }
        case Qt::TextAlignmentRole: return QVariant::fromValue(column.titleAlignment());
        default: return {};
    }
}

bool DBGridModel::canFetchMore(const QModelIndex& parent) const {
    ClientDataSet* ds = grid_.dataSet();
    // While grouped no packets are fetched, since the group map covers only the rows present at
    // the last reset.
    return !parent.isValid() && !grouped_ && ds && ds->active() && !ds->allFetched();
}

void DBGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    ClientDataSet* ds = grid_.dataSet();
    const int before = rows_;
    ds->fetchMore();  // announces the new rows through rowsAppended
    // If the fetch announced nothing but the dataset's visible count moved, a reset brings rows_
    // back in line.
    if (rows_ == before && ds->visibleRowCount() != rows_) reset();
}

void DBGridModel::reset() {
    beginResetModel();
    ClientDataSet* ds = grid_.dataSet();
    // buildGroups runs first because it sets grouped_, which decides whether rows_ is the map's
    // length or the dataset's visible count.
    buildGroups();
    rows_ = grouped_ ? int(map_.size()) : ds && ds->active() ? ds->visibleRowCount() : 0;
    endResetModel();
}

int DBGridModel::dataRow(int viewRow) const {
    if (!grouped_) return viewRow;
    // Any negative map entry, that is any group head, comes out as -1.
    return viewRow >= 0 && viewRow < int(map_.size()) ? std::max(-1, map_[std::size_t(viewRow)]) : -1;
}

int DBGridModel::viewRow(int dataRow) const {
    if (!grouped_) return dataRow;
    return dataRow >= 0 && dataRow < int(viewOf_.size()) ? viewOf_[std::size_t(dataRow)] : -1;
}

void DBGridModel::toggleGroup(int viewRow) {
    if (!isGroupRow(viewRow)) return;
    const QString& key = groups_[std::size_t(-1 - map_[std::size_t(viewRow)])].key;
    // QSet::remove reports whether the key was there: present means expand, absent means collapse.
    // Keys are built from values, so the state survives the reset.
    if (!collapsed_.remove(key)) collapsed_.insert(key);
    reset();
}

QString DBGridModel::groupText(const Group& g) const {
    // Indented four spaces per level: a level-1 group titled Kind with value Steel and 2 rows
    // reads "    Kind: Steel (2)".
    return QString(g.level * 4, u' ') + g.title + QStringLiteral(": ") + g.value + QStringLiteral(" (%1)").arg(g.count);
}

void DBGridModel::buildGroups() {
    map_.clear();
    viewOf_.clear();
    groups_.clear();
    ClientDataSet* ds = grid_.dataSet();
    const QStringList fields = grid_.groupFields();
    grouped_ = !fields.isEmpty() && ds && ds->active();
    if (!grouped_) return;
    // Each group field's text as its column shows it, else as the field shows it.
    struct Level {
        const DBGridColumn* column = nullptr;
        int field = -1;
        QString title;
    };
    std::vector<Level> levels;
    for (const QString& name : fields) {
        Level l;
        for (int i = 0; i < grid_.columnCount() && !l.column; ++i)
            if (grid_.column(i).fieldName().compare(name, Qt::CaseInsensitive) == 0) l.column = &grid_.column(i);
        Field* f = ds->findField(name);
        l.field = f ? f->index() : -1;
        l.title = l.column ? l.column->caption() : f ? f->caption() : name;
        l.title.replace(u'|', u' ');
        levels.push_back(l);
    }
    const int rows = ds->visibleRowCount();
    viewOf_.assign(std::size_t(rows), -1);
    std::vector<QString> previous;
    std::vector<int> open(levels.size(), -1);
    // Worked case with one group field and values X, X, Y: groups_ becomes X (2) and Y (1), map_
    // is -1, 0, 1, -2, 2 and viewOf_ is 1, 2, 4. With X collapsed, map_ is -1, -2, 2 and viewOf_
    // is -1, -1, 2.
    for (int r = 0; r < rows; ++r) {
        std::vector<QString> values;
        for (const Level& l : levels)
            values.push_back(l.column ? l.column->displayText(r) : l.field >= 0 ? ds->displayTextAt(r, l.field) : QString());
        // changed is the first level whose value differs from the previous row, ignoring case; the
        // first row has no previous, so all levels open. Only adjacent rows are compared, so a
        // value that returns after another starts a new group with the same key.
        std::size_t changed = 0;
        if (!previous.empty())
            while (changed < values.size() && values[changed].compare(previous[changed], Qt::CaseInsensitive) == 0) ++changed;
        for (std::size_t level = changed; level < levels.size(); ++level) {
            QString key;
            // The key joins the case-folded values of this level and all levels above it, each
            // followed by the separator character, so one value under two different parents gives
            // two keys.
            for (std::size_t k = 0; k <= level; ++k) key += values[k].toCaseFolded() + QChar(0x1F);
            groups_.push_back({int(level), key, levels[level].title, values[level], 0});
            open[level] = int(groups_.size()) - 1;
            bool hidden = false;
            // A new head is hidden only when a group above it is collapsed; its own collapse hides
            // its rows, not itself.
            for (std::size_t up = 0; up < level && !hidden; ++up) hidden = collapsed_.contains(groups_[std::size_t(open[up])].key);
            if (!hidden) map_.push_back(-1 - open[level]);
        }
        bool hidden = false;
        // Every open group counts the row even when it is hidden, so a collapsed head still shows
        // the full count; the row is hidden when any of its groups is collapsed.
        for (int g : open) {
            ++groups_[std::size_t(g)].count;
            hidden = hidden || collapsed_.contains(groups_[std::size_t(g)].key);
        }
        if (!hidden) {
            viewOf_[std::size_t(r)] = int(map_.size());
            map_.push_back(r);
        }
        previous = std::move(values);
    }
}

void DBGridModel::rowChanged(int row) {
    // The dataset row becomes its view row; a row inside a collapsed group has none and is
    // skipped.
    row = viewRow(row);
    if (row < 0 || row >= rows_ || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DBGridModel::rowsInserted(int first, int last) {
    // While grouped, or when the range does not fit the known rows, the map cannot be patched, so
    // the whole model is reset instead.
    if (grouped_ || first < 0 || first > rows_ || last < first) return reset();
    beginInsertRows({}, first, last);
    rows_ += last - first + 1;
    endInsertRows();
}

void DBGridModel::rowRemoved(int row) {
    // Same rule as insertion: a grouped or out-of-range removal falls back to a full reset.
    if (grouped_ || row < 0 || row >= rows_) return reset();
    beginRemoveRows({}, row, row);
    --rows_;
    endRemoveRows();
}

void DBGridModel::columnChanged(int column) {
    if (column < 0 || column >= columnCount()) return;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // The whole column is announced along with its title, so every cell drawn with the column's
    // settings is drawn again.
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column));
}

void DBGridModel::headersChanged() {
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

}  // namespace qz::client

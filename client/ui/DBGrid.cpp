/*
 * Shows a ClientDataSet in a table through a DBGridModel, and keeps the grid's current row and the
 * dataset's current record in step both ways. The syncing_ flag stops each side from echoing the
 * other. Columns are built from the dataset's visible fields until a caller adds, inserts, moves
 * or removes one; after that the grid owns its column list. Sort markers become a dataset index,
 * and group fields put spanning group rows into the model. The title filter row installs a record
 * filter, and the footer strip shows totals. Changes to columns reset the model, lay out the
 * column widths, invalidate the footers and re-select the current record, in that order;
 * updateGeometries makes room for the footer and the filter row around the viewport.
 */
#include "client/ui/DBGrid.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGridFilterRow.h"
#include "client/ui/DBGridFooter.h"
#include "client/ui/GridTitleFilter.h"
#include "client/ui/DBGridModel.h"

namespace qz::client {

namespace {

constexpr int kDefaultColumnWidth = 64;  // the platform's default column width
constexpr int kMeasuredRows = 2000;       // the rows whose texts widen their columns
constexpr int kLongestTextWidth = 320;    // a text column grows no wider for its cells
// Property names stored on the grid itself: one marks a pending fit, one caches the measured
// widths, and one marks a pass run for a resize.
constexpr const char* kFitScheduled = "qzFitScheduled";
constexpr const char* kMeasured = "qzMeasuredWidths";  // per column, what it needs
constexpr const char* kResizing = "qzResizing";

// The cells or footers changed: the columns are fitted to them again on the next turn of the event
// loop (a burst of changes costs one pass).
void fitSoon(QObject& grid, std::function<void()> fit) {
    // Only the first call's function is kept until the timer fires. Every caller in this file
    // passes the same applyColumnGeometry call, so dropping the later ones loses nothing.
    if (grid.property(kFitScheduled).toBool()) return;
    grid.setProperty(kFitScheduled, true);
    // The grid is the timer's context object, so the call is dropped if the grid is destroyed
    // before the event loop turns.
    QTimer::singleShot(0, &grid, [&grid, fit = std::move(fit)] {
        grid.setProperty(kFitScheduled, false);
        fit();
    });
}

}  // namespace

// The titles of the grid: a section's title needs what the style draws around it, every line of
// it and, while it shows one, the sort mark.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    // Builds the style option as the header would paint that section and asks the style for the
    // section size. A marked title gets a square of the section's height plus the header margin
    // for the arrow: height 20 and margin 4 add 24 pixels.
    int titleWidth(int logical, bool marked) const {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logical;
        option.text = model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString() : QString();
        option.fontMetrics = fontMetrics();
        QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
        if (marked && isSortIndicatorShown()) size.rwidth() += size.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
        return size.width();
    }
};

// Red sits in the low byte, green in the next and blue in the third: 0x0000FF gives red 255, green
// 0, blue 0.
QColor platformColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent),
      model_(new DBGridModel(*this)),
      footer_(new DBGridFooter(*this)),
      fixedColor_(platformColor(10272462)),
      footerColor_(platformColor(15724519)) {
    // Installed before the model is set; neededWidths casts the horizontal header to TitleHeader,
    // so it must stay this class.
    setHorizontalHeader(new TitleHeader(this));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    updateTabNavigation();
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // A section of -1 shows no arrow until a column is marked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setHighlightSections(false);
    footer_->hide();
    applyTitleStyle();
    // Group rows move on every reset, so their spans are cleared and laid again after it.
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::applyGroupSpans);
    // A total computed anew may need a wider column.
    connect(footer_, &DBGridFooter::textsComputed, this, [this] { fitSoon(*this, [this] { applyColumnGeometry(); }); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    // A title border dragged: the column keeps that width when the grid lays its columns out again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // placingColumns_ is set while applyColumnGeometry resizes the sections, so widths the
        // grid sets itself are not taken as widths the user chose. Otherwise an auto-fitted width
        // would become the column's fixed width.
        if (placingColumns_ || size <= 0 || logical < 0 || logical >= columnCount()) return;
        if (column(logical).visible()) column(logical).width_ = size;
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // syncing_ covers the echo: moving the dataset raises currentChanged, and syncFromDataSet
        // returns at once while the flag is set.
        if (syncing_ || !dataSet_ || !current.isValid() || !dataSet_->active()) return;
        const int row = model_->dataRow(current.row());
        if (row < 0) return;  // a group row: the record stays
        syncing_ = true;
        QString failure;
        try {
            // The dataset's record numbers start at 1 and the rows at 0: view row data row 4 is
            // record 5.
            if (dataSet_->currentRow() != row) dataSet_->setRecNo(row + 1);
        } catch (const Abort&) {
        } catch (const std::exception& e) {
            // Abort is swallowed without a message; any other exception's text is shown only after
            // syncing_ is cleared again.
            failure = QString::fromUtf8(e.what());
        }
        syncing_ = false;
        // A refused move (a pending edit that does not post) leaves the grid on the current record.
        if (dataSet_->currentRow() != row) syncFromDataSet(dataSet_->currentRow());
        if (!failure.isEmpty()) showMessage(failure);
    });
}

DBGrid::~DBGrid() {
    // Drops each connection made to the dataset in setDataSet.
    for (auto& c : dataSetConnections_) disconnect(c);
}

void DBGrid::setDataSet(ClientDataSet* dataSet) {
    for (auto& c : dataSetConnections_) disconnect(c);
    dataSetConnections_.clear();
    dataSet_ = dataSet;
    // Remembered so that stateChanged can tell an open or close, which needs a full reload, from
    // an edit-state change that refreshes one row.
    wasActive_ = dataSet && dataSet->active();
    if (dataSet) {
        // Each row event updates the model by its own call and then invalidates the footers and
        // schedules a column fit. The handles are kept so that a later setDataSet or the
        // destructor can cut them.
        dataSetConnections_ = {
            connect(dataSet, &ClientDataSet::layoutChanged, this, [this] { reload(); }),
            connect(dataSet, &ClientDataSet::stateChanged, this,
                    [this] {
                        if (dataSet_->active() != wasActive_) return reload();
                        model_->rowChanged(dataSet_->currentRow());
                        dataChangedInDataSet();
                    }),
            connect(dataSet, &ClientDataSet::dataChanged, this,
                    [this](int row) {
                        model_->rowChanged(row);
                        dataChangedInDataSet();
                    }),
            connect(dataSet, &ClientDataSet::rowInserted, this,
                    [this](int row) {
                        model_->rowsInserted(row, row);
                        dataChangedInDataSet();
                    }),
            connect(dataSet, &ClientDataSet::rowRemoved, this,
                    [this](int row) {
                        // The view moving its current row off the removed one is no move of the
                        // user's: it must not post the record the dataset is discarding.
                        const bool wasSyncing = syncing_;
                        // The previous value is restored rather than cleared, because the removal
                        // may arrive while a move of the grid's own is under way.
                        syncing_ = true;
                        model_->rowRemoved(row);
                        syncing_ = wasSyncing;
                        dataChangedInDataSet();
                    }),
            connect(dataSet, &ClientDataSet::rowsAppended, this,
                    [this](int first, int last) {
                        model_->rowsInserted(first, last);
                        dataChangedInDataSet();
                    }),
            connect(dataSet, &ClientDataSet::currentChanged, this, [this](int row) { syncFromDataSet(row); }),
            connect(dataSet, &QObject::destroyed, this, [this] { setDataSet(nullptr); }),
        };
    }
    // The columns come first because the model reads them on reset. The widths follow the reset
    // because they measure its rows, and the current record is selected last, on the new rows.
    rebuildFieldColumns();
    model_->reset();
    applyColumnGeometry();
    footer_->invalidate();
    if (dataSet) syncFromDataSet(dataSet->currentRow());
}

void DBGrid::reload() {
    wasActive_ = dataSet_ && dataSet_->active();
    // Unlike setDataSet, this keeps the columns (and their markers and widths) when the visible
    // field names are unchanged.
    refreshColumns();
    model_->reset();
    applyColumnGeometry();
    footer_->invalidate();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
}

DBGridColumn& DBGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    // The first column added by a caller discards the columns built from the fields. From then on,
    // field changes no longer rebuild the list.
    if (!ownColumns_) {
        columns_.clear();
        ownColumns_ = true;
    }
    columns_.push_back(std::unique_ptr<DBGridColumn>(new DBGridColumn(this, fieldName)));
    DBGridColumn& c = *columns_.back();
    c.title_ = title;
    // A width of 0 leaves the column to baseWidth's fallbacks.
    c.width_ = width;
    model_->reset();
    applyColumnGeometry();
    footer_->invalidate();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
    return c;
}

DBGridColumn& DBGrid::insertColumn(int position, const QString& fieldName, const QString& title, int width) {
    // Unlike addColumn, the field-built columns are kept and simply become the grid's own.
    ownColumns_ = true;
    // Out-of-range positions are clamped: -3 inserts first, and 99 with 5 columns appends as
    // position 5.
    position = std::clamp(position, 0, columnCount());
    auto it = columns_.insert(columns_.begin() + position,
                              std::unique_ptr<DBGridColumn>(new DBGridColumn(this, fieldName)));
    DBGridColumn& c = **it;
    c.title_ = title;
    c.width_ = width;
    model_->reset();
    applyColumnGeometry();
    footer_->invalidate();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
    return c;
}

void DBGrid::clearColumns() {
    ownColumns_ = false;
    columns_.clear();
    rebuildFieldColumns();
    model_->reset();
    applyColumnGeometry();
    footer_->invalidate();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
}

void DBGrid::moveColumn(int from, int to) {
    if (from < 0 || from >= columnCount()) return;
    // The target is clamped to the last index, so with 5 columns moveColumn(0, 10) makes the first
    // column the last.
    to = std::clamp(to, 0, columnCount() - 1);
    if (from == to) return;
    ownColumns_ = true;
    auto moved = std::move(columns_[std::size_t(from)]);
    columns_.erase(columns_.begin() + from);
    // The insert index counts the list after the erase, so the moved column lands at index `to` of
    // the final order.
    columns_.insert(columns_.begin() + to, std::move(moved));
    model_->reset();
    applyColumnGeometry();
    footer_->invalidate();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
}

void DBGrid::removeColumn(int index) {
    if (index < 0 || index >= columnCount()) return;
    ownColumns_ = true;
    columns_.erase(columns_.begin() + index);
    model_->reset();
    applyColumnGeometry();
    footer_->invalidate();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
}

DBGridColumn* DBGrid::columnAt(int viewColumn) const {
    // An index outside the columns gives nullptr rather than failing.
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
        // The lists are compared in order, so the same fields in a new order also rebuild.
        if (names != current) rebuildFieldColumns();
    }
}

void DBGrid::rebuildFieldColumns() {
    // A caller's own columns are never replaced here. Fields that are not visible get no column.
    if (ownColumns_) return;
    columns_.clear();
    if (!dataSet_) return;
    for (int i = 0; i < dataSet_->fieldCount(); ++i) {
        Field* f = dataSet_->field(i);
        if (f && f->visible) columns_.push_back(std::unique_ptr<DBGridColumn>(new DBGridColumn(this, f->fieldName())));
    }
}

// --- titles ---

void DBGrid::setUseMultiTitle(bool on) {
    useMultiTitle_ = on;
    model_->headersChanged();
}

QString DBGrid::titleText(const DBGridColumn& column) const {
    QString text = column.caption();
    // With multi-line titles, "Cost|Price" shows as two lines; otherwise the bar stays in the
    // text.
    if (useMultiTitle_) text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return text;
}

void DBGrid::setFixedColor(const QColor& color) {
    fixedColor_ = color;
    applyTitleStyle();
}

void DBGrid::applyTitleStyle() {
    // The fixed color becomes the section background through a style sheet, so it must be applied
    // again whenever the color changes.
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; padding: 2px 4px; border: 0px; "
                       "border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }")
            .arg(fixedColor_.name()));
}

void DBGrid::titleClicked(int section) {
    DBGridColumn* c = columnAt(section);
    // With multi-sort marking on, a click cycles that column's marker, and Ctrl keeps the other
    // markers as further keys. Otherwise the click goes to onTitleClick.
    if (c && multiSort_) {
        cycleSortMarker(*c, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        try {
            applySortMarkers();
        } catch (const std::exception& e) {
            showMessage(QString::fromUtf8(e.what()));
        }
    } else if (c && onTitleClick) {
        onTitleClick(*c);
    }
    applyColumnGeometry();  // the header flips its indicator by itself; the columns' markers rule
}

// --- sorting by markers ---

void DBGrid::setMultiSortMarking(bool on) {
    multiSort_ = on;
    horizontalHeader()->setSortIndicatorShown(!on);  // the titles show their markers themselves
    model_->headersChanged();
}

std::vector<DBGridColumn*> DBGrid::sortColumns() const {
    std::vector<DBGridColumn*> out;
    for (auto& c : columns_)
        if (c->sortMarker_ != SortMarker::None) out.push_back(c.get());
    // A stable sort, so columns with equal key numbers keep their column order.
    std::stable_sort(out.begin(), out.end(), [](const DBGridColumn* a, const DBGridColumn* b) { return a->sortIndex_ < b->sortIndex_; });
    return out;
}

void DBGrid::cycleSortMarker(DBGridColumn& column, bool keepOthers) {
    // The marker cycles None, then Up, then Down, and back to None.
    const SortMarker next = column.sortMarker_ == SortMarker::None ? SortMarker::Up
                            : column.sortMarker_ == SortMarker::Up ? SortMarker::Down
                                                                   : SortMarker::None;
    if (!keepOthers) {
        for (auto& c : columns_)
            if (c.get() != &column) c->sortMarker_ = SortMarker::None, c->sortIndex_ = 0;
    }
    // A newly marked column starts past every key, so the renumbering makes it the last. With A=1
    // and B=2 marked, a Ctrl-click on C gives C=3; without Ctrl the others are cleared and C=1.
    if (column.sortMarker_ == SortMarker::None) column.sortIndex_ = std::numeric_limits<int>::max();  // the last key
    column.sortMarker_ = next;
    if (next == SortMarker::None) column.sortIndex_ = 0;
    int index = 0;
    // Renumbering closes the gaps: with A=1, B=2 and C=3, unmarking B leaves A=1 and C=2.
    for (DBGridColumn* c : sortColumns()) c->sortIndex_ = ++index;
    sortMarkersChanged();
}

void DBGrid::applySortMarkers() {
    if (!dataSet_) return;
    static const QString kIndex = QStringLiteral("iGridSort");
    QStringList fields, descending;
    // Group fields lead the index so each group's rows stay together. Names are skipped
    // case-insensitively when already listed or not found.
    for (const QString& g : groupFields_)
        if (dataSet_->findField(g) && !fields.contains(g, Qt::CaseInsensitive)) fields << g;
    for (DBGridColumn* c : sortColumns()) {
        // Columns without a field take no part in the index.
        if (!c->field()) continue;
        if (c->sortMarker() == SortMarker::Down) descending << c->fieldName();
        if (!fields.contains(c->fieldName(), Qt::CaseInsensitive)) fields << c->fieldName();
    }
    dataSet_->disableControls();
    // The guard re-enables controls on every return, including when an index call throws;
    // titleClicked catches such an exception and shows it.
    struct Enable {
        ClientDataSet* ds;
        ~Enable() { ds->enableControls(); }
    } enable{dataSet_};
    // The grid's own index is dropped and built again each time rather than altered.
    if (dataSet_->hasIndex(kIndex)) dataSet_->deleteIndex(kIndex);
    dataSet_->setIndexFieldNames({});
    if (fields.isEmpty()) return dataSet_->setIndexName({});
    dataSet_->addIndex(kIndex, fields.join(u';'), descending.join(u';'), true);
    dataSet_->setIndexName(kIndex);
}

// --- grouping ---

void DBGrid::setGroupFields(const QStringList& fields) {
    // The lists are compared exactly, so the same names in another case still count as a change.
    if (fields == groupFields_) return;
    groupFields_ = fields;
    if (dataSet_ && dataSet_->active()) dataSet_->fetchAll();  // groups count every row
    // The new grouping must order the rows before the model lays out its groups.
    applySortMarkers();
    model_->reset();
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
    emit groupFieldsChanged();
}

void DBGrid::addGroupField(const QString& field) {
    // Empty names and names already grouped (in any case) are ignored.
    if (field.isEmpty() || groupFields_.contains(field, Qt::CaseInsensitive)) return;
    setGroupFields(groupFields_ + QStringList{field});
}

void DBGrid::removeGroupField(const QString& field) {
    QStringList fields = groupFields_;
    // Every case-insensitive match is removed. When none matches, setGroupFields finds the list
    // unchanged and does nothing.
    fields.removeIf([&](const QString& f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    setGroupFields(fields);
}

// View rows include group rows and data rows do not; the model maps between them.
int DBGrid::dataRow(int viewRow) const { return model_->dataRow(viewRow); }
int DBGrid::viewRow(int dataRow) const { return model_->viewRow(dataRow); }
bool DBGrid::isGroupRow(int viewRow) const { return model_->isGroupRow(viewRow); }

void DBGrid::toggleGroup(int viewRow) {
    model_->toggleGroup(viewRow);
    // Folding or unfolding moves the current record's view row, or hides it.
    if (dataSet_) syncFromDataSet(dataSet_->currentRow());
}

void DBGrid::applyGroupSpans() {
    clearSpans();
    // Every group row spans the full width. With fewer than two columns there is nothing to span.
    if (!model_->grouped() || columnCount() < 2) return;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->isGroupRow(r)) setSpan(r, 0, 1, columnCount());
}

void DBGrid::sortMarkersChanged() {
    model_->headersChanged();
    // A marker adds width to its title, so the widths are measured again.
    applyColumnGeometry();
}

// --- title filter row ---

void DBGrid::setFilterRowVisible(bool on) {
    if (on == filterRowVisible()) return;
    if (on) {
        // The filter row exists only while shown and is deleted when hidden.
        filterRow_ = new DBGridFilterRow(*this);
        filterRow_->sync();
        filterRow_->show();
        // Its editors follow each column resize and move.
        connect(horizontalHeader(), &QHeaderView::sectionResized, filterRow_, &DBGridFilterRow::placeEditors);
        connect(horizontalHeader(), &QHeaderView::sectionMoved, filterRow_, &DBGridFilterRow::placeEditors);
    } else {
        delete filterRow_;
        filterRow_ = nullptr;
    }
    // The filter row's height is added to, or taken off, the top viewport margin.
    updateGeometries();
}

void DBGrid::applyTitleFilter() {
    if (!dataSet_) return;
    std::vector<std::pair<QString, TitleFilterCondition>> conditions;
    for (auto& c : columns_)
        if (!c->filterText().trimmed().isEmpty()) conditions.emplace_back(c->fieldName(), ParseTitleFilter(c->filterText()));
    if (conditions.empty()) {
        // Filtering is switched off only when this grid had installed a filter.
        if (!titleFilterInstalled_) return;
        titleFilterInstalled_ = false;
        dataSet_->setFiltered(false);
        dataSet_->setOnFilterRecord({});
        return;
    }
    titleFilterInstalled_ = true;
    dataSet_->setOnFilterRecord([conditions](ClientDataSet& ds, bool& accept) {
        for (const auto& [field, condition] : conditions) {
            Field* f = ds.findField(field);
            // A record passes only when every condition accepts it. A condition whose field the
            // dataset no longer has is skipped.
            if (f && !TitleFilterAccepts(condition, *f)) {
                accept = false;
                return;
            }
        }
    });
    dataSet_->setFiltered(true);
}

// --- behaviour ---

void DBGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    model_->headersChanged();
    updateTabNavigation();
}

void DBGrid::setRowSelect(bool on) {
    rowSelect_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    updateTabNavigation();
}

// Tab walks the cells of a grid one edits by cells; a list of whole rows hands it to the next control.
void DBGrid::updateTabNavigation() { setTabKeyNavigation(!(rowSelect_ && readOnly_)); }

void DBGrid::setAutoFitColWidths(bool on) {
    autoFit_ = on;
    applyColumnGeometry();
}

void DBGrid::setRowHeight(int pixels) {
    // Heights below 1 are raised to 1.
    rowHeight_ = std::max(1, pixels);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    updateGeometries();
}

void DBGrid::setPopupMenu(QMenu* menu) { popupMenu_ = menu; }

void DBGrid::contextMenuEvent(QContextMenuEvent* event) {
    // With a popup menu set, it replaces the table's own handling of the event.
    if (!popupMenu_) return QTableView::contextMenuEvent(event);
    popupMenu_->popup(event->globalPos());
    event->accept();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // A double click on a group row folds or unfolds it and skips both the table's handling and
    // onDblClick.
    if (at.isValid() && model_->isGroupRow(at.row())) return model_->toggleGroup(at.row());
    QTableView::mouseDoubleClickEvent(event);
    // onDblClick runs only for a click on a cell.
    if (onDblClick && at.isValid()) onDblClick();
}

// --- footers ---

void DBGrid::setFooterRowCount(int rows) {
    // Negative counts become 0, which hides the footer strip.
    footerRows_ = std::max(0, rows);
    footer_->setVisible(footerRows_ > 0);
    footer_->invalidate();
    updateGeometries();
}

void DBGrid::setFooterColor(const QColor& color) {
    footerColor_ = color;
    footer_->update();
}

void DBGrid::setSumListActive(bool on) {
    sumListActive_ = on;
    footer_->invalidate();
}

QString DBGrid::footerText(int footerRow, int column) { return footer_->text(footerRow, column); }

int DBGrid::footerComputations() const { return footer_->computations(); }

void DBGrid::footersChanged() { footer_->invalidate(); }

// The footer strip takes the bottom of the viewport's place, above the horizontal scroll bar.
// The table's own pass works out the scroll ranges for the viewport without the strip and the
// filter row; its ranges are dropped unseen (the bars' signals held) and worked out again for the
// viewport that is left, so the bars change only when the final ranges do.
void DBGrid::updateGeometries() {
    // Setting the viewport margins lays the view out again and re-enters this method; the flag
    // ends that second pass at once.
    if (inGeometry_) return;
    inGeometry_ = true;
    // Taken before the table's pass so that its unseen ranges can be undone.
    const ScrollState vertical = ScrollState::of(*verticalScrollBar());
    const ScrollState horizontal = ScrollState::of(*horizontalScrollBar());
    {
        const QSignalBlocker holdVertical(verticalScrollBar());
        const QSignalBlocker holdHorizontal(horizontalScrollBar());
        QTableView::updateGeometries();  // sets the margins of the headers, bottom 0
        vertical.restore(*verticalScrollBar());
        horizontal.restore(*horizontalScrollBar());
    }
    // Laying the viewport out shows or hides the bars by their ranges: the ones from before.
    QMargins margins = viewportMargins();
    // The footer's height becomes the bottom margin, so the viewport ends above it.
    margins.setBottom(footer_->preferredHeight());
    if (filterRow_) margins.setTop(margins.top() + filterRow_->preferredHeight());
    setViewportMargins(margins);
    fitScrollRanges();
    placeFooter();
    placeFilterRow();
    inGeometry_ = false;
}

DBGrid::ScrollState DBGrid::ScrollState::of(const QScrollBar& bar) {
    // Every value a bar shows is kept, so restore can put it back exactly.
    return {bar.minimum(), bar.maximum(), bar.pageStep(), bar.singleStep(), bar.value()};
}

void DBGrid::ScrollState::restore(QScrollBar& bar) const {
    bar.setRange(minimum, maximum);
    bar.setPageStep(pageStep);
    bar.setSingleStep(singleStep);
    // The value is set last, after the range, so it is not clamped to a range that has not yet
    // been restored.
    bar.setValue(value);
}

namespace {

// How many of the header's last visible sections fit in a length (at least one).
int lastSectionsThatFit(const QHeaderView& header, int length) {
    // Walks back from the last visual section, skipping hidden ones. With sizes 30, 30 and 30 and
    // a length of 70, two fit, since 90 goes over. At least one is returned, so a page step is
    // never 0.
    int fit = 0;
    for (int used = 0, visual = header.count() - 1; visual >= 0; --visual) {
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical)) continue;
        used += header.sectionSize(logical);
        if (used > length) break;
        ++fit;
    }
    return std::max(fit, 1);
}

void fitScrollRange(QScrollBar& bar, QHeaderView& header, QAbstractItemView::ScrollMode mode, int length) {
    const int fit = lastSectionsThatFit(header, length);
    // Per item, the range counts the sections that do not fit: 10 visible rows with 4 fitting give
    // a range of 0 to 6 and a page of 4. Per pixel, a length of 200 with 4 fitting gives a single
    // step of 40.
    if (mode == QAbstractItemView::ScrollPerItem) {
        const int visible = header.count() - header.hiddenSectionCount();
        bar.setRange(0, std::max(0, visible - fit));
        bar.setPageStep(fit);
        bar.setSingleStep(1);
    } else {
        bar.setPageStep(length);
        bar.setRange(0, std::max(0, header.length() - length));
        bar.setSingleStep(std::max(length / (fit + 1), 2));
    }
}

void followBar(QHeaderView& header, QAbstractItemView::ScrollMode mode, int value) {
    const int offset = header.offset();
    if (mode == QAbstractItemView::ScrollPerItem)
        header.setOffsetToSectionPosition(value);
    else
        header.setOffset(value);
    // The header's parent widget is repainted only when the offset moved.
    if (header.offset() != offset) header.parentWidget()->update();
}

}  // namespace

// The scroll ranges for the viewport as it is; where every row and column would fit once the
// scroll bars went away, for the viewport without them.
void DBGrid::fitScrollRanges() {
    QSize size = viewport()->size();
    // The largest viewport is the one without scroll bars. When everything fits there, the ranges
    // come out as 0 and the bars can go.
    const QSize largest = maximumViewportSize();
    if (largest.width() >= horizontalHeader()->length() && largest.height() >= verticalHeader()->length())
        size = largest;
    fitScrollRange(*horizontalScrollBar(), *horizontalHeader(), horizontalScrollMode(), size.width());
    fitScrollRange(*verticalScrollBar(), *verticalHeader(), verticalScrollMode(), size.height());
    // The table's pass may have moved a header to its start unseen: the headers follow the bars.
    followBar(*verticalHeader(), verticalScrollMode(), verticalScrollBar()->value());
    followBar(*horizontalHeader(), horizontalScrollMode(), horizontalScrollBar()->value());
}

void DBGrid::placeFooter() {
    const QRect vp = viewport()->geometry();
    // The strip sits right under the viewport and is as wide as it.
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footer_->preferredHeight());
    footer_->update();
}

void DBGrid::placeFilterRow() {
    if (!filterRow_) return;
    const QRect vp = viewport()->geometry();
    const int h = filterRow_->preferredHeight();
    // The filter row sits right above the viewport, in the top margin that updateGeometries
    // reserved for it.
    filterRow_->setGeometry(vp.left(), vp.top() - h, vp.width(), h);
    filterRow_->placeEditors();
}

void DBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (autoFit_) {
        // The flag lasts only this call; applyColumnGeometry reuses the cached widths while it is
        // set.
        setProperty(kResizing, true);
        applyColumnGeometry();
        setProperty(kResizing, false);
    }
    placeFooter();
    placeFilterRow();
}

void DBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Only a horizontal scroll shifts the footer's columns and the filter editors.
    if (dx != 0) footer_->update();
    if (dx != 0 && filterRow_) filterRow_->placeEditors();
}

// --- geometry ---

void DBGrid::columnChanged(DBGridColumn& column) {
    // The column's look may change its footers and its width, so both are redone.
    model_->columnChanged(column.index());
    applyColumnGeometry();
    footer_->invalidate();
}

int DBGrid::baseWidth(const DBGridColumn& c) const {
    if (c.width() > 0) return c.width();
    // The field's display width counts characters: 10 characters at an average of 7 pixels give
    // 78.
    if (Field* f = c.field(); f && f->displayWidth > 0) return f->displayWidth * fontMetrics().averageCharWidth() + 8;
    return autoFit_ ? kDefaultColumnWidth : horizontalHeader()->defaultSectionSize();
}

namespace {

// The width each column of the grid needs for its title, its cells (a long text only so far) and
// its footers; 0 for a hidden column.
std::vector<int> neededWidths(const DBGrid& grid, const DBGridFooter& footer, const std::function<int(const DBGridColumn&)>& given) {
    const auto* header = static_cast<const TitleHeader*>(grid.horizontalHeader());
    const QAbstractItemModel& model = *grid.model();
    std::vector<int> needed(std::size_t(grid.columnCount()), 0);
    std::vector<int> widestRow(needed.size(), -1), widestText(needed.size(), 0);
    const QFontMetrics metrics = grid.fontMetrics();
    // The cell margin is twice the focus margin plus one, and a pixel more for the grid line: a
    // focus margin of 2 with the grid shown gives 7.
    const int cellMargin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + (grid.showGrid() ? 1 : 0);
    // At most kMeasuredRows rows are read, so very long datasets cost no more.
    const int rows = std::min(model.rowCount(), kMeasuredRows);
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DBGridColumn& c = grid.column(i);
        if (!c.visible()) continue;
        int& need = needed[std::size_t(i)];
        need = header->titleWidth(i, c.sortMarker() != SortMarker::None);
        for (int r = 0; r < grid.footerRowCount(); ++r)
            if (const QString text = footer.shownText(r, i); !text.isEmpty()) need = std::max(need, footer.textWidth(text));
        const Field* f = c.field();
        const bool figure = f && (isNumericKind(f->kind()) || isDateKind(f->kind()));
        int cells = 0;
        for (int row = 0; row < rows; ++row) {
            // Group rows span every column, so their texts say nothing about one column's width.
            if (grid.isGroupRow(row)) continue;
            const int w = metrics.horizontalAdvance(model.index(row, i).data(Qt::DisplayRole).toString());
            // Only the widest text's row is kept, so the delegate below is asked once per column.
            if (w > widestText[std::size_t(i)]) widestText[std::size_t(i)] = w, widestRow[std::size_t(i)] = row;
        }
        if (widestRow[std::size_t(i)] >= 0) {
            cells = widestText[std::size_t(i)] + cellMargin;
            // A cell drawn its own way (ruled amounts) says what it needs.
            const QModelIndex at = model.index(widestRow[std::size_t(i)], i);
            QStyleOptionViewItem option;
            option.initFrom(grid.viewport());
            option.font = grid.font();
            option.fontMetrics = metrics;
            option.rect = QRect(0, 0, header->sectionSize(i), grid.rowHeight());
            cells = std::max(cells, grid.itemDelegateForIndex(at)->sizeHint(option, at).width() + (grid.showGrid() ? 1 : 0));
        }
        // Figures are shown whole whatever their size; a long text only so far.
        if (!figure) cells = std::min(cells, std::max(kLongestTextWidth, given(c)));
        need = std::max(need, cells);
    }
    return needed;
}

}  // namespace

void DBGrid::dataChangedInDataSet() {
    footer_->invalidate();
    // The footers are computed again at once; the widths follow on the next turn of the event
    // loop.
    fitSoon(*this, [this] { applyColumnGeometry(); });
}

void DBGrid::applyColumnGeometry() {
    QHeaderView* header = horizontalHeader();
    placingColumns_ = true;
    int marked = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    // A new size of the grid changes no content: the widths measured last serve.
    QList<int> measured = property(kMeasured).value<QList<int>>();
    // The widths are measured again unless this is a resize pass and the cache still has one entry
    // per column.
    if (!property(kResizing).toBool() || measured.size() != columnCount()) {
        const std::vector<int> fresh = neededWidths(*this, *footer_, [this](const DBGridColumn& c) { return baseWidth(c); });
        measured = QList<int>(fresh.begin(), fresh.end());
        setProperty(kMeasured, QVariant::fromValue(measured));
    }
    const QList<int>& needed = measured;
    std::vector<int> widths(columns_.size(), 0);
    for (int i = 0; i < columnCount(); ++i) {
        DBGridColumn& c = column(i);
        setColumnHidden(i, !c.visible());
        // Without fitting, a visible column gets the larger of its base width and its need; hidden
        // columns keep 0.
        if (c.visible()) widths[std::size_t(i)] = std::max(baseWidth(c), needed[i]);
        if (c.sortMarker() != SortMarker::None) {
            // The last marked column in column order gives the header's arrow.
            marked = i;
            order = c.sortMarker() == SortMarker::Up ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
    }
    // Fitting: the visible columns share the client width in proportion to their own widths, none
    // below what it needs; the last one takes the rest of the rounding. When the needs alone
    // overflow the client width, each column gets what it needs and the grid scrolls.
    const int available = viewport()->width();
    if (autoFit_ && available > 0) {
        std::vector<int> fitting;
        int neededTotal = 0;
        for (int i = 0; i < columnCount(); ++i)
            if (column(i).visible()) fitting.push_back(i), neededTotal += needed[i];
        if (neededTotal >= available) {
            // Here a column gets exactly its need, not its base width.
            for (int i : fitting) widths[std::size_t(i)] = needed[i];
        } else if (!fitting.empty()) {
            // Columns whose share falls below their need are held at it; the rest share what is left.
            std::vector<bool> held(columns_.size(), false);
            for (bool changed = true; changed;) {
                changed = false;
                int room = available;
                double weights = 0;
                for (int i : fitting) {
                    if (held[std::size_t(i)]) room -= needed[i];
                    else weights += baseWidth(column(i));
                }
                int used = 0, last = -1;
                for (int i : fitting)
                    if (!held[std::size_t(i)]) last = i;
                for (int i : fitting) {
                    int& w = widths[std::size_t(i)];
                    if (held[std::size_t(i)]) {
                        w = needed[i];
                        continue;
                    }
                    // Shares go by base width. With 300 pixels, base widths 100 and 50, and needs
                    // 40 and 120, the first pass gives 200 and 100. The second column falls short
                    // and is held at 120, so the next pass gives the first column the remaining
                    // 180.
                    w = i == last ? room - used : int(std::lround(baseWidth(column(i)) * room / std::max(weights, 1.0)));
                    used += w;
                    if (w < needed[i]) held[std::size_t(i)] = changed = true;
                }
            }
        }
    }
    for (int i = 0; i < columnCount(); ++i)
        if (widths[std::size_t(i)] > 0) header->resizeSection(i, widths[std::size_t(i)]);
    placingColumns_ = false;
    // With multi-sort marking on, the header shows no arrow, because the titles draw their own
    // markers.
    header->setSortIndicator(multiSort_ ? -1 : marked, order);
    // Editors are placed again to match the new widths.
    if (filterRow_) filterRow_->sync();
}

void DBGrid::syncFromDataSet(int row) {
    // syncing_ also stops the view's current-row handler from moving the dataset back.
    if (syncing_) return;
    syncing_ = true;
    // A data row not shown, such as one in a folded group or -1, maps outside the rows and clears
    // the selection.
    row = model_->viewRow(row);
    if (row >= 0 && row < model_->rowCount()) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        // The current column is kept, clamped into the model's columns, and column 0 is used when
        // there was no current cell.
        setCurrentIndex(model_->index(row, std::max(0, std::min(col, model_->columnCount() - 1))));
    } else {
        clearSelection();
    }
    syncing_ = false;
}

}  // namespace qz::client

// The data grid of every list, picker and report: a table view over a client dataset with columns
// by field name (title, width, visibility, display format, alignment, sort marker), multi-line
// centred titles, row select, read-only or editable cells, widths fitted to the client width, a
// fixed row height, a pop-up menu, a double-click event and footer rows with per-column sums,
// counts and texts; on request sorting by the markers of several titles, a title filter row and
// grouping of the rows by fields. The selected row follows the dataset's current record and
// moves it. With no columns of its own the grid shows one column per visible field.
//
// A column is never narrower than every line of its title, its footers and its cells need (a text
// column grows so far only; a long text is elided); the widths follow the data on the next turn
// of the event loop after a change.
//
// Painting touches only the visible rows; footer totals are computed once per change of the data
// (on the next turn of the event loop), never while painting.
#pragma once

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

#include "client/ui/DBGridColumn.h"



namespace qz::client {

class ClientDataSet;
class DBGridFilterRow;
class DBGridFooter;
class DBGridModel;

// A colour number of the platform (0x00BBGGRR) as a Qt colour: footer colour 15724519, fixed
// colour 10272462.
QColor platformColor(int bgr);

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const { return dataSet_; }

    // Columns of the grid's own; the first one added replaces the columns made from the fields.
    DBGridColumn& addColumn(const QString& fieldName, const QString& title = {}, int width = 0);
    // A column at the position (0 = the first); the columns shown so far stay, as own columns.
    DBGridColumn& insertColumn(int position, const QString& fieldName, const QString& title = {}, int width = 0);
    void clearColumns();  // back to one column per visible field
    // Moves a column with everything it carries (width, format, footers, marker) to a position.
    void moveColumn(int from, int to);
    void removeColumn(int index);
    bool hasOwnColumns() const { return ownColumns_; }
    int columnCount() const { return int(columns_.size()); }
    DBGridColumn& column(int index) const { return *columns_.at(std::size_t(index)); }
    DBGridColumn* columnAt(int viewColumn) const;

    // Titles: with multi-line titles a "|" in a caption starts a new line.
    void setUseMultiTitle(bool on);
    bool useMultiTitle() const { return useMultiTitle_; }
    QString titleText(const DBGridColumn& column) const;
    void setFixedColor(const QColor& color);  // the titles' background
    QColor fixedColor() const { return fixedColor_; }

    // Behaviour.
    void setReadOnly(bool readOnly);  // read-only by default
    bool isReadOnly() const { return readOnly_; }
    void setRowSelect(bool on);  // whole rows selected (the default) or single cells
    bool rowSelect() const { return rowSelect_; }
    // Visible columns share the client width in proportion to their widths, none below what it
    // needs (the grid scrolls sideways when the needs overflow); the columns' own widths stay as set.
    void setAutoFitColWidths(bool on);
    bool autoFitColWidths() const { return autoFit_; }
    void setRowHeight(int pixels);
    int rowHeight() const { return rowHeight_; }
    void setPopupMenu(QMenu* menu);  // shown on a right click; not owned
    QMenu* popupMenu() const { return popupMenu_; }

    // Footers: rows under the data, one footer of each column per row. Sums and counts are
    // computed only while the sum list is active.
    void setFooterRowCount(int rows);
    int footerRowCount() const { return footerRows_; }
    void setFooterColor(const QColor& color);
    QColor footerColor() const { return footerColor_; }
    void setSumListActive(bool on);
    bool sumListActive() const { return sumListActive_; }
    // The text of a footer cell as shown (computing stale totals first).
    QString footerText(int footerRow, int column);
    int footerComputations() const;  // how many times the totals were computed

    // Sorting by title clicks: a click turns the column's marker from none to ascending, to
    // descending and to none again, clearing the other markers; with Ctrl held the others stay
    // and the column becomes the next key. The dataset's rows are sorted in memory by the marked
    // columns in the order they were marked; with no marker its own order comes back.
    void setMultiSortMarking(bool on);
    bool multiSortMarking() const { return multiSort_; }
    void cycleSortMarker(DBGridColumn& column, bool keepOthers);
    std::vector<DBGridColumn*> sortColumns() const;  // the marked columns, first key first
    void applySortMarkers();

    // The title filter row: an edit under each title whose text filters the dataset's rows at
    // once (GridTitleFilter.h); the conditions of all columns must hold.
    void setFilterRowVisible(bool on);
    bool filterRowVisible() const { return filterRow_ != nullptr; }
    DBGridFilterRow* filterRow() const { return filterRow_; }
    void applyTitleFilter();

    // Grouping: the rows are sorted by the group fields first (in this order, ascending) and a
    // group row heads the rows of each value; a double click on a group row collapses or expands
    // it. The group panel (DBGridGroupPanel.h) edits the fields.
    void setGroupFields(const QStringList& fields);
    QStringList groupFields() const { return groupFields_; }
    void addGroupField(const QString& field);
    void removeGroupField(const QString& field);
    // The dataset row of a row of the view (-1 for a group row), and back (-1 when collapsed).
    int dataRow(int viewRow) const;
    int viewRow(int dataRow) const;
    bool isGroupRow(int viewRow) const;
    void toggleGroup(int viewRow);

    // A click on a column title (the platform's OnTitleClick) and a double click on a row.
    std::function<void(DBGridColumn&)> onTitleClick;
    std::function<void()> onDblClick;

signals:
    void groupFieldsChanged();

public:
    // The columns made from the fields follow a change of the dataset's fields.
    void refreshColumns();
    // Reads the dataset's rows and fields again (after an open, a re-sort or a filter).
    void reload();

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateTabNavigation();
    friend class DBGridColumn;
    void columnChanged(DBGridColumn& column);
    void footersChanged();
    void sortMarkersChanged();
    void titleFilterChanged() { applyTitleFilter(); }
    void dataChangedInDataSet();
    void applyColumnGeometry();
    void applyTitleStyle();
    int baseWidth(const DBGridColumn& column) const;
    void syncFromDataSet(int row);
    void rebuildFieldColumns();
    void titleClicked(int section);
    void placeFooter();
    void placeFilterRow();
    void fitScrollRanges();
    void applyGroupSpans();

    // A scroll bar's range, steps and value, to be put back unseen.
    struct ScrollState {
        int minimum, maximum, pageStep, singleStep, value;
        static ScrollState of(const QScrollBar& bar);
        void restore(QScrollBar& bar) const;
    };

    QPointer<ClientDataSet> dataSet_;
    DBGridModel* model_;
    DBGridFooter* footer_;
    DBGridFilterRow* filterRow_ = nullptr;
    bool multiSort_ = false;
    bool titleFilterInstalled_ = false;
    QStringList groupFields_;
    std::vector<std::unique_ptr<DBGridColumn>> columns_;
    bool ownColumns_ = false;
    bool syncing_ = false;
    bool wasActive_ = false;
    bool inGeometry_ = false;
    bool placingColumns_ = false;  // the grid sets the sections' widths itself
    bool useMultiTitle_ = true;
    bool readOnly_ = true;
    bool rowSelect_ = true;
    bool autoFit_ = false;
    bool sumListActive_ = false;
    int rowHeight_ = 20;
    int footerRows_ = 0;
    QColor fixedColor_, footerColor_;
    QPointer<QMenu> popupMenu_;
    std::vector<QMetaObject::Connection> dataSetConnections_;
};

}  // namespace qz::client

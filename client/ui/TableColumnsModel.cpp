/*
 * Reads, applies and edits per-layout grid column settings stored in TableColumns, keyed by
 * TableName and ordered by XH. ReadTableColumns and ApplyTableColumns rebuild a grid from the
 * saved rows. TableColumnsModel edits those rows through one client data set. open seeds the
 * defaults when none are saved, save checks and renumbers XH before applying the cached updates,
 * and restore deletes the layout's rows through exec and closes the set.
 */
#include "client/ui/TableColumnsModel.h"

#include <algorithm>

#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridFieldChoices.h"

namespace qz::client {

namespace {

const QString kFailed = QStringLiteral("格式设置失败");

// A grid column's properties, to put it back at another place.
struct ColumnCopy {
    QString fieldName, title, displayFormat;
    int width;
    bool visible, readOnly;
    std::optional<Qt::Alignment> alignment;  // empty: follows the field, bound or not yet
    Qt::Alignment titleAlignment;
    std::vector<ColumnFooter> footers;
};

// Every property that ApplyTableColumns sets again is copied here, because clearColumns discards
// the original columns.
ColumnCopy copyOf(const DBGridColumn& c) {
    return {c.fieldName(), c.title(), c.displayFormat(), c.width(), c.visible(), c.readOnly(),
            c.alignmentSetting(), c.titleAlignment(), c.footers()};
}

}  // namespace

QString TableColumnsSelectSql(const QString& layoutName) {
    return QStringLiteral(" select * from TableColumns where TableName=") + sqlQuote(layoutName) + QStringLiteral(" order by XH");
}

QString TableColumnsDeleteSql(const QString& layoutName) {
    return QStringLiteral(" delete from TableColumns where TableName=") + sqlQuote(layoutName);
}

// Positions start at 1 in grid order. A column without a width of its own takes the grid's current
// width, and both show flags start on.
std::vector<TableColumnSetting> DefaultTableColumns(const DBGrid& grid) {
    std::vector<TableColumnSetting> out;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DBGridColumn& c = grid.column(i);
        const int width = c.width() > 0 ? c.width() : grid.columnWidth(i);
        out.push_back({i + 1, c.fieldName(), c.caption(), width, true, true});
    }
    return out;
}

std::vector<TableColumnSetting> ReadTableColumns(ClientDataSet& ds, const QString& layoutName) {
    ds.close();
    ds.commandText = TableColumnsSelectSql(layoutName);
    ds.open();
    std::vector<TableColumnSetting> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        out.push_back({int(ds.fieldByName(QStringLiteral("XH")).asInteger()),
                       ds.fieldByName(QStringLiteral("FieldName")).asString(),
                       ds.fieldByName(QStringLiteral("FieldCaption")).asString(),
                       int(ds.fieldByName(QStringLiteral("Width")).asInteger()),
                       ds.fieldByName(QStringLiteral("IsShow")).asBoolean(),
                       ds.fieldByName(QStringLiteral("PrintIsShow")).asBoolean()});
    }
    return out;
}

int ApplyTableColumns(DBGrid& grid, const std::vector<TableColumnSetting>& rows, bool forPrint) {
    std::vector<ColumnCopy> order;
    for (int i = 0; i < grid.columnCount(); ++i) order.push_back(copyOf(grid.column(i)));
    // Only columns named by a row are counted; a grid column with no row keeps its visibility but
    // is not counted.
    int visible = 0;
    // Rows apply in the order given: each matched column is taken out and reinserted at XH-1. For
    // example, with columns A,B,C a row for C at XH 1 gives C,A,B, and then a row for A at XH 3
    // gives C,B,A.
    for (const TableColumnSetting& row : rows) {
        auto it = std::find_if(order.begin(), order.end(), [&](const ColumnCopy& c) {
            return c.fieldName.compare(row.fieldName, Qt::CaseInsensitive) == 0;
        });
        // A saved field that the grid no longer has is ignored.
        if (it == order.end()) continue;
        ColumnCopy c = std::move(*it);
        order.erase(it);
        c.title = row.caption;
        c.width = row.width;
        c.visible = forPrint ? row.printIsShow : row.isShow;
        if (c.visible) ++visible;
        // As a column's index is set: it moves there and the others close up behind it.
        const auto at = std::clamp<std::ptrdiff_t>(row.xh - 1, 0, std::ptrdiff_t(order.size()));
        order.insert(order.begin() + at, std::move(c));
    }
    grid.clearColumns();
    for (const ColumnCopy& c : order) {
        DBGridColumn& column = grid.addColumn(c.fieldName, c.title, c.width);
        column.setVisible(c.visible);
        column.setDisplayFormat(c.displayFormat);
        column.setReadOnly(c.readOnly);
        column.setAlignment(c.alignment);
        column.setTitleAlignment(c.titleAlignment);
        for (std::size_t f = 0; f < c.footers.size(); ++f) column.setFooter(int(f), c.footers[f]);
    }
    return visible;
}

TableColumnsModel::TableColumnsModel(ClientDataSet& tableColumns, QString layoutName, std::vector<TableColumnSetting> defaults)
    : ds_(tableColumns), layoutName_(std::move(layoutName)), defaults_(std::move(defaults)) {
    // The default exec runs the SQL on a temporary data set over the same connection and fills
    // error from lastSqlError when it fails; it can be replaced.
    exec = [this](const QString& sql, QString* error) {
        ClientDataSet tmp(QStringLiteral("Tmp"));
        tmp.setConnection(ds_.connection());
        tmp.providerName = QStringLiteral("pTmp");
        if (ExecSQLOnDataSet(sql, tmp)) return true;
        if (error) *error = lastSqlError();
        return false;
    };
}

void TableColumnsModel::open() {
    ds_.close();
    ds_.commandText = TableColumnsSelectSql(layoutName_);
    ds_.open();
    // When saved rows exist they are edited as they stand. Otherwise the defaults are appended as
    // unsaved rows, so the first save writes them.
    if (!ds_.isEmpty()) return;
    ControlsDisabled off(ds_);
    for (const TableColumnSetting& d : defaults_) {
        ds_.append();
        ds_.fieldByName(QStringLiteral("TableName")).setAsString(layoutName_);
        ds_.fieldByName(QStringLiteral("FieldName")).setAsString(d.fieldName);
        ds_.fieldByName(QStringLiteral("FieldCaption")).setAsString(d.caption);
        ds_.fieldByName(QStringLiteral("Width")).setAsInteger(d.width);
        ds_.fieldByName(QStringLiteral("IsShow")).setAsBoolean(d.isShow);
        ds_.fieldByName(QStringLiteral("PrintIsShow")).setAsBoolean(d.printIsShow);
        ds_.fieldByName(QStringLiteral("XH")).setAsInteger(d.xh);
        ds_.post();
    }
    ds_.first();
}

std::optional<QString> TableColumnsModel::positionError() {
    ds_.checkBrowseMode();
    // Each XH must lie within 1 to recordCount; with 5 rows, both 0 and 6 are refused. Duplicates
    // pass this check, and renumber resolves them.
    const int n = ds_.recordCount();
    const int xh = ds_.fieldByName(QStringLiteral("XH")).index();
    for (int row = 0; row < ds_.visibleRowCount(); ++row) {
        const Value v = ds_.valueAt(row, xh);
        if (v.isNull() || v.asInteger() < 1) return QStringLiteral("序号不能小于1");
        if (v.asInteger() > n) return QStringLiteral("序号不能大于") + QString::number(n);
    }
    return std::nullopt;
}

void TableColumnsModel::renumber() {
    ds_.checkBrowseMode();
    ds_.recordCount();  // every row fetched
    const int xh = ds_.fieldByName(QStringLiteral("XH")).index();
    struct Entry {
        std::int64_t position;
        ClientDataSet::Bookmark mark;
    };
    std::vector<Entry> rows;
    ControlsDisabled off(ds_);
    const bool hasCurrent = ds_.currentRow() >= 0;
    // The current record's bookmark is taken first so the cursor can return to it after the walk
    // and the edits.
    const ClientDataSet::Bookmark current = hasCurrent ? ds_.bookmark() : 0;
    for (int row = 0; row < ds_.visibleRowCount(); ++row) {
        ds_.setRecNo(row + 1);
        rows.push_back({ds_.valueAt(row, xh).asInteger(), ds_.bookmark()});
    }
    // The stable sort keeps rows with equal XH in their current order. For example, XH values
    // 1,3,3,7 become 1,2,3,4, and the row already at 1 is not edited.
    std::stable_sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
    for (std::size_t rank = 0; rank < rows.size(); ++rank) {
        if (rows[rank].position == std::int64_t(rank + 1)) continue;
        ds_.gotoBookmark(rows[rank].mark);
        ds_.edit();
        ds_.fieldByName(QStringLiteral("XH")).setAsInteger(std::int64_t(rank + 1));
        ds_.post();
    }
    if (hasCurrent && ds_.bookmarkValid(current)) ds_.gotoBookmark(current);
}

bool TableColumnsModel::prepareSave() {
    if (const auto error = positionError()) {
        ShowMessageBox({*error, kFailed, MsgButtons::Ok, MsgIcon::Error});
        return false;
    }
    renumber();
    return true;
}

bool TableColumnsModel::save() {
    try {
        if (!prepareSave()) return false;
        if (ds_.applyUpdates(0) > 0) return false;  // the reconcile dialog told why
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), kFailed, MsgButtons::Ok, MsgIcon::Error});
        return false;
    }
    ShowMessageBox({QStringLiteral("格式设置成功，请关闭单据重新打开！"), QStringLiteral("格式设置成功"),
                    MsgButtons::Ok, MsgIcon::Information});
    return true;
}

void TableColumnsModel::cancel() {
    if (!ds_.active()) return;
    // The pending edit is cancelled, then every cached update is dropped, including default rows
    // that open seeded.
    ds_.cancel();
    ds_.cancelUpdates();
}

bool TableColumnsModel::restore() {
    if (ShowMessageBox({QStringLiteral("确定要恢复到默认的格式吗？"), QStringLiteral("恢复"), MsgButtons::YesNo,
                        MsgIcon::Question})
        != MsgAnswer::Yes)
        return false;
    QString error;
    // The delete runs before the local changes are dropped, so if it fails the cached edits stay.
    if (!exec(TableColumnsDeleteSql(layoutName_), &error)) {
        ShowMessageBox({error, QStringLiteral("恢复"), MsgButtons::Ok, MsgIcon::Error});
        return false;
    }
    cancel();
    // The set is closed so that the next open finds no saved rows and seeds the defaults again.
    ds_.close();
    ShowMessageBox({QStringLiteral("已恢复到默认格式，请关闭单据重新打开！"), QStringLiteral("格式恢复成功"),
                    MsgButtons::Ok, MsgIcon::Information});
    return true;
}

}  // namespace qz::client

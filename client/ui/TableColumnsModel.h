// The column layouts of the document grids, kept in table TableColumns (one row per column of a
// layout: position XH, field, title, width, shown on screen, shown in print), and what the
// column-settings window does with them, without its widgets: open a layout (making default rows
// from the grid when it has none), check and renumber the positions, save in one transaction,
// cancel, and restore the design layout. Also the reader that lays a grid out by the rows.
//
// Positions form a permutation when saved: rows are ordered by their position (ties keep their
// order) and numbered 1 to n, so two rows typed with the same number both keep their place.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qz::client {

class ClientDataSet;
class DBGrid;

struct TableColumnSetting {
    int xh = 0;
    QString fieldName;
    QString caption;
    int width = 0;
    bool isShow = true;
    bool printIsShow = true;
};

// " select * from TableColumns where TableName='mnuCgsh' order by XH" (the name quoted).
QString TableColumnsSelectSql(const QString& layoutName);
QString TableColumnsDeleteSql(const QString& layoutName);

// The grid's columns in grid order as default rows, numbered from 1, shown and printed.
std::vector<TableColumnSetting> DefaultTableColumns(const DBGrid& grid);

// Reads a layout's rows in position order through the dataset (TableColumns of the data module).
std::vector<TableColumnSetting> ReadTableColumns(ClientDataSet& tableColumns, const QString& layoutName);
// Lays the grid out by the rows: each column whose field a row names takes its title, width and
// visibility (IsShow, or PrintIsShow for printing) and goes to the place of its position; rows
// naming no column of the grid are ignored. Answers the number of visible columns set by rows.
int ApplyTableColumns(DBGrid& grid, const std::vector<TableColumnSetting>& rows, bool forPrint = false);

class TableColumnsModel {
public:
    TableColumnsModel(ClientDataSet& tableColumns, QString layoutName, std::vector<TableColumnSetting> defaults);

    ClientDataSet& dataSet() const { return ds_; }
    const QString& layoutName() const { return layoutName_; }

    // Reopens the layout's rows; without rows, appends the default rows (saved with the next save).
    void open();

    // The first position outside 1..n, as the message "序号不能小于1" / "序号不能大于" + n.
    std::optional<QString> positionError();
    // Numbers the rows 1 to n by their positions (ties in row order).
    void renumber();
    // The first half of 保存: checks the positions (message "格式设置失败") and renumbers them.
    bool prepareSave();
    // 保存: prepareSave, then applies with error limit 0 (one transaction) and tells
    // "格式设置成功，请关闭单据重新打开！". False when nothing was saved.
    bool save();
    // 取消: drops what was not saved.
    void cancel();
    // 恢复: asks, deletes the layout's rows, tells; false when the user said no or it failed.
    bool restore();

    // How statements run (the default on provider pTmp of the dataset's connection); false on
    // failure with the message in *error.
    using Exec = std::function<bool(const QString& sql, QString* error)>;
    Exec exec;

private:
    ClientDataSet& ds_;
    QString layoutName_;
    std::vector<TableColumnSetting> defaults_;
};

}  // namespace qz::client

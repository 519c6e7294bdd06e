/*
 * Saves a grid's column layout to an ini section and restores it. Saving erases the section and
 * writes one comma-separated value per column, keyed by "DBGrid1." plus the field name, and a
 * "(Default)" row-height entry. Restoring reads only the first two numbers of each key, index and
 * width. It rebuilds the grid's columns in saved index order with the saved widths and copies
 * every other property from the columns as they were. Columns the file does not name keep their
 * width and their relative order, and go after the saved ones.
 */
#include "client/business/reports/ReportGridLayout.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

#include "common/IniFile.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

namespace {

// Restoring matches this prefix ignoring case.
const QString kKeyPrefix = QStringLiteral("DBGrid1.");

// The marker is written as Down 1, Up 2 and anything else 0.
int markerNumber(SortMarker m) { return m == SortMarker::Down ? 1 : m == SortMarker::Up ? 2 : 0; }

// What a column carries, to put it back at another place.
struct ColumnCopy {
    QString field, title;
    int width;
    bool visible;
    QString format;
    Qt::Alignment titleAlignment;
    std::vector<ColumnFooter> footers;
};

}  // namespace

void SaveGridLayout(DBGrid& grid, const QString& iniFile, const QString& section) {
    IniFile ini(iniFile.toStdString());
    const std::string s = section.toStdString();
    // The section is erased first, so columns the grid no longer has leave no keys behind.
    ini.eraseSection(s);
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DBGridColumn& c = grid.column(i);
        // The last four numbers are always written as 7, 0, 0 and 1, whatever the column.
        const QString value = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                                  .arg(i)
                                  .arg(c.width())  // the grid keeps a width the clerk dragged
                                  .arg(markerNumber(c.sortMarker()))
                                  .arg(c.visible() ? 1 : 0)
                                  .arg(c.sortIndex())
                                  .arg(7)
                                  .arg(0)
                                  .arg(0)
                                  .arg(1);
        ini.writeString(s, (kKeyPrefix + c.fieldName()).toStdString(), value.toStdString());
    }
    ini.writeString(s, "(Default)", QStringLiteral("%1,1").arg(grid.rowHeight()).toStdString());
}

void RestoreGridLayout(DBGrid& grid, const QString& iniFile, const QString& section) {
    IniFile ini(iniFile.toStdString());
    const std::string s = section.toStdString();
    if (!ini.sectionExists(s)) return;
    // Saved index and width by field name (upper case).
    std::map<QString, std::pair<int, int>> saved;
    for (const auto& [key, value] : ini.readSectionValues(s)) {
        const QString k = QString::fromStdString(key);
        // Keys without the prefix, such as "(Default)", are skipped.
        if (!k.startsWith(kKeyPrefix, Qt::CaseInsensitive)) continue;
        const QStringList parts = QString::fromStdString(value).split(u',');
        bool okIndex = false, okWidth = false;
        const int index = parts.value(0).trimmed().toInt(&okIndex);
        const int width = parts.value(1).trimmed().toInt(&okWidth);
        // An entry counts only when both index and width parse and the width is not negative.
        // Names are upper-cased, so a saved "bh" matches a column "BH"; if two keys differ only in
        // case, the later one read wins.
        if (okIndex && okWidth && width >= 0) saved[k.mid(kKeyPrefix.size()).toUpper()] = {index, width};
    }
    // With no usable entry, or an empty grid, the grid is left untouched.
    if (saved.empty() || grid.columnCount() == 0) return;
    std::vector<ColumnCopy> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DBGridColumn& c = grid.column(i);
        auto it = saved.find(c.fieldName().toUpper());
        // A column takes its saved width when the file has one, and its current width otherwise.
        columns.push_back({c.fieldName(), c.title(), it != saved.end() ? it->second.second : c.width(), c.visible(),
                           c.displayFormat(), c.titleAlignment(), c.footers()});
    }
    // Saved columns in their saved order; columns the file does not know keep their place after them.
    std::vector<int> order(columns.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    auto rank = [&](int i) {
        auto it = saved.find(columns[std::size_t(i)].field.toUpper());
        // An unsaved column ranks 100000 plus its current index, which puts it after any saved
        // index below 100000. Example: saved A=2 and B=0, unsaved C at position 1. The ranks are A
        // 2, C 100001 and B 0, so the order is B, A, C.
        return it != saved.end() ? it->second.first : 100000 + i;
    };
    // stable_sort keeps the current order among equal ranks, for example two columns saved with
    // the same index.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    // The columns are rebuilt rather than moved, so every property that ColumnCopy does not carry
    // starts fresh.
    grid.clearColumns();
    for (int i : order) {
        const ColumnCopy& c = columns[std::size_t(i)];
        DBGridColumn& col = grid.addColumn(c.field, c.title, c.width);
        col.setVisible(c.visible);
        col.setDisplayFormat(c.format);
        col.setTitleAlignment(c.titleAlignment);
        // Footers are set back by their position in the list.
        for (std::size_t f = 0; f < c.footers.size(); ++f) col.setFooter(int(f), c.footers[f]);
    }
}

}  // namespace qz::client

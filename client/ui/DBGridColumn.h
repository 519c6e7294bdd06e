// One column of the data grid: the field it shows, its title (lines split at "|" when the grid
// shows multi-line titles), width, visibility, display format, alignment, sort marker and one
// footer per footer row of the grid, its place among the sort keys and its title filter text.
#pragma once

#include <QString>
#include <Qt>

#include <optional>
#include <vector>

namespace qz::client {

class DBGrid;
class Field;

enum class SortMarker { None, Up, Down };  // Up: ascending

// What a footer cell shows: nothing, the sum of a field over the rows that pass the filter, the
// number of those rows, or a text of its own.
enum class FooterValueType { None, Sum, Count, StaticText };

struct ColumnFooter {
    FooterValueType valueType = FooterValueType::None;
    QString fieldName;      // Sum: the field summed; empty: the column's field
    QString text;           // StaticText
    QString displayFormat;  // Sum: empty: the column's format
    std::optional<Qt::Alignment> alignment;  // empty: the column's alignment
};

class DBGridColumn {
public:
    DBGrid* grid() const { return grid_; }
    int index() const;  // position among the grid's columns
    const QString& fieldName() const { return fieldName_; }
    Field* field() const;  // null while the dataset has no such field

    // The title caption; empty shows the field's display label (or its name).
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    QString caption() const;
    Qt::Alignment titleAlignment() const { return titleAlignment_; }
    void setTitleAlignment(Qt::Alignment alignment);

    int width() const { return width_; }  // pixels; 0: from the field's display width
    void setWidth(int pixels);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // A number or date format for this column; empty: the field's own.
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);
    // The cells' alignment; unset: numbers to the right, the rest to the left.
    Qt::Alignment alignment() const;
    // The alignment set on the column; empty while it follows the field.
    std::optional<Qt::Alignment> alignmentSetting() const { return alignment_; }
    void setAlignment(std::optional<Qt::Alignment> alignment);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    SortMarker sortMarker() const { return sortMarker_; }
    void setSortMarker(SortMarker marker);  // clears the marker of every other column
    // The column's place among the sort keys (1 = the first), 0 without a marker.
    int sortIndex() const { return sortIndex_; }
    // The condition typed into the column's cell of the title filter row.
    const QString& filterText() const { return filterText_; }
    void setFilterText(const QString& text);

    // The footer of a footer row (0 = the first); rows beyond the grid's count are kept but hidden.
    ColumnFooter footer(int row = 0) const;
    void setFooter(int row, const ColumnFooter& footer);
    void setFooter(const ColumnFooter& footer) { setFooter(0, footer); }
    const std::vector<ColumnFooter>& footers() const { return footers_; }

    // The column's text of a row of the grid (a row in the dataset's visible order).
    QString displayText(int row) const;

private:
    friend class DBGrid;
    DBGridColumn(DBGrid* grid, QString fieldName) : grid_(grid), fieldName_(std::move(fieldName)) {}
    int fieldIndex() const;  // the field's index in the dataset, -1 when absent (cached)

    DBGrid* grid_;
    QString fieldName_, title_, displayFormat_;
    Qt::Alignment titleAlignment_ = Qt::AlignCenter;
    std::optional<Qt::Alignment> alignment_;
    int width_ = 0;
    bool visible_ = true;
    bool readOnly_ = false;
    SortMarker sortMarker_ = SortMarker::None;
    int sortIndex_ = 0;
    QString filterText_;
    std::vector<ColumnFooter> footers_;
    mutable Field* cachedField_ = nullptr;
    mutable int cachedIndex_ = -1;
};

}  // namespace qz::client

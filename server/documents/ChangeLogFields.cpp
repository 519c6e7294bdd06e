/*
 * Column lookup and value access for change logs, where each row's oldValues and newValues run
 * parallel to log.columns but may be shorter, and an empty optional marks a missing value.
 */
#include "server/documents/ChangeLogFields.h"

#include "server/db/JetLexer.h"

namespace qz::server::documents {

int columnOf(const wire::ChangeLog& log, std::string_view name) {
    for (std::size_t i = 0; i < log.columns.size(); ++i)
        if (db::identEquals(log.columns[i].name, name)) return int(i);
    return -1;
}

int ensureColumn(wire::ChangeLog& log, std::string_view name, FieldKind kind, std::int32_t size) {
    // An existing column is returned as it stands, so no duplicate is ever added.
    if (const int at = columnOf(log, name); at >= 0) return at;
    const std::size_t width = log.columns.size();
    wire::ColumnMeta meta;
    meta.name = std::string(name);
    meta.kind = kind;
    meta.size = size;
    log.columns.push_back(meta);
    for (auto& row : log.rows) {
        // Only rows exactly as wide as the old column list are padded; shorter rows stay short,
        // and the bounds checks below read them as unassigned.
        if (row.oldValues.size() == width) row.oldValues.emplace_back();
        if (row.newValues.size() == width) row.newValues.emplace_back();
    }
    return int(width);
}

const Value* originalValue(const wire::ChangeRow& row, int column) {
    // An out-of-range index or an empty optional both give nullptr.
    if (column < 0 || std::size_t(column) >= row.oldValues.size() || !row.oldValues[std::size_t(column)]) return nullptr;
    return &*row.oldValues[std::size_t(column)];
}

bool assigns(const wire::ChangeRow& row, int column) {
    return column >= 0 && std::size_t(column) < row.newValues.size() && row.newValues[std::size_t(column)].has_value();
}

const Value* currentValue(const wire::ChangeRow& row, int column) {
    // An assigned new value wins even when it holds a null Value.
    if (assigns(row, column)) return &*row.newValues[std::size_t(column)];
    return originalValue(row, column);
}

void setValue(wire::ChangeRow& row, int column, Value value) {
    if (column < 0) return;
    // Grows newValues with empty slots up to the column, so the columns in between stay
    // unassigned.
    if (row.newValues.size() <= std::size_t(column)) row.newValues.resize(std::size_t(column) + 1);
    row.newValues[std::size_t(column)] = std::move(value);
}

}  // namespace qz::server::documents

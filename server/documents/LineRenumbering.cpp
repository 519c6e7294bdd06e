/*
 * Moves stored lines whose HH a change log renumbers onto temporary negative numbers, and points
 * the log at them, so that the later apply never meets a number still held.
 */
#include "server/documents/LineRenumbering.h"

#include <algorithm>

#include "server/documents/ChangeLogFields.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

void clearRenumberedLines(DocumentStore& store, const std::string& table, std::int64_t id, wire::ChangeLog& lines) {
    const int hh = columnOf(lines, "HH");
    if (hh < 0 || lines.rows.empty()) return;
    // Deletes go first so the numbers they free are free before any modification writes; a stable
    // partition keeps the order within each group.
    std::stable_partition(lines.rows.begin(), lines.rows.end(),
                          [](const wire::ChangeRow& r) { return r.kind == wire::UpdateKind::Delete; });
    std::int64_t free = 0;  // the numbers below this one are unused
    bool looked = false;
    for (wire::ChangeRow& row : lines.rows) {
        if (row.kind != wire::UpdateKind::Modify || !assigns(row, hh)) continue;
        const Value* from = originalValue(row, hh);
        // Skips rows without an original number and rows whose number is unchanged.
        if (!from || from->isNull() || from->asInteger() == row.newValues[std::size_t(hh)]->asInteger()) continue;
        if (!looked) {
            const auto rs = store.select("select min(HH) from " + table + " where ZBID=?", {Value(id)});
            // Queried once, at the first renumbered line: the temporary numbers count down from
            // min(0, smallest HH). Stored HH 1..3 gives -1, -2…, and a smallest HH of -2 gives -3
            // first.
            if (!rs.rows.empty() && !rs.rows.front()[0].isNull()) free = std::min<std::int64_t>(0, rs.rows.front()[0].asInteger());
            looked = true;
        }
        const Value aside(--free);
        store.run("update " + table + " set HH=? where ZBID=? and HH=?", {aside, Value(id), *from});
        // The log's old value now names the moved line, so applying the modification finds it.
        row.oldValues[std::size_t(hh)] = aside;
    }
}

}  // namespace qz::server::documents

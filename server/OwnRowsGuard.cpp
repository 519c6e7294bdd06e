/*
 * Checks that a write leaves other users' rows unchanged. For each table written whose WriteGrant
 * names an owner column, the constructor reads those rows as sorted text; verify reads them again
 * and throws when the two lists differ.
 */
#include "server/OwnRowsGuard.h"

#include <algorithm>

namespace qz::server {

bool OwnRowsGuard::watches(const std::vector<std::string>& written) {
    return std::any_of(written.begin(), written.end(), [](const std::string& table) {
        const WriteGrant* g = writeGrantOf(table);
        return g && !g->ownerColumn.empty();
    });
}

OwnRowsGuard::OwnRowsGuard(Query query, std::string userCode, const std::vector<std::string>& written)
    : query_(std::move(query)), userCode_(std::move(userCode)) {
    for (const auto& table : written) {
        const WriteGrant* g = writeGrantOf(table);
        if (!g || g->ownerColumn.empty()) continue;
        // A grant already watched is skipped, so the same table listed twice is read only once.
        if (std::any_of(watched_.begin(), watched_.end(), [&](const Watched& w) { return w.grant == g; })) continue;
        watched_.push_back({g, othersRows(*g)});
    }
}

std::vector<std::string> OwnRowsGuard::othersRows(const WriteGrant& g) const {
    const std::string owner(g.ownerColumn);
    // Rows with a null owner count as other users' rows too, so the caller may not claim or change
    // them.
    const auto rs = query_("select * from " + std::string(g.table) + " where " + owner + " is null or " + owner + " <> ?",
                           {Value(userCode_)});
    std::vector<std::string> rows;
    rows.reserve(rs.rows.size());
    for (const auto& row : rs.rows) {
        std::string text;
        // Each value ends with \x1f and a null is written as \x1e, so a null and an empty text
        // give different rows.
        for (const Value& v : row) text += (v.isNull() ? std::string("\x1e") : v.asText()) + '\x1f';
        rows.push_back(std::move(text));
    }
    // Sorting makes the comparison ignore the order the database returns rows in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void OwnRowsGuard::verify() const {
    for (const Watched& w : watched_)
        if (othersRows(*w.grant) != w.rows)
            throw db::DbError("只能修改自己的" + std::string(w.grant->caption) + "，不能修改其他用户在 " +
                              std::string(w.grant->table) + " 中的资料");
}

}  // namespace qz::server

// What client SQL (command texts, batches, change logs through providers) may touch, decided
// from the statement's parse (db::tableAccessOf): the password table never, in any position; the
// engine's own tables and catalogs and names of another schema never; the tables that grant rights
// and the master data only for SYS and for users whose groups hold the right of a window that
// edits them.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "server/db/JetTableAccess.h"

namespace qz::server {

// A table that grants rights or holds master data, and the windows that edit it: their menu-item
// names (separated by blanks; the right of any one allows) and the caption a refusal names.
struct RightsTable {
    std::string_view table;
    std::string_view windows;
    std::string_view caption;
};

std::span<const RightsTable> rightsTables();

// Whether the logged-in user's groups hold the right of a window (menu-item name).
using HoldsWindowRight = std::function<bool(std::string_view window)>;

// Throws db::DbError with the refusal in words the user reads. holdsRight is asked only for a
// statement that writes a table of rightsTables() and only when the user is not the administrator.
void checkClientAccess(const db::TableAccess& access, bool administrator, const HoldsWindowRight& holdsRight);

}  // namespace qz::server

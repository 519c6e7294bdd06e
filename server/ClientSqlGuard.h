// What client SQL (command texts, batches, change logs through providers) may touch, decided
// from the statement's parse (db::tableAccessOf): the password table never, in any position; the
// tables that grant rights only for SYS and for users whose groups hold the right of the window
// that edits them.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "server/db/JetTableAccess.h"

namespace qz::server {

// A table that grants rights, and the window (menu-item name and caption) that edits it.
struct RightsTable {
    std::string_view table;
    std::string_view window;
    std::string_view caption;
};

std::span<const RightsTable> rightsTables();

// Whether the logged-in user's groups hold the right of a window (menu-item name).
using HoldsWindowRight = std::function<bool(std::string_view window)>;

// Throws db::DbError with the refusal in words the user reads. holdsRight is asked only for a
// statement that writes a rights table and only when the user is not the administrator.
void checkClientAccess(const db::TableAccess& access, bool administrator, const HoldsWindowRight& holdsRight);

}  // namespace qz::server

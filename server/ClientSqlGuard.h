// What client SQL (command texts, batches, change logs through providers) may touch, decided
// from the statement's parse (db::tableAccessOf): the password table never, in any position; the
// engine's own tables and catalogs and names of another schema never. Writing is denied by
// default: a user other than SYS writes a table only where writeGrants() names a window whose
// right his groups hold; every other table (documents, ledger, log, settings a window does not
// edit, a table added later) is written by SYS alone, and the documents by their server methods.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "server/db/JetTableAccess.h"

namespace qz::server {

// A table a user other than SYS may write, and the windows that edit it: their menu-item names
// (separated by blanks; the right of any one allows; kEveryUser: every user, for what each keeps
// of his own) and the caption a refusal names. With an owner column, such a user writes only the
// rows that hold his login code there (OwnRowsGuard).
struct WriteGrant {
    std::string_view table;
    std::string_view windows;
    std::string_view caption;
    std::string_view ownerColumn = {};
};

inline constexpr std::string_view kEveryUser = "*";

std::span<const WriteGrant> writeGrants();
// The grant of a table (compared ignoring case); null when only SYS writes it.
const WriteGrant* writeGrantOf(std::string_view table);

// Whether the logged-in user's groups hold the right of a window (menu-item name).
using HoldsWindowRight = std::function<bool(std::string_view window)>;

// Throws db::DbError with the refusal in words the user reads. holdsRight is asked only for a
// statement that writes a table of writeGrants() and only when the user is not the administrator.
// byServerMethod: a document method applies its own change logs, to the document tables it
// checked the rights of.
void checkClientAccess(const db::TableAccess& access, bool administrator, const HoldsWindowRight& holdsRight,
                       bool byServerMethod = false);

}  // namespace qz::server

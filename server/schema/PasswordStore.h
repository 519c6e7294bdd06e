// Where an account set keeps its users' password hashes: the table AppUserPassword, by login
// code (compared ignoring case). Only the server's password methods read and write it; the
// server refuses every client statement that names it. AppUser.uPassword holds no password and
// is kept empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz::db {
class Database;
}

namespace qz::schema {

inline constexpr std::string_view kPasswordTable = "AppUserPassword";

// The table's SQLite DDL (QzDataPasswords.sql).
std::string_view accountSetPasswords();

// A set made by an earlier build keeps its hashes in AppUser.uPassword: makes the table, moves
// every hash there and empties the column, in one write transaction, once. Does nothing when the
// table is there (a cheap look-up on an open database).
void ensurePasswordTable(db::Database& db);

// The stored hash of a login code; nullopt when the user has no password set (no login then).
std::optional<std::string> passwordHash(db::Database& db, const std::string& userCode);
// Stores (or replaces) the hash of a login code.
void setPasswordHash(db::Database& db, const std::string& userCode, const std::string& hash);

}  // namespace qz::schema

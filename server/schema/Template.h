// New databases: an account set (schema and the rows a new set needs) and the account list.
#pragma once

#include <string>
#include <string_view>

namespace qz::schema {

// Creates the account set's database file at path, with every table and its first rows; the
// administrator SYS gets a fresh hash of the empty password. Fails (qz::db::DbError) when the
// file exists already; on any failure no file is left behind.
void createAccountSet(const std::string& path);

// Creates the account list (Act_QZSys, VersionInfor) at path, empty. Fails like createAccountSet.
void createAccountList(const std::string& path);

// The SQLite texts behind them.
std::string_view accountSetSchema();
std::string_view accountSetSeed();  // with the placeholder kSysPasswordPlaceholder
std::string_view accountListSchema();

inline constexpr std::string_view kSysPasswordPlaceholder = "@SYS_PASSWORD_HASH@";

}  // namespace qz::schema

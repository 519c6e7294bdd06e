// Where the account sets live. The account list (Act_QZSys) records each set's engine: DbType 0,
// the SQLite file data/<AccountNo>/QzData.mdb; DbType 1, the PostgreSQL database DbName on the
// database server of QzServer.ini [Connection]. A set's folder and files are for the server's
// user only: the file holds the password hashes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/LinkConfig.h"

namespace qz::db {
class Database;
}

namespace qz::server {

inline constexpr std::int64_t kSqliteAccountSet = 0;
inline constexpr std::int64_t kPostgresAccountSet = 1;

struct ListedAccountSet {
    std::int64_t engine = kSqliteAccountSet;
    std::string database;  // on PostgreSQL: the database's name
};

// Adds DbType (default 0: a list written before it holds SQLite sets only) and DbName to an
// account list that lacks them.
void upgradeAccountList(db::Database& list);
// The set's row; none when the list does not hold the number.
std::optional<ListedAccountSet> listedAccountSet(db::Database& list, const std::string& accountNo);

// The database of a new PostgreSQL set: the link's database name, "_" and the set's number, in
// lower case (PostgreSQL folds unquoted names so).
std::string pgAccountSetDatabase(std::string_view linkDatabase, std::string_view accountNo);
// What a set on the database server is held by where a set's file is expected (holdOpen,
// exclusively): "/postgresql:/<server>/<database>/QzData.mdb".
std::filesystem::path pgAccountSetPath(const db::ConnectionParts& parts);

// Makes the database on the link's server and fills it as a new account set (SYS without a
// password); on any failure the database is dropped again. What an attempt killed half-way left
// (the set being filled, or filled and marked as being made) is dropped first; any other database
// of the name is refused. Raises db::DbError, in Chinese.
void createPgAccountSetDatabase(const db::ConnectionParts& link, const std::string& database);
// The set is listed: its database is no longer one being made.
void clearPgBeingMade(const db::ConnectionParts& link, const std::string& database);
// Renames the set's database aside (no connection may reach it under its name) and answers the
// name it has now; dropPgDatabase then removes it, renamePgDatabase puts it back.
std::string renamePgDatabaseAside(const db::ConnectionParts& link, const std::string& database);
void renamePgDatabase(const db::ConnectionParts& link, const std::string& from, const std::string& to);
void dropPgDatabase(const db::ConnectionParts& link, const std::string& database);

inline constexpr std::filesystem::perms kAccountSetFolderPerms = std::filesystem::perms::owner_all;
inline constexpr std::filesystem::perms kAccountSetFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
// The folder 0700 and every file in it 0600; answers what could not be changed (for the log).
std::vector<std::string> restrictAccountSetFolder(const std::filesystem::path& folder);

}  // namespace qz::server

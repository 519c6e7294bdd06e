// Maintenance of an account-set database: the list of its tables, the source of the SQL script
// dump, and the compaction of its file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/SqlScript.h"
#include "server/db/Database.h"

namespace qz::db {

// The password the account sets are opened with. The server reads it from QzServer.ini and uses
// this value when the setting is missing; SQLite files carry no password, so it is passed along
// for the interface's sake and otherwise unused.
inline constexpr std::string_view kDefaultDatabasePassword = "quorvent";

// Clears list and adds the names of the database's tables in schema (creation) order, leaving
// out names that contain "MSys" or "rpt_". Views and system tables (SQLite's own sqlite_* tables)
// are added only when asked for.
void GetDbTableNames(Database& db, std::vector<std::string>& list, bool includeSystemTables = false,
                     bool includeViews = false);

// The dump's scratch dataset over a database: each reopen runs a select through the translator;
// the column kinds are those of the result.
class DatabaseScriptDataset : public ScriptDataset {
public:
    explicit DatabaseScriptDataset(Database& db) : db_(db) {}
    void reopen(const std::string& sql) override;
    const std::vector<ScriptColumn>& columns() const override { return columns_; }
    bool next(std::vector<qz::Value>& row) override;

private:
    Database& db_;
    std::unique_ptr<Cursor> cursor_;
    std::vector<ScriptColumn> columns_;
};

// Compacts the database file (assumed to be named QzData.mdb) into F/db1.mdb, sets the old
// file aside as F/QzData.$$$ and puts the copy in its place, F being the file's folder. The
// temporary files are removed whenever F/QzData.mdb exists at the end. Answers true; a failed
// step raises DbError after that clean-up. The file must not be open elsewhere.
bool CompactAccessDatabase(const std::string& file, const std::string& password);

}  // namespace qz::db

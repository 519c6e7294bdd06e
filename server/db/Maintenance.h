// Maintenance of an account-set database: the list of its tables, the source of the SQL script
// dump, the compaction of its file and the repair of a folder a compaction left half-way.
#pragma once

#include <functional>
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

// Compacts the database file (assumed to be named QzData.mdb) into F/db1.mdb, F being the file's
// folder, and puts the copy in its place with one rename over the file. The file's write-ahead
// log is checkpointed into it and closed before it is copied, and the copy is flushed to the disk
// before the rename, so that at any moment F/QzData.mdb is either the whole old database or the
// whole new one. F/db1.mdb (and F/QzData.$$$, left by earlier versions) are removed at the end.
// Answers true; a failed step raises DbError after that clean-up and leaves the file as it was.
// The file must not be open elsewhere.
bool CompactAccessDatabase(const std::string& file, const std::string& password);

// Test seam: called with the name of each step of CompactAccessDatabase before it runs ("copy",
// "flush", "replace") and after the rename ("replaced"); what it raises fails the compaction
// there. An empty function removes it.
void SetCompactionStepHook(std::function<void(std::string_view step)> hook);

// Brings an account set's folder back to one whole QzData.mdb after a compaction that ended
// half-way (a killed server, a failed rename of an earlier version): leftover copies beside the
// database are removed; a missing database is taken back from the original set aside
// (QzData.$$$) or else from a complete compacted copy (db1.mdb) that passes SQLite's check. A
// write-ahead log without its database is set aside, never replayed onto another file. Answers
// one line per repair done; none when the folder was whole. Nothing is removed while no sound
// database is in place.
std::vector<std::string> RepairAccountSetFolder(const std::string& folder);

}  // namespace qz::db

// Table listing, script-dump source and compaction. The compaction copies the database with
// VACUUM INTO on a connection of its own, then swaps the files by renaming.
#include "server/db/Maintenance.h"

#include "server/db/SqlFunctions.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace qz::db {
namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

struct SchemaEntry {
    std::string type;  // "table" or "view"
    std::string name;
};

std::vector<SchemaEntry> schemaListing(sqlite3* handle) {
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "select type, name from sqlite_schema where type in ('table','view') order by rowid";
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(handle));
    std::vector<SchemaEntry> entries;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        entries.push_back({text(0), text(1)});
    }
    std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(handle);
    sqlite3_finalize(stmt);
    if (!error.empty()) throw DbError(error);
    return entries;
}

void removeIfPresent(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Copies the database at source into target with VACUUM INTO (the copy is in rollback-journal
// mode until a Database opens it). The connection carries our functions and collation, which
// the schema's indexes need, and is read-write so that closing it, as the last connection, folds
// a leftover write-ahead log into the file.
void vacuumInto(const fs::path& source, const fs::path& target) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(source.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    std::string error;
    if (rc != SQLITE_OK) {
        error = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    } else {
        sqlite3_busy_timeout(handle, 5000);
        registerJetFunctions(handle);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "VACUUM INTO ?1", -1, &stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(handle);
        } else {
            std::string targetText = target.string();
            sqlite3_bind_text(stmt, 1, targetText.c_str(), static_cast<int>(targetText.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) != SQLITE_DONE) error = sqlite3_errmsg(handle);
        }
        sqlite3_finalize(stmt);
    }
    if (sqlite3_close(handle) != SQLITE_OK && error.empty()) error = "cannot close " + source.string();
    if (!error.empty()) throw DbError("compacting " + source.string() + ": " + error);
}

}  // namespace

void GetDbTableNames(Database& db, std::vector<std::string>& list, bool includeSystemTables, bool includeViews) {
    list.clear();
    std::unordered_set<std::string> userTables;
    for (const std::string& name : db.tableNames()) userTables.insert(lowerAscii(name));

    for (const SchemaEntry& entry : schemaListing(db.handle())) {
        const std::string lower = lowerAscii(entry.name);
        bool counts;
        if (entry.type == "view")
            counts = includeViews;
        else if (lower.rfind("sqlite_", 0) != 0 && userTables.count(lower))
            counts = true;
        else
            counts = includeSystemTables;  // sqlite_* and any table of the database layer's own
        if (counts && !contains(entry.name, "MSys") && !contains(entry.name, "rpt_")) list.push_back(entry.name);
    }
}

void DatabaseScriptDataset::reopen(const std::string& sql) {
    cursor_.reset();
    columns_.clear();
    cursor_ = db_.openCursor(sql);
    for (const ResultColumn& c : cursor_->columns()) columns_.push_back({c.name, c.kind});
}

bool DatabaseScriptDataset::next(std::vector<qz::Value>& row) {
    if (!cursor_) return false;
    return cursor_->next(row);
}

bool CompactAccessDatabase(const std::string& file, const std::string& /*password: SQLite files have none*/) {
    const fs::path source(file);
    const fs::path folder = source.parent_path().empty() ? fs::path(".") : source.parent_path();
    const fs::path current = folder / "QzData.mdb";
    const fs::path aside = folder / "QzData.$$$";
    const fs::path target = folder / "db1.mdb";

    std::exception_ptr failure;
    try {
        removeIfPresent(aside);
        removeIfPresent(target);
        vacuumInto(source, target);
        fs::path wal = source;
        wal += "-wal";
        if (fs::exists(wal)) throw DbError("compacting " + file + ": the database is in use");
        std::error_code ec;
        fs::rename(current, aside, ec);
        if (ec) throw DbError("cannot rename " + current.string() + ": " + ec.message());
        fs::rename(target, current, ec);
        if (ec) throw DbError("cannot rename " + target.string() + ": " + ec.message());
    } catch (const DbError&) {
        failure = std::current_exception();
    } catch (const std::exception& e) {
        failure = std::make_exception_ptr(DbError(e.what()));
    }

    std::error_code ec;
    if (fs::exists(current, ec)) {
        removeIfPresent(aside);
        removeIfPresent(target);
    }
    if (failure) std::rethrow_exception(failure);
    return true;
}

}  // namespace qz::db

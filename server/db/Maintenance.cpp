// Table listing, script-dump source, compaction and repair. The compaction copies the database
// with VACUUM INTO on a connection of its own, flushes the copy and renames it over the file.
#include "server/db/Maintenance.h"

#include "server/db/SqlFunctions.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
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

constexpr const char* kDatabaseName = "QzData.mdb";
constexpr const char* kCompactedName = "db1.mdb";
constexpr const char* kSetAsideName = "QzData.$$$";  // the original, set aside by earlier versions

std::mutex hookMutex;
std::function<void(std::string_view)> stepHook;

void compactionStep(std::string_view name) {
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = stepHook;
    }
    if (hook) hook(name);
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

void removeIfPresent(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// A database file and the journal, log and index files SQLite keeps beside it.
void removeWithCompanions(const fs::path& p) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) removeIfPresent(withSuffix(p, suffix));
}

// Flushes a file's or a folder's contents to the disk.
void syncToDisk(const fs::path& p, bool folder) {
    const int fd = ::open(p.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) throw DbError("不能打开 " + p.string() + "：" + std::strerror(errno));
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) throw DbError("不能写入 " + p.string() + "：" + std::strerror(error));
}

// Runs a statement on a raw connection; the text of the first column of its first row.
std::string firstText(sqlite3* handle, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out, error;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(handle);
    } else {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        } else if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(handle);
        }
    }
    sqlite3_finalize(stmt);
    if (!error.empty()) throw DbError(error);
    return out;
}

// Copies the database at source into target with VACUUM INTO (the copy is in rollback-journal
// mode until a Database opens it). The connection carries our functions and collation, which
// the schema's indexes need. It first checkpoints the write-ahead log into the file, and it is
// read-write so that closing it, as the last connection, removes the log: no log of the old file
// is left to be replayed onto the copy once the copy takes the file's name.
void vacuumInto(const fs::path& source, const fs::path& target) {
    sqlite3* handle = nullptr;
    std::string error;
    if (int rc = sqlite3_open_v2(source.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr); rc != SQLITE_OK) {
        error = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    } else {
        sqlite3_busy_timeout(handle, 5000);
        registerJetFunctions(handle);
        try {
            // The first column is 1 when another connection kept the checkpoint from finishing.
            if (firstText(handle, "PRAGMA wal_checkpoint(TRUNCATE)") != "0") throw DbError("数据库正在使用");
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(handle, "VACUUM INTO ?1", -1, &stmt, nullptr) != SQLITE_OK) {
                error = sqlite3_errmsg(handle);
            } else {
                const std::string targetText = target.string();
                sqlite3_bind_text(stmt, 1, targetText.c_str(), static_cast<int>(targetText.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(stmt) != SQLITE_DONE) error = sqlite3_errmsg(handle);
            }
            sqlite3_finalize(stmt);
        } catch (const DbError& e) {
            error = e.what();
        }
    }
    if (sqlite3_close(handle) != SQLITE_OK && error.empty()) error = "不能关闭 " + source.string();
    if (!error.empty()) throw DbError("压缩数据库 " + source.string() + " 出错：" + error);
}

// Whether the file is a database SQLite finds sound and that holds at least one table (an empty
// file reads as an empty database). Opening it read-write folds a log of its own into it.
bool isSoundDatabase(const fs::path& file) {
    sqlite3* handle = nullptr;
    bool sound = false;
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        registerJetFunctions(handle);
        try {
            sound = firstText(handle, "PRAGMA quick_check") == "ok" &&
                    firstText(handle, "select count(*) from sqlite_schema where type = 'table'") != "0";
        } catch (const DbError&) {
            sound = false;
        }
    }
    sqlite3_close(handle);
    return sound;
}

}  // namespace

void GetDbTableNames(Database& db, std::vector<std::string>& list, bool includeSystemTables, bool includeViews) {
    list.clear();
    std::unordered_set<std::string> userTables;
    for (const std::string& name : db.tableNames()) userTables.insert(lowerAscii(name));
    if (db.onPostgres()) {
        // The database's own tables, in creation order; PostgreSQL's catalogue is no table of it.
        for (const std::string& name : db.tableNames())
            if (!contains(name, "MSys") && !contains(name, "rpt_")) list.push_back(name);
        return;
    }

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
    const fs::path aside = folder / kSetAsideName;
    const fs::path target = folder / kCompactedName;
    if (!present(source)) throw DbError("压缩数据库 " + file + " 出错：数据库文件不存在");

    std::exception_ptr failure;
    try {
        removeWithCompanions(target);
        compactionStep("copy");
        vacuumInto(source, target);
        if (present(withSuffix(source, "-wal"))) throw DbError("压缩数据库 " + file + " 出错：数据库正在使用");
        // The copy takes the place of the file: it keeps the file's mode, not the one SQLite gives.
        std::error_code modeError;
        fs::permissions(target, fs::status(source).permissions(), fs::perm_options::replace, modeError);
        if (modeError) throw DbError("不能设置 " + target.string() + " 的权限：" + modeError.message());
        compactionStep("flush");
        syncToDisk(target, false);
        compactionStep("replace");
        std::error_code ec;
        fs::rename(target, source, ec);
        if (ec) throw DbError("不能重命名 " + target.string() + "：" + ec.message());
        compactionStep("replaced");
        syncToDisk(folder, true);
    } catch (const DbError&) {
        failure = std::current_exception();
    } catch (const std::exception& e) {
        failure = std::make_exception_ptr(DbError(e.what()));
    }

    if (present(source)) {
        removeWithCompanions(target);
        removeIfPresent(aside);
    }
    if (failure) std::rethrow_exception(failure);
    return true;
}

void SetCompactionStepHook(std::function<void(std::string_view step)> hook) {
    std::lock_guard lock(hookMutex);
    stepHook = std::move(hook);
}

std::vector<std::string> RepairAccountSetFolder(const std::string& folderText) {
    const fs::path folder(folderText);
    const fs::path database = folder / kDatabaseName;
    const fs::path aside = folder / kSetAsideName;
    const fs::path copy = folder / kCompactedName;
    std::vector<std::string> done;
    std::error_code ec;

    if (!present(database)) {
        fs::path found;
        for (const fs::path& candidate : {aside, copy})
            if (present(candidate) && isSoundDatabase(candidate)) {
                found = candidate;
                break;
            }
        if (found.empty()) {
            if (present(aside) || present(copy))
                done.push_back(std::string(kDatabaseName) +
                               " is missing and no file left beside it is a sound database: the files stay as they are");
            return done;
        }
        // A log without its database belongs to no file that is there: it is never replayed onto this one.
        const fs::path log = withSuffix(database, "-wal");
        if (present(log)) {
            const fs::path orphan = withSuffix(database, "-wal.orphan");
            fs::rename(log, orphan, ec);
            if (ec) {
                done.push_back("cannot set aside " + log.string() + ": " + ec.message() + "; nothing repaired");
                return done;
            }
            done.push_back("set aside " + log.filename().string() + ", the log of a missing database, as " +
                           orphan.filename().string());
        }
        removeIfPresent(withSuffix(database, "-shm"));
        fs::rename(found, database, ec);
        if (ec) {
            done.push_back("cannot rename " + found.string() + ": " + ec.message());
            return done;
        }
        try {
            syncToDisk(folder, true);
        } catch (const DbError& e) {
            done.push_back(e.what());
        }
        done.push_back(std::string(kDatabaseName) + " was missing: put back " + found.filename().string() +
                       (found == aside ? ", the database as it was before a compaction"
                                       : ", the complete compacted copy"));
    }

    for (const fs::path& leftover : {copy, aside}) {
        if (present(leftover))
            done.push_back("removed " + leftover.filename().string() + ", left by a compaction that did not finish");
        removeWithCompanions(leftover);
    }
    return done;
}

}  // namespace qz::db

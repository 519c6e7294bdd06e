#include "server/db/ValueChecks.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/FieldKind.h"
#include "server/db/JetLexer.h"

namespace qz::db {

namespace {

constexpr const char* kTriggerPrefix = "qz_checks_";
// The earlier form: one SELECT with its own message per column.
constexpr const char* kEarlierTriggerPrefix = "qz_values_";

// The checks the database holds (either form), by name, with their SQL.
std::map<std::string, std::string> presentChecks(Database& db) {
    std::map<std::string, std::string> checks = db.triggers(std::string(kTriggerPrefix) + "*");
    checks.merge(db.triggers(std::string(kEarlierTriggerPrefix) + "*"));
    return checks;
}

std::string triggerName(const std::string& table, bool update) {
    return kTriggerPrefix + table + (update ? "_update" : "_insert");
}

bool plainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The checked columns of a table with their limits ("40": characters, "t": a text of any length,
// "f": a floating number, "i": an integer, "d": a date). An auto-increment key SQLite keeps an
// integer itself; blob columns take anything.
std::vector<std::pair<std::string, std::string>> checkedColumns(const TableInfo& table) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ColumnInfo& c : table.columns) {
        if (!plainName(c.name)) continue;
        if ((c.kind == FieldKind::String || c.kind == FieldKind::FixedChar) && c.size > 0)
            out.emplace_back(c.name, std::to_string(c.size));
        else if (isTextKind(c.kind))
            out.emplace_back(c.name, "t");
        else if (isFloatKind(c.kind))
            out.emplace_back(c.name, "f");
        else if ((isIntegerKind(c.kind) && c.kind != FieldKind::AutoInc) || c.kind == FieldKind::Boolean)
            out.emplace_back(c.name, "i");
        else if (isDateKind(c.kind))
            out.emplace_back(c.name, "d");
    }
    return out;
}

// The trigger as sqlite_master keeps it; empty when the table has nothing to check. An update
// passes the old values too, so that a row stored before the checks existed can still change in
// its other columns.
std::string triggerSql(const TableInfo& table, bool update) {
    const auto columns = checkedColumns(table);
    if (columns.empty()) return {};
    std::string body;
    for (std::size_t first = 0; first < columns.size(); first += kColumnsPerValueCheck) {
        const std::size_t last = std::min(columns.size(), first + std::size_t(kColumnsPerValueCheck));
        std::string limits, values;
        for (std::size_t i = first; i < last; ++i) {
            const auto& [name, limit] = columns[i];
            limits += (i > first ? "," : "") + name + ":" + limit;
            values += ",NEW.\"" + name + "\"";
            if (update) values += ",OLD.\"" + name + "\"";
        }
        body += "SELECT " + std::string(kValueCheckFunction) + "('" + table.name + "','" + limits + "'" + values + ");\n";
    }
    return "CREATE TRIGGER \"" + triggerName(table.name, update) + "\" BEFORE " + (update ? "UPDATE" : "INSERT") +
           " ON \"" + table.name + "\" BEGIN\n" + body + "END";
}

// What brings the checks to the current form: drops of the stale and earlier ones, creation of
// the missing; empty when they are all there.
std::string upgradeScript(Database& db, std::span<const std::string_view> unchecked) {
    const std::map<std::string, std::string> present = presentChecks(db);
    std::set<std::string> wanted;
    std::string out;
    for (const std::string& name : db.tableNames()) {
        if (!plainName(name) || name.rfind("sqlite_", 0) == 0) continue;
        if (std::any_of(unchecked.begin(), unchecked.end(), [&](std::string_view t) { return identEquals(t, name); })) continue;
        const TableInfo* table = db.table(name);
        if (!table) continue;
        for (const bool update : {false, true}) {
            const std::string sql = triggerSql(*table, update);
            if (sql.empty()) continue;
            const std::string trigger = triggerName(table->name, update);
            wanted.insert(trigger);
            const auto it = present.find(trigger);
            if (it != present.end() && it->second == sql) continue;
            if (it != present.end()) out += "DROP TRIGGER \"" + trigger + "\";\n";
            out += sql + ";\n";
        }
    }
    for (const auto& [trigger, sql] : present)
        if (!wanted.count(trigger)) out += "DROP TRIGGER \"" + trigger + "\";\n";
    return out;
}

// A file's schema as far as the checks go: its version (which every change of the schema raises)
// and how many checks it holds.
struct SchemaState {
    std::int64_t version = -1;
    std::int64_t checks = -1;
    bool operator==(const SchemaState&) const = default;
};

std::int64_t single(Database& db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw DbError(sqlite3_errmsg(db.handle()));
    const std::int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return value;
}

SchemaState stateOf(Database& db) {
    return {single(db, "PRAGMA schema_version"),
            single(db, "select count(*) from sqlite_master where type='trigger' and name glob '" + std::string(kTriggerPrefix) + "*'")};
}

// The files whose checks were found current, in the state they were found in: another connection
// to the same schema reads only that state, not every table's columns again.
class VerifiedFiles {
public:
    bool holds(const std::string& file, const SchemaState& state) {
        std::lock_guard lock(mutex_);
        const auto it = states_.find(file);
        return it != states_.end() && it->second == state;
    }
    void remember(const std::string& file, const SchemaState& state) {
        std::lock_guard lock(mutex_);
        states_[file] = state;
    }

private:
    std::mutex mutex_;
    std::map<std::string, SchemaState> states_;
};

// A read snapshot for the scope.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db) : db_(db) { db_.beginRead(); }
    ~ReadSnapshot() {
        try {
            db_.commit();
        } catch (...) {
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& db_;
};

VerifiedFiles& verifiedFiles() {
    static VerifiedFiles files;
    return files;
}

}  // namespace

void ensureValueChecks(Database& db, std::span<const std::string_view> unchecked) {
    if (db.onPostgres()) return;
    VerifiedFiles& verified = verifiedFiles();
    // The state and the checks are read in one snapshot, so that what is remembered is what was seen.
    {
        ReadSnapshot snapshot(db);
        const SchemaState state = stateOf(db);
        if (verified.holds(db.path(), state)) return;
        if (upgradeScript(db, unchecked).empty()) {
            verified.remember(db.path(), state);
            return;
        }
    }
    Transaction tx(db);
    const std::string script = upgradeScript(db, unchecked);  // another connection may have done it meanwhile
    if (!script.empty()) db.executeNative(script);
    const SchemaState state = stateOf(db);
    tx.commit();
    verified.remember(db.path(), state);
}

}  // namespace qz::db

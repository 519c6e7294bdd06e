#include "server/schema/SumsTable.h"

#include <sqlite3.h>

#include <utility>

#include "server/db/Database.h"
#include "server/schema/PgTemplate.h"

namespace qz::schema {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool sqliteTablePresent(db::Database& db, const std::string& name) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &st, nullptr) !=
        SQLITE_OK)
        throw db::DbError(sqlite3_errmsg(db.handle()));
    sqlite3_bind_text(st, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    const bool present = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return present;
}

// The DO block that leaves the table as `form` makes it: when a function's body or a trigger
// (with or without its condition) differs, everything is dropped and made again from the ledger.
// An advisory lock keeps two servers opening one set from making it side by side.
std::string pgEnsure(const SumsTableForm& form) {
    const std::string table = lower(form.name);
    const std::string& pending = form.pgPending;
    std::string current = "to_regclass('" + table + "') IS NOT NULL AND to_regclass('" + pending + "') IS NOT NULL";
    std::string make = "  DROP TABLE IF EXISTS " + table + ";\n  DROP TABLE IF EXISTS " + pending + ";\n";
    for (const PgSumsFunction& f : form.pgFunctions) {
        current += " AND EXISTS (SELECT 1 FROM pg_proc WHERE proname = '" + f.function + "' AND prosrc = $b$" + f.body + "$b$)";
        if (!f.trigger.empty()) {
            const bool conditional = f.trigger.find(" WHEN (") != std::string::npos;
            current += " AND EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = '" + f.function + "' AND tgqual IS " +
                       (conditional ? "NOT NULL)" : "NULL)");
        }
        make += "  DROP FUNCTION IF EXISTS " + f.function + "() CASCADE;\n";
    }
    make += pgExecuteEach(pgCreateTableSql(form.name, form.sqliteCreate) + form.pgIndexes);
    // Pending deltas live in no committed state (each transaction folds its own before it ends):
    // unlogged, and outside the schema the set's tables are listed from.
    const std::string schema = pending.substr(0, pending.find('.'));
    make += pgExecuteEach("CREATE SCHEMA IF NOT EXISTS " + schema + ";\nCREATE UNLOGGED TABLE " + pending +
                          " (tx bigint NOT NULL DEFAULT txid_current(), LIKE " + table + ");\nCREATE INDEX ON " + pending +
                          " (tx);\n");
    make += pgExecuteEach(form.fill);
    for (const PgSumsFunction& f : form.pgFunctions) {
        make += "  EXECUTE $q$CREATE FUNCTION " + f.function + "() RETURNS " + f.returns + " LANGUAGE plpgsql AS $f$" + f.body +
                "$f$ $q$;\n";
        if (!f.trigger.empty()) make += "  EXECUTE $q$" + f.trigger + "$q$;\n";
    }
    return "DO $do$\nBEGIN\n  IF " + current + " THEN RETURN; END IF;\n  PERFORM pg_advisory_xact_lock(hashtext('qz." + table +
           "'));\n  IF " + current + " THEN RETURN; END IF;\n" + make + "END $do$;";
}

}  // namespace

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

SumsTable::SumsTable(SumsTableForm form) : form_(std::move(form)), pgEnsure_(pgEnsure(form_)) {}

void SumsTable::ensure(db::Database& db) const {
    if (!db.onPostgres()) return ensureOnSqlite(db);
    db::Transaction tx(db);
    db.executeNative(pgEnsure_);
    tx.commit();
}

void SumsTable::ensureOnSqlite(db::Database& db) const {
    const std::string glob = form_.sqliteTriggerPrefix + "*";
    if (sqliteTablePresent(db, form_.name) && db.triggers(glob) == form_.sqliteTriggers) return;
    db::Transaction tx(db);
    // Another connection may have made them while this one waited for the write lock.
    const auto present = db.triggers(glob);
    if (sqliteTablePresent(db, form_.name) && present == form_.sqliteTriggers) return;
    std::string sql;
    for (const auto& [name, text] : present) sql += "DROP TRIGGER " + name + ";\n";
    sql += "DROP TABLE IF EXISTS " + form_.name + ";\n" + form_.sqliteCreate + ";\n" + form_.sqliteIndexes + form_.fill;
    for (const auto& [name, text] : form_.sqliteTriggers) sql += text + ";\n";
    db.executeNative(sql);
    tx.commit();
}

}  // namespace qz::schema

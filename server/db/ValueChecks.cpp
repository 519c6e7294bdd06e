#include "server/db/ValueChecks.h"

#include <sqlite3.h>

#include <set>
#include <string>

#include "common/FieldKind.h"

namespace qz::db {

namespace {

constexpr const char* kTriggerPrefix = "qz_values_";

// The names of the checks the database holds.
std::set<std::string> valueChecks(Database& db) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "select name from sqlite_master where type='trigger' and name like '" +
                            std::string(kTriggerPrefix) + "%'";
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw DbError(sqlite3_errmsg(db.handle()));
    std::set<std::string> names;
    while (sqlite3_step(st) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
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

// The body of the checks; `update` compares with the old row, so that a row stored before the
// checks existed can still change in its other columns.
std::string checks(const TableInfo& table, bool update) {
    std::string out;
    for (const ColumnInfo& c : table.columns) {
        if (!plainName(c.name)) continue;
        const std::string value = "NEW.\"" + c.name + "\"";
        const std::string changed = update ? " AND " + value + " IS NOT OLD.\"" + c.name + "\"" : "";
        if ((c.kind == FieldKind::String || c.kind == FieldKind::FixedChar) && c.size > 0)
            out += "SELECT RAISE(ABORT, '数据表 " + table.name + " 的字段 " + c.name + " 最多 " + std::to_string(c.size) +
                   " 个字符，内容过长，不能保存！') WHERE typeof(" + value + ")='text' AND length(" + value + ")>" +
                   std::to_string(c.size) + changed + ";\n";
        else if (isFloatKind(c.kind))
            out += "SELECT RAISE(ABORT, '数据表 " + table.name + " 的字段 " + c.name +
                   " 的数值无效或超出范围，不能保存！') WHERE typeof(" + value + ")='real' AND abs(" + value + ")>" +
                   std::to_string(kLargestFloat) + changed + ";\n";
    }
    return out;
}

}  // namespace

// A table rebuilt since (its triggers went with it) gets them again; a set that has them all is
// left as it is.
void ensureValueChecks(Database& db) {
    if (db.onPostgres()) return;
    auto script = [&db] {
        const std::set<std::string> present = valueChecks(db);
        std::string out;
        for (const std::string& name : db.tableNames()) {
            if (!plainName(name) || name.rfind("sqlite_", 0) == 0) continue;
            const TableInfo* table = db.table(name);
            if (!table) continue;
            for (const bool update : {false, true}) {
                if (present.count(triggerName(name, update))) continue;
                const std::string body = checks(*table, update);
                if (body.empty()) continue;
                out += "CREATE TRIGGER \"" + triggerName(name, update) + "\" BEFORE " + (update ? "UPDATE" : "INSERT") +
                       " ON \"" + name + "\" BEGIN\n" + body + "END;\n";
            }
        }
        return out;
    };
    if (script().empty()) return;
    Transaction tx(db);
    const std::string missing = script();  // another connection may have added them meanwhile
    if (!missing.empty()) db.executeNative(missing);
    tx.commit();
}

}  // namespace qz::db

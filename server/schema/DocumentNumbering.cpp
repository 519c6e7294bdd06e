#include "server/schema/DocumentNumbering.h"
#include "server/schema/SqliteSchemaText.h"

#include <sqlite3.h>

#include <cctype>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/db/SqlDialect.h"
#include "server/db/SqliteEmitter.h"

namespace qz::schema {

namespace {

// A header's indexes: its number with its date (the save's number check; the lists, which walk
// it in number order and test the date on it), and its date.
struct HeaderIndex {
    const char* suffix;
    const char* columns;
};
constexpr HeaderIndex kHeaderIndexes[] = {{kListIndexSuffix, "DJBH, RQ"}, {"_RQ", "RQ"}};
constexpr const char* kDocumentIdColumns[] = {"ZBID", "DDID"};
// The table whose number width tells whether a set is upgraded.
constexpr const char* kProbeTable = "CGSHZB";

bool narrowNumber(const db::TableInfo& t) {
    const db::ColumnInfo* c = t.column("DJBH");
    return c && c->kind == FieldKind::String && c->size < kNumberWidth;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The CREATE TABLE text with the size of the column DJBH's VARCHAR(n) set to kNumberWidth.
std::string widenedNumber(const std::string& createSql) {
    const std::string u = upper(createSql);
    auto word = [&](std::size_t at, std::size_t n) {
        const bool before = at == 0 || !(std::isalnum(static_cast<unsigned char>(u[at - 1])) || u[at - 1] == '_');
        const bool after = at + n >= u.size() || !(std::isalnum(static_cast<unsigned char>(u[at + n])) || u[at + n] == '_');
        return before && after;
    };
    for (std::size_t at = u.find("DJBH"); at != std::string::npos; at = u.find("DJBH", at + 4)) {
        if (!word(at, 4)) continue;
        std::size_t p = at + 4;
        while (p < u.size() && std::isspace(static_cast<unsigned char>(u[p]))) ++p;
        if (u.compare(p, 8, "VARCHAR(") != 0) continue;
        const std::size_t digits = p + 8, close = u.find(')', digits);
        if (close == std::string::npos) break;
        return createSql.substr(0, digits) + std::to_string(kNumberWidth) + createSql.substr(close);
    }
    return createSql;
}

// SQLite keeps a column's declared type only in the table's CREATE text; the stored values do not
// depend on the size, so the text is rewritten in place (the schema version moves on, so that
// every connection reads it again).
std::string widenOnSqlite(db::Database& db, const std::vector<std::string>& tables) {
    std::string sql;
    for (const std::string& t : tables) {
        const std::string before = createSqlOf(db.handle(), t);
        const std::string after = widenedNumber(before);
        if (after != before)
            sql += createSqlUpdate(t, after);
    }
    if (sql.empty()) return sql;
    return schemaRewriteScript(db, sql);
}

std::string pgName(const std::string& n) { return db::quoteIdentFor(db::SqlDialect::Postgres, n); }

// On PostgreSQL the number is widened and the IDs become 64-bit (the comment keeps the declared
// type the columns are read by).
std::string widenOnPostgres(db::Database& db, const std::vector<std::string>& tables) {
    std::string sql;
    for (const std::string& name : tables) {
        const db::TableInfo* t = db.table(name);
        if (!t) continue;
        std::string alter;
        for (const db::ColumnInfo& c : t->columns) {
            if (db::identEquals(c.name, "DJBH") && c.kind == FieldKind::String && c.size < kNumberWidth) {
                alter += std::string(alter.empty() ? "" : ", ") + "ALTER COLUMN " + pgName(c.name) + " TYPE varchar(" +
                         std::to_string(kNumberWidth) + ") COLLATE jet";
                sql += "COMMENT ON COLUMN " + pgName(t->name) + "." + pgName(c.name) + " IS " +
                       db::quoteText(c.name + "|VARCHAR(" + std::to_string(kNumberWidth) + ")") + ";\n";
            } else if (c.kind == FieldKind::Integer && holdsDocumentId(*t, c.name)) {
                alter += std::string(alter.empty() ? "" : ", ") + "ALTER COLUMN " + pgName(c.name) + " TYPE bigint";
            }
        }
        if (!alter.empty()) sql = "ALTER TABLE " + pgName(t->name) + " " + alter + ";\n" + sql;
    }
    return sql;
}

}  // namespace

bool isDocumentHeader(const db::TableInfo& t) {
    for (const char* c : {"ID", "DJBH", "RQ", "uFlag"})
        if (!t.column(c)) return false;
    return true;
}

bool holdsDocumentId(const db::TableInfo& t, const std::string& column) {
    if (db::identEquals(column, "ID")) return isDocumentHeader(t);
    for (const char* c : kDocumentIdColumns)
        if (db::identEquals(column, c)) return true;
    return false;
}

std::vector<std::string> documentIndexes(db::Database& db) {
    std::vector<std::string> out;
    const bool pg = db.onPostgres();
    for (const std::string& name : db.tableNames()) {
        const db::TableInfo* t = db.table(name);
        if (!t || !isDocumentHeader(*t)) continue;
        for (const HeaderIndex& ix : kHeaderIndexes) {
            const std::string index = t->name + ix.suffix;
            out.push_back("CREATE INDEX IF NOT EXISTS " + (pg ? pgName(index) : db::quoteIdent(index)) + " ON " +
                          (pg ? pgName(t->name) : db::quoteIdent(t->name)) + " (" + ix.columns + ")");
        }
    }
    return out;
}

void ensureDocumentNumbering(db::Database& db) {
    const db::TableInfo* probe = db.table(kProbeTable);
    if (!probe || !narrowNumber(*probe)) return;
    db::Transaction tx(db);
    // Another connection may have upgraded the set while this one waited for the write lock.
    db.executeNative("SELECT 1");
    probe = db.table(kProbeTable);
    if (!probe || !narrowNumber(*probe)) return;
    const std::vector<std::string> tables = db.tableNames();
    std::string sql = db.onPostgres() ? widenOnPostgres(db, tables) : widenOnSqlite(db, tables);
    for (const std::string& index : documentIndexes(db)) sql += index + ";\n";
    db.executeNative(sql);
    tx.commit();
}

}  // namespace qz::schema

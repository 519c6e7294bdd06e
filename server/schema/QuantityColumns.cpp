#include "server/schema/QuantityColumns.h"
#include "server/schema/SqliteSchemaText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "server/db/JetLexer.h"
#include "server/db/SqlDialect.h"
#include "server/db/SqliteEmitter.h"

namespace qz::schema {

namespace {

struct Found {
    std::string table, column;
};

bool isTakenQuantity(const std::string& column) {
    for (std::string_view name : kTakenQuantityColumns)
        if (db::identEquals(column, name)) return true;
    return false;
}

// The taken-quantity columns that are not floating numbers yet.
std::vector<Found> narrowColumns(db::Database& db) {
    std::vector<Found> out;
    for (const std::string& name : db.tableNames()) {
        const db::TableInfo* t = db.table(name);
        if (!t) continue;
        for (const db::ColumnInfo& c : t->columns)
            if (isTakenQuantity(c.name) && c.kind != FieldKind::Float) out.push_back({t->name, c.name});
    }
    return out;
}

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The CREATE TABLE text with the definition of `column` (its type and constraints, up to the
// next comma or closing parenthesis outside parentheses) made "FLOAT DEFAULT 0".
std::string floatColumn(const std::string& createSql, const std::string& column) {
    for (std::size_t at = 0; at < createSql.size(); ++at) {
        if (at > 0 && nameChar(createSql[at - 1])) continue;
        if (at + column.size() > createSql.size() || !db::identEquals(createSql.substr(at, column.size()), column)) continue;
        std::size_t p = at + column.size();
        if (p >= createSql.size() || !std::isspace(static_cast<unsigned char>(createSql[p]))) continue;
        while (p < createSql.size() && std::isspace(static_cast<unsigned char>(createSql[p]))) ++p;
        std::size_t end = p;
        for (int depth = 0; end < createSql.size(); ++end) {
            const char c = createSql[end];
            if (c == '(') ++depth;
            else if (c == ')' && depth-- == 0) break;
            else if (c == ',' && depth == 0) break;
        }
        return createSql.substr(0, p) + "FLOAT DEFAULT 0" + createSql.substr(end);
    }
    return createSql;
}

std::string onSqlite(db::Database& db, const std::vector<Found>& narrow) {
    std::string schema, values;
    std::vector<std::string> tables;
    for (const Found& f : narrow) {
        if (std::find(tables.begin(), tables.end(), f.table) == tables.end()) tables.push_back(f.table);
        values += "UPDATE " + db::quoteIdent(f.table) + " SET " + db::quoteIdent(f.column) + " = CAST(" +
                  db::quoteIdent(f.column) + " AS REAL) WHERE typeof(" + db::quoteIdent(f.column) + ") <> 'real';\n";
    }
    for (const std::string& t : tables) {
        std::string sql = createSqlOf(db.handle(), t);
        for (const Found& f : narrow)
            if (f.table == t) sql = floatColumn(sql, f.column);
        schema += createSqlUpdate(t, sql);
    }
    // The declared type lives only in the CREATE text; the values are then stored again as
    // floating numbers (a text "3" as 3, a text that is no number as 0).
    return schemaRewriteScript(db, schema) + values;
}

std::string pgName(const std::string& n) { return db::quoteIdentFor(db::SqlDialect::Postgres, n); }

std::string onPostgres(const std::vector<Found>& narrow) {
    std::string sql;
    for (const Found& f : narrow) {
        const std::string column = pgName(f.column);
        sql += "ALTER TABLE " + pgName(f.table) + " ALTER COLUMN " + column + " TYPE double precision USING jet_num(" + column +
               "::text), ALTER COLUMN " + column + " SET DEFAULT 0;\n" + "COMMENT ON COLUMN " + pgName(f.table) + "." + column +
               " IS " + db::quoteText(f.column + "|FLOAT") + ";\n";
    }
    return sql;
}

}  // namespace

void ensureTakenQuantities(db::Database& db) {
    if (narrowColumns(db).empty()) return;
    db::Transaction tx(db);
    // Another connection may have upgraded the set while this one waited for the write lock.
    db.executeNative("SELECT 1");
    const std::vector<Found> narrow = narrowColumns(db);
    if (narrow.empty()) return;
    db.executeNative(db.onPostgres() ? onPostgres(narrow) : onSqlite(db, narrow));
    tx.commit();
}

}  // namespace qz::schema

#include "server/schema/PgTemplate.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "server/db/PgFunctions.h"
#include "server/db/SqlDialect.h"
#include "server/db/SqliteEmitter.h"
#include "server/db/TypeMap.h"
#include "server/schema/DocumentNumbering.h"
#include "server/schema/Template.h"

namespace qz::schema {

namespace {

// One column as SQLite reports it: declared is the type text as written, defaultSql the default's
// source text (empty when there is none), documentId marks a column that holds a document's ID.
struct Column {
    std::string name, declared, defaultSql;
    bool notNull = false, autoIncrement = false, documentId = false;
};

struct Index {
    bool unique = false;
    std::vector<std::string> columns;
};

// Owns a prepared statement and finalizes it at scope exit; a text that does not prepare throws
// DbError with SQLite's message. step is false both at the end of the rows and on an error, so an
// error simply ends a read loop.
class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK) throw db::DbError(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return s_; }
    bool step() { return sqlite3_step(s_) == SQLITE_ROW; }
    // A NULL column reads as an empty string, so a missing type or default compares empty.
    std::string text(int i) const {
        const unsigned char* t = sqlite3_column_text(s_, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

std::string pgName(const std::string& n) { return db::quoteIdentFor(db::SqlDialect::Postgres, n); }

std::vector<Column> columnsOf(db::Database& source, const std::string& table) {
    sqlite3* h = source.handle();
    const db::TableInfo* info = source.table(table);
    std::string createSql;
    {
        // The CREATE text is lowered so that AUTOINCREMENT is found in any letter case; with no
        // row it stays empty and no column counts as autoincrement.
        Stmt m(h, "SELECT lower(sql) FROM sqlite_master WHERE name = " + db::quoteText(table));
        if (m.step()) createSql = m.text(0);
    }
    // The whole table text is searched, so in a table using AUTOINCREMENT each primary-key column
    // is flagged; columns with pk 0 never are.
    const bool autoinc = createSql.find("autoincrement") != std::string::npos;
    std::vector<Column> out;
    Stmt st(h, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(" + db::quoteText(table) + ")");
    while (st.step()) {
        Column c;
        c.name = st.text(0);
        c.declared = st.text(1);
        c.notNull = sqlite3_column_int(st.get(), 2) != 0;
        c.defaultSql = st.text(3);
        c.autoIncrement = autoinc && sqlite3_column_int(st.get(), 4) != 0;
        // When the Database holds no metadata for the table, info is null and no column is taken
        // as a document ID.
        c.documentId = info && holdsDocumentId(*info, c.name);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<Index> indexesOf(sqlite3* h, const std::string& table) {
    std::vector<Index> out;
    // Indexes SQLite made for a PRIMARY KEY (origin "pk") are skipped; the primary key is written
    // only through the autoincrement column.
    Stmt list(h, "SELECT name, \"unique\", origin FROM pragma_index_list(" + db::quoteText(table) + ") ORDER BY seq DESC");
    while (list.step()) {
        if (list.text(2) == "pk") continue;
        Index ix;
        ix.unique = sqlite3_column_int(list.get(), 1) != 0;
        Stmt cols(h, "SELECT name FROM pragma_index_info(" + db::quoteText(list.text(0)) + ") ORDER BY seqno");
        while (cols.step()) ix.columns.push_back(cols.text(0));
        if (!ix.columns.empty()) out.push_back(std::move(ix));
    }
    return out;
}

// Each column's PostgreSQL type comes from its declared SQLite type, and its comment keeps
// "name|declared", e.g. a column CODE declared varchar(20) gets 'CODE|varchar(20)'; the table's
// comment keeps its SQLite name.
std::string createTable(const std::string& table, const std::vector<Column>& columns) {
    std::string s = "CREATE TABLE " + pgName(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // A document's ID is 64-bit, as every integer is on SQLite: the counter of a month may pass 9,999.
        const std::string type = c.documentId && db::kindOfDeclaredType(c.declared).kind == FieldKind::Integer
                                     ? std::string("bigint")
                                     : db::postgresColumnType(c.declared, c.autoIncrement);
        s += (i ? ", " : "") + pgName(c.name) + " " + type;
        if (c.autoIncrement) s += " PRIMARY KEY";
        // NOT NULL is left out on the primary key, which implies it.
        if (c.notNull && !c.autoIncrement) s += " NOT NULL";
        // The default's SQLite source text is passed on as it is; an explicit NULL default is
        // dropped.
        if (!c.defaultSql.empty() && c.defaultSql != "NULL") s += " DEFAULT " + c.defaultSql;
    }
    s += ");\n";
    s += "COMMENT ON TABLE " + pgName(table) + " IS " + db::quoteText(table) + ";\n";
    for (const Column& c : columns)
        s += "COMMENT ON COLUMN " + pgName(table) + "." + pgName(c.name) + " IS " +
             db::quoteText(c.name + "|" + (c.autoIncrement ? "INTEGER PRIMARY KEY AUTOINCREMENT" : c.declared)) + ";\n";
    return s;
}

std::string createIndex(const std::string& table, const Index& ix) {
    std::string s = std::string(ix.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX") + " ON " + pgName(table) + " (";
    for (std::size_t i = 0; i < ix.columns.size(); ++i) s += (i ? ", " : "") + pgName(ix.columns[i]);
    return s + ");\n";
}

// Texts and blobs are read with their byte counts, so embedded NUL bytes and lengths are kept; a
// zero-length blob with a null pointer becomes an empty blob, and NULL becomes an empty Value.
Value valueOf(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                               std::size_t(sqlite3_column_bytes(st, i))));
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Value(Blob{std::string(p ? p : "", std::size_t(sqlite3_column_bytes(st, i)))});
    }
    default: return Value();
    }
}

// The rows of one table, each inserted through the translator with its values as parameters.
void copyRows(sqlite3* h, db::Database& pg, const std::string& table, const std::vector<Column>& columns) {
    // The names are quoted for SQLite both in the source SELECT and in the INSERT, which
    // pg.execute translates for PostgreSQL.
    std::string names, marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + db::quoteIdent(columns[i].name);
        marks += i ? ", ?" : "?";
    }
    const std::string insert = "INSERT INTO " + db::quoteIdent(table) + " (" + names + ") VALUES (" + marks + ")";
    Stmt rows(h, "SELECT " + names + " FROM " + db::quoteIdent(table));
    std::vector<Value> values(columns.size());
    bool any = false;
    while (rows.step()) {
        for (std::size_t i = 0; i < columns.size(); ++i) values[i] = valueOf(rows.get(), int(i));
        pg.execute(insert, values);
        any = true;
    }
    // Rows are inserted with their own IDs, which leaves the serial sequence where it was; setval
    // moves it to the largest copied ID, so after IDs 1 to 7 the next insert gets 8. A table with
    // no rows is left alone.
    for (const Column& c : columns)
        if (c.autoIncrement && any)
            pg.executeNative("SELECT setval(pg_get_serial_sequence(" + db::quoteText(pgName(table)) + ", " +
                             db::quoteText(pgName(c.name)) + "), (SELECT max(" + pgName(c.name) + ") FROM " +
                             pgName(table) + "))");
}

// A private directory from mkdtemp (DbError when it cannot be made), removed with all it holds
// when this goes out of scope, errors ignored; the SQLite file and its side files live inside it.
struct TempFile {
    std::filesystem::path dir;
    TempFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qzpgtemplate.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw db::DbError("不能创建临时文件夹");
        dir = pattern;
    }
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The library's text as a mark (FNV-1a), kept as the comment of one of its functions.
std::string libraryMark() {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : db::postgresJetLibrary()) h = (h ^ c) * 1099511628211ull;
    return "qz library " + std::to_string(h);
}

// The function whose comment carries the library mark, read and written by both functions below.
constexpr const char* kMarkedFunction = "jet_num(text)";

// Dollar quoting leaves the library's own quotes unescaped, provided the text never holds the
// $qzbody$ tag itself.
std::string dollarQuoted(std::string_view text) { return "$qzbody$" + std::string(text) + "$qzbody$"; }

}  // namespace

void createPgAccountSet(db::Database& pg) {
    if (!pg.onPostgres()) throw db::DbError("不是数据库服务器上的数据库");
    TempFile temp;
    const std::string file = (temp.dir / "QzData.mdb").string();
    createAccountSet(file);
    // Declared after temp, so this database is closed before the directory is removed.
    db::Database source(file);
    sqlite3* h = source.handle();

    db::Transaction t(pg);
    pg.executeNative(db::postgresJetLibrary());
    pg.executeNative("COMMENT ON FUNCTION " + std::string(kMarkedFunction) + " IS " + db::quoteText(libraryMark()));
    std::string ddl;
    const std::vector<std::string> tables = source.tableNames();
    std::vector<std::vector<Column>> columns;
    for (const std::string& table : tables) {
        // SQLite's own tables are skipped in both loops alike, which keeps columns[k] lined up
        // with the k-th table copied.
        if (table.rfind("sqlite_", 0) == 0) continue;
        columns.push_back(columnsOf(source, table));
        ddl += createTable(table, columns.back());
        for (const Index& ix : indexesOf(h, table)) ddl += createIndex(table, ix);
    }
    // Every table and index exists before any row is copied; a table already there fails this
    // statement, and the transaction then leaves nothing behind.
    pg.executeNative(ddl);
    std::size_t k = 0;
    for (const std::string& table : tables) {
        if (table.rfind("sqlite_", 0) == 0) continue;
        copyRows(h, pg, table, columns[k++]);
    }
    t.commit();
}

void ensurePgJetLibrary(db::Database& db) {
    if (!db.onPostgres()) return;
    const std::string mark = db::quoteText(libraryMark());
    // One statement: the library is run only where the mark differs.
    db.executeNative("DO $qzlib$ BEGIN IF coalesce(obj_description(to_regprocedure('" + std::string(kMarkedFunction) +
                     "'), 'pg_proc'), '') <> " + mark + " THEN EXECUTE " + dollarQuoted(db::postgresJetLibrary()) +
                     "; COMMENT ON FUNCTION " + kMarkedFunction + " IS " + mark + "; END IF; END $qzlib$");
}

// Runs the SQLite CREATE on a scratch database and reads its columns back as the account set's
// tables are read; no indexes are emitted.
std::string pgCreateTableSql(const std::string& table, const std::string& sqliteCreate) {
    TempFile temp;
    db::Database source((temp.dir / "table.db").string(), true);
    source.executeNative(sqliteCreate);
    return createTable(table, columnsOf(source, table));
}

// Splits at each ";\n" (the last statement may lack it) and skips pieces of only spaces and
// newlines: "CREATE A;\nCREATE B;\n" gives two EXECUTE lines. Each statement is wrapped in $q$, so
// it must not contain that tag.
std::string pgExecuteEach(const std::string& script) {
    std::string out;
    for (std::size_t from = 0; from < script.size();) {
        std::size_t end = script.find(";\n", from);
        if (end == std::string::npos) end = script.size();
        const std::string statement = script.substr(from, end - from);
        if (statement.find_first_not_of(" \n") != std::string::npos) out += "  EXECUTE $q$" + statement + "$q$;\n";
        from = end + 2;
    }
    return out;
}

}  // namespace qz::schema

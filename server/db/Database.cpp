#include "server/db/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "common/DateTime.h"
#include "common/NumberText.h"
#include "server/db/JetLexer.h"
#include "server/db/JetTranslator.h"
#include "server/db/SqlFunctions.h"
#include "server/db/TypeMap.h"

namespace qz::db {

const ColumnInfo* TableInfo::column(std::string_view n) const {
    for (const auto& c : columns)
        if (identEquals(c.name, n)) return &c;
    return nullptr;
}

namespace {

std::string lowerKey(std::string_view s) {
    std::string k(s);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return k;
}

class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &s_, nullptr) != SQLITE_OK) {
            std::string msg = sqlite3_errmsg(db);
            sqlite3_finalize(s_);
            s_ = nullptr;
            throw DbError(msg);
        }
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
};

[[noreturn]] void throwSqlite(sqlite3* db) { throw DbError(sqlite3_errmsg(db)); }

// Waits for another connection's write lock in short steps, so that a writer gets the lock soon
// after it is free (the default handler sleeps up to 100 ms at a time); gives up after ~10 s.
int shortBusyWait(void*, int attempts) {
    if (attempts >= 20000) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(attempts < 20 ? 100 : 500));
    return 1;
}

void bindValue(sqlite3* db, sqlite3_stmt* st, int index, const Value& v, FieldKind kind) {
    int rc = SQLITE_OK;
    switch (v.type()) {
    case Value::Type::Null: rc = sqlite3_bind_null(st, index); break;
    case Value::Type::Integer:
        if (isDateKind(kind)) {
            std::string t = canonicalDateText(double(v.asInteger()));
            rc = sqlite3_bind_text(st, index, t.data(), int(t.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int64(st, index, v.asInteger());
        }
        break;
    case Value::Type::Float:
        if (isDateKind(kind)) {
            std::string t = canonicalDateText(v.asFloat());
            rc = sqlite3_bind_text(st, index, t.data(), int(t.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_double(st, index, v.asFloat());
        }
        break;
    case Value::Type::Boolean: rc = sqlite3_bind_int(st, index, v.asBoolean() ? 1 : 0); break;
    case Value::Type::Text: {
        std::string t = v.text();
        if (isDateKind(kind)) {
            // An empty text is no date; any other text must read as one.
            if (t.empty()) {
                rc = sqlite3_bind_null(st, index);
                break;
            }
            auto c = canonicalizeDateText(t);
            if (!c) throw DbError("not a date: '" + t + "'");
            t = *c;
        }
        rc = sqlite3_bind_text(st, index, t.data(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Type::Blob: {
        const std::string& b = v.blob().bytes;
        rc = sqlite3_bind_blob64(st, index, b.data(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case Value::Type::DateTime: {
        std::string t = kind == FieldKind::Time ? canonicalTimeText(v.dateTime().serial)
                                                : canonicalDateText(v.dateTime().serial);
        rc = sqlite3_bind_text(st, index, t.data(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK) throwSqlite(db);
}

void bindAll(sqlite3* db, sqlite3_stmt* st, const Translation& t, const std::vector<Value>& params) {
    const int wanted = sqlite3_bind_parameter_count(st);
    if (std::size_t(wanted) > params.size())
        throw DbError("the statement needs " + std::to_string(wanted) + " parameters, " +
                      std::to_string(params.size()) + " given");
    for (int i = 0; i < wanted; ++i) {
        FieldKind k = std::size_t(i) < t.paramKinds.size() ? t.paramKinds[std::size_t(i)] : FieldKind::Unknown;
        bindValue(db, st, i + 1, params[std::size_t(i)], k);
    }
}

std::string_view columnText(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string_view(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(st, i)))
             : std::string_view();
}

Value naturalValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: return Value(std::string(columnText(st, i)));
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Value(Blob{std::string(p ? p : "", std::size_t(sqlite3_column_bytes(st, i)))});
    }
    default: return Value();
    }
}

Value readValue(sqlite3_stmt* st, int i, FieldKind kind) {
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) return Value();
    if (kind == FieldKind::Boolean && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
        return Value(sqlite3_column_double(st, i) != 0);
    if (isIntegerKind(kind) && type == SQLITE_FLOAT) {
        double d = sqlite3_column_double(st, i);
        if (d == std::trunc(d) && std::fabs(d) < 9e15) return Value(static_cast<std::int64_t>(d));
        return Value(d);
    }
    if (isFloatKind(kind) && type == SQLITE_INTEGER) return Value(double(sqlite3_column_int64(st, i)));
    if (isDateKind(kind)) {
        if (type == SQLITE_TEXT) {
            if (auto s = parseDateText(columnText(st, i))) return Value(DateTime{*s});
        } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            return Value(DateTime{sqlite3_column_double(st, i)});
        }
    }
    return naturalValue(st, i);
}

// The typed columns of a prepared select: our resolver's kinds, else the declared types.
std::vector<ResultColumn> columnsOf(sqlite3_stmt* stmt, const Translation& t) {
    std::vector<ResultColumn> columns;
    const int n = sqlite3_column_count(stmt);
    const bool ours = t.columns.size() == std::size_t(n);
    for (int i = 0; i < n; ++i) {
        ResultColumn c = ours ? t.columns[std::size_t(i)] : ResultColumn{};
        c.name = sqlite3_column_name(stmt, i);
        if (c.kind == FieldKind::Unknown) {
            if (const char* decl = sqlite3_column_decltype(stmt, i)) {
                DeclaredType d = kindOfDeclaredType(decl);
                c.kind = d.kind;
                c.size = d.size;
            }
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

class SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3* db, std::shared_ptr<const Translation> t, const std::vector<Value>& params)
        : db_(db), t_(std::move(t)), stmt_(db, t_->sql.front()) {
        bindAll(db_, stmt_.get(), *t_, params);
        columns_ = columnsOf(stmt_.get(), *t_);
    }

    const std::vector<ResultColumn>& columns() const override { return columns_; }

    // After a failed step the cursor stays failed: stepping again would start over at row 1.
    bool next(Row& row) override {
        if (!failure_.empty()) throw DbError(failure_);
        if (done_) return false;
        int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_DONE) { done_ = true; return false; }
        if (rc != SQLITE_ROW) {
            failure_ = sqlite3_errmsg(db_);
            throw DbError(failure_);
        }
        row.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) row[i] = readValue(stmt_.get(), int(i), columns_[i].kind);
        return true;
    }

private:
    sqlite3* db_;
    std::shared_ptr<const Translation> t_;
    Stmt stmt_;
    std::vector<ResultColumn> columns_;
    bool done_ = false;
    std::string failure_;
};

}  // namespace

struct Database::Impl {
    sqlite3* db = nullptr;
    std::string path;
    std::unordered_map<std::string, std::unique_ptr<TableInfo>> tables;  // lower-case name; null = none
    std::unordered_map<std::string, std::shared_ptr<const Translation>> cache;

    const TableInfo* table(std::string_view name) {
        std::string key = lowerKey(name);
        auto it = tables.find(key);
        if (it != tables.end()) return it->second.get();
        std::unique_ptr<TableInfo> info = load(name);
        const TableInfo* p = info.get();
        tables.emplace(std::move(key), std::move(info));
        return p;
    }

    std::unique_ptr<TableInfo> load(std::string_view name) {
        Stmt master(db, "SELECT name, sql FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
        sqlite3_bind_text(master.get(), 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(master.get()) != SQLITE_ROW) return nullptr;
        auto info = std::make_unique<TableInfo>();
        info->name = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 0));
        const unsigned char* sqlText = sqlite3_column_text(master.get(), 1);
        std::string createSql = sqlText ? lowerKey(reinterpret_cast<const char*>(sqlText)) : "";
        const bool autoinc = createSql.find("autoincrement") != std::string::npos;
        Stmt cols(db, "SELECT name, type, \"notnull\", pk, dflt_value FROM pragma_table_info(?1)");
        sqlite3_bind_text(cols.get(), 1, info->name.data(), int(info->name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(cols.get()) == SQLITE_ROW) {
            ColumnInfo c;
            c.name = reinterpret_cast<const char*>(sqlite3_column_text(cols.get(), 0));
            const unsigned char* type = sqlite3_column_text(cols.get(), 1);
            std::string declared = type ? reinterpret_cast<const char*>(type) : "";
            const bool pk = sqlite3_column_int(cols.get(), 3) != 0;
            DeclaredType d = kindOfDeclaredType(declared, autoinc && pk && lowerKey(declared) == "integer");
            c.kind = d.kind;
            c.size = d.size;
            c.notNull = sqlite3_column_int(cols.get(), 2) != 0;
            if (const unsigned char* dflt = sqlite3_column_text(cols.get(), 4))
                c.defaultSql = reinterpret_cast<const char*>(dflt);
            info->columns.push_back(std::move(c));
        }
        return info;
    }

    void schemaChanged() {
        tables.clear();
        cache.clear();
    }

    std::shared_ptr<const Translation> translate(std::string_view jet) {
        std::string key(jet);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        auto t = translateJet(jet, [this](std::string_view n) { return table(n); });
        if (cache.size() > 4096) cache.clear();
        cache.emplace(std::move(key), t);
        return t;
    }

    std::int64_t run(const Translation& t, const std::vector<Value>& params) {
        const std::int64_t before = sqlite3_total_changes64(db);
        const bool several = t.sql.size() > 1;
        if (several) exec("SAVEPOINT jet_statement");
        try {
            for (const auto& sql : t.sql) {
                Stmt st(db, sql);
                bindAll(db, st.get(), t, params);
                int rc;
                while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
                if (rc != SQLITE_DONE) throwSqlite(db);
            }
        } catch (...) {
            if (several) {
                exec("ROLLBACK TO jet_statement");
                exec("RELEASE jet_statement");
            }
            if (t.changesSchema) schemaChanged();
            throw;
        }
        if (several) exec("RELEASE jet_statement");
        if (t.changesSchema) schemaChanged();
        return sqlite3_total_changes64(db) - before;
    }

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db);
            sqlite3_free(err);
            throw DbError(msg);
        }
    }
};

Database::Database(const std::string& path, bool create) : d_(std::make_unique<Impl>()) {
    d_->path = path;
    if (create && std::filesystem::exists(path)) throw DbError("the database file already exists: " + path);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &d_->db, flags, nullptr) != SQLITE_OK) {
        std::string msg = d_->db ? sqlite3_errmsg(d_->db) : "out of memory";
        sqlite3_close(d_->db);
        d_->db = nullptr;
        throw DbError("cannot open database " + path + ": " + msg);
    }
    sqlite3_extended_result_codes(d_->db, 1);
    sqlite3_busy_handler(d_->db, shortBusyWait, nullptr);
    registerJetFunctions(d_->db);
    try {
        d_->exec("PRAGMA journal_mode=WAL");
        d_->exec("PRAGMA foreign_keys=OFF");
        // A file that is not a database fails here, not at the first request.
        d_->exec("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        sqlite3_close(d_->db);
        d_->db = nullptr;
        throw;
    }
}

Database::~Database() {
    if (d_ && d_->db) sqlite3_close_v2(d_->db);
}

const std::string& Database::path() const { return d_->path; }

std::string Database::translate(std::string_view jetSql) {
    auto t = d_->translate(jetSql);
    std::string out;
    for (const auto& s : t->sql) out += (out.empty() ? "" : ";\n") + s;
    return out;
}

bool Database::returnsRows(std::string_view jetSql) { return d_->translate(jetSql)->returnsRows; }

ResultSet Database::query(std::string_view jetSql, const std::vector<Value>& params) {
    auto t = d_->translate(jetSql);
    ResultSet rs;
    if (!t->returnsRows) {
        d_->run(*t, params);
        return rs;
    }
    SqliteCursor cur(d_->db, t, params);
    rs.columns = cur.columns();
    Row row;
    while (cur.next(row)) rs.rows.push_back(row);
    return rs;
}

std::unique_ptr<Cursor> Database::openCursor(std::string_view jetSql, const std::vector<Value>& params) {
    auto t = d_->translate(jetSql);
    if (!t->returnsRows) throw DbError("the statement returns no rows");
    return std::make_unique<SqliteCursor>(d_->db, t, params);
}

std::vector<ResultColumn> Database::describe(std::string_view jetSql) {
    auto t = d_->translate(jetSql);
    if (!t->returnsRows) throw DbError("the statement returns no rows");
    Stmt stmt(d_->db, t->sql.front());
    return columnsOf(stmt.get(), *t);
}

std::int64_t Database::execute(std::string_view jetSql, const std::vector<Value>& params) {
    auto t = d_->translate(jetSql);
    return d_->run(*t, params);
}

void Database::executeNative(std::string_view sqliteSql) {
    d_->exec(std::string(sqliteSql));
    d_->schemaChanged();
}

std::vector<std::string> Database::tableNames() {
    std::vector<std::string> names;
    Stmt st(d_->db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return names;
}

const TableInfo* Database::table(std::string_view name) { return d_->table(name); }

void Database::begin() { d_->exec("BEGIN IMMEDIATE"); }
void Database::beginRead() { d_->exec("BEGIN"); }
void Database::commit() { d_->exec("COMMIT"); }
void Database::rollback() { d_->exec("ROLLBACK"); }
bool Database::inTransaction() const { return sqlite3_get_autocommit(d_->db) == 0; }

sqlite3* Database::handle() { return d_->db; }

}  // namespace qz::db

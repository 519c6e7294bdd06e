#include "server/db/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "common/DateTime.h"
#include "common/NumberText.h"
#include "server/db/EngineErrors.h"
#include "server/db/JetLexer.h"
#include "server/db/JetTranslator.h"
#include "server/db/LogGate.h"
#include "server/db/PgDatabase.h"
#include "server/db/SqlFunctions.h"
#include "server/db/SqliteMemory.h"
#include "server/db/StatementCache.h"
#include "server/db/TypeMap.h"
#include "server/db/WriterQueue.h"

namespace qz::db {

const ColumnInfo* TableInfo::column(std::string_view n) const {
    for (const auto& c : columns)
        if (identEquals(c.name, n)) return &c;
    return nullptr;
}

namespace {

// An INSERT, UPDATE or DELETE (with or without a WITH before it): sqlite3_changes counts its rows.
bool writesRows(std::string_view sql) {
    const auto start = sql.find_first_not_of(" \t\r\n(");
    if (start == std::string_view::npos) return false;
    std::string word;
    for (std::size_t i = start; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE" || word == "WITH";
}

// SQLite's memory statistics take one process-wide lock on every allocation: connections opening
// at once (simultaneous logins parse the schema) spent most of their time waiting for it. Nothing
// in the server reads them. Its large blocks are kept for reuse (SqliteMemory). Takes effect only
// before SQLite's first use in the process.
void configureSqliteMemory() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        useSqliteMemory();
    });
}

std::string lowerKey(std::string_view s) {
    std::string k(s);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return k;
}

// Why the statement last stopped by a StatementClock on this thread was stopped: the message its
// failure reads (the statement fails on the thread that runs it).
thread_local const char* stopReason = kStatementTimedOut;

// SQLite's failure as users read it, or ours for a statement the StatementClock stopped.
DbError failureOf(sqlite3* db) {
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_INTERRUPT) return DbError(stopReason, Failure::TimedOut);
    return sqliteError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

[[noreturn]] void throwSqlite(sqlite3* db) { throw failureOf(db); }

class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &s_, nullptr) != SQLITE_OK) {
            DbError failure = failureOf(db);
            sqlite3_finalize(s_);
            s_ = nullptr;
            throw failure;
        }
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
};

// How long a writer waits for its turn in the file's writer queue.
constexpr std::chrono::milliseconds kWriterPatience{10000};
// A log of this many pages (4 MB) is checkpointed at the commit that reaches it: truncated to
// nothing when no other writer waits, else copied back as far as the readers allow.
constexpr int kCheckpointPages = 1000;
// What a log file keeps of its size when it starts again from the beginning.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=16777216";

// Waits for a write lock held outside this process's writer queue (another process, a reader
// becoming a writer) in short steps, so that a writer gets the lock soon after it is free (the
// default handler sleeps up to 100 ms at a time); gives up after ~10 s.
int shortBusyWait(void*, int attempts) {
    if (attempts >= 20000) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(attempts < 20 ? 100 : 500));
    return 1;
}

void execOn(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        throwSqlite(db);
    }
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
        // Not a number is bound as NULL; an infinity is left to the value checks, which name the column.
        if (std::isnan(v.asFloat())) throw DbError(kInvalidNumber);
        if (isDateKind(kind)) {
            std::string t = kind == FieldKind::Time ? canonicalTimeText(v.asFloat()) : canonicalDateText(v.asFloat());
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
            if (!c) throw DbError("不是日期：“" + t + "”");
            t = kind == FieldKind::Time ? canonicalTimeText(*parseDateText(*c)) : *c;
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

// A literal's value, converted already; it lives until the statement is given back.
void bindLiteral(sqlite3* db, sqlite3_stmt* st, int index, const Value& v) {
    int rc = SQLITE_OK;
    switch (v.type()) {
    case Value::Type::Null: rc = sqlite3_bind_null(st, index); break;
    case Value::Type::Integer: rc = sqlite3_bind_int64(st, index, v.asInteger()); break;
    case Value::Type::Float: rc = sqlite3_bind_double(st, index, v.asFloat()); break;
    case Value::Type::Text: rc = sqlite3_bind_text(st, index, v.text().data(), int(v.text().size()), SQLITE_STATIC); break;
    default: bindValue(db, st, index, v, FieldKind::Unknown); return;
    }
    if (rc != SQLITE_OK) throwSqlite(db);
}

// The statement's own parameters, then its lifted literals.
void bindAll(sqlite3* db, sqlite3_stmt* st, const Translation& t, const std::vector<Value>& params,
             const std::vector<Value>& literals) {
    const int wanted = sqlite3_bind_parameter_count(st);
    const int own = t.literalBindings.empty() ? wanted : std::min(wanted, t.paramCount);
    if (std::size_t(own) > params.size())
        throw DbError("SQL 语句需要 " + std::to_string(own) + " 个参数，只给了 " +
                      std::to_string(params.size()) + " 个");
    for (int i = 0; i < own; ++i) {
        FieldKind k = std::size_t(i) < t.paramKinds.size() ? t.paramKinds[std::size_t(i)] : FieldKind::Unknown;
        bindValue(db, st, i + 1, params[std::size_t(i)], k);
    }
    for (std::size_t j = 0; j < literals.size() && t.paramCount + int(j) < wanted; ++j)
        bindLiteral(db, st, t.paramCount + int(j) + 1, literals[j]);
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

// What the running statement may take; SQLite's progress handler asks it whether to go on. A
// statement stops at its time limit, when its client has gone (interrupt(), from another thread),
// and, reading, when the write-ahead log has grown past `logHold` bytes since it began: a reader
// keeps every later commit in the log, which no checkpoint can empty before it ends.
struct StatementClock {
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kLogLook{100};  // how often a reader looks at the log's size

    std::chrono::milliseconds limit{0};
    Clock::time_point deadline = Clock::time_point::max();  // max: paused
    std::atomic<bool> abandoned{false};
    std::string walPath;       // the file's write-ahead log
    std::uintmax_t logHold = 0;  // 0: a reader may hold the log without bound
    bool writing = false;      // the statements run in a write turn: the log grows with their own writes
    std::optional<std::uintmax_t> logAtStart;
    std::uintmax_t boundAtStart = 0;
    Clock::time_point nextLogLook;

    void start() {
        deadline = limit.count() > 0 ? Clock::now() + limit : Clock::time_point::max();
        logAtStart.reset();
    }
    void startIfPaused() {
        if (deadline == Clock::time_point::max()) start();
    }
    static int expired(void* self) {
        auto& c = *static_cast<StatementClock*>(self);
        if (c.abandoned.load(std::memory_order_relaxed)) return stop(kClientGone);
        if (c.deadline == Clock::time_point::max() && c.logHold == 0) return 0;
        const auto now = Clock::now();
        if (c.deadline != Clock::time_point::max() && now > c.deadline) return stop(kStatementTimedOut);
        if (c.logHold == 0 || c.writing || now < c.nextLogLook) return 0;
        c.nextLogLook = now + kLogLook;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(c.walPath, ec);
        if (ec) return 0;
        if (!c.logAtStart) {
            c.logAtStart = size;
            c.boundAtStart = c.bound();
        }
        return size > *c.logAtStart + c.boundAtStart ? stop(kReadHeldLog) : 0;
    }
    // logHold, cut to a quarter of the free space of the log's disk: a log held by a reader must
    // not fill the disk the writers need.
    std::uintmax_t bound() const {
        if (logHold == 0) return 0;
        std::error_code ec;
        const auto space = std::filesystem::space(std::filesystem::path(walPath).parent_path(), ec);
        return ec ? logHold : std::max<std::uintmax_t>(1, std::min(logHold, space.available / 4));
    }
    static int stop(const char* reason) {
        stopReason = reason;
        return 1;
    }
};

// A translation with the values of its lifted literals.
struct BoundStatement {
    std::shared_ptr<const Translation> translation;
    std::vector<Value> literals;
};

class SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3* db, const std::shared_ptr<StatementCache>& cache, BoundStatement b,
                 const std::vector<Value>& params, StatementClock& clock)
        : db_(db), b_(std::move(b)),
          stmt_(StatementCache::take(cache, b_.translation->sql.front(), b_.translation)), clock_(clock) {
        bindAll(db_, stmt_.get(), *b_.translation, params, b_.literals);
        columns_ = columnsOf(stmt_.get(), *b_.translation);
    }

    const std::vector<ResultColumn>& columns() const override { return columns_; }

    // After a failed step the cursor stays failed: stepping again would start over at row 1.
    bool next(Row& row) override {
        if (failure_) throw *failure_;
        if (done_) return false;
        clock_.startIfPaused();
        int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_DONE) { done_ = true; return false; }
        if (rc != SQLITE_ROW) {
            failure_ = failureOf(db_);
            throw *failure_;
        }
        row.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) row[i] = readValue(stmt_.get(), int(i), columns_[i].kind);
        return true;
    }

private:
    sqlite3* db_;
    BoundStatement b_;
    StatementCache::Lease stmt_;
    StatementClock& clock_;
    std::vector<ResultColumn> columns_;
    bool done_ = false;
    std::optional<DbError> failure_;
};

constexpr std::size_t kCachedTranslations = 512;  // per connection
constexpr std::size_t kCachedStatements = 128;     // prepared statements per connection
constexpr std::size_t kKnownShapes = 1024;

void appendLength(std::string& key, std::size_t n) {
    do {
        key += char((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
        n >>= 7;
    } while (n);
}

// The shape with what the translations of that shape read of its literals' values.
std::string translationKey(const LexedStatement& lx, const std::vector<LiteralPin>& pins) {
    std::string key = lx.shape;
    for (std::size_t i = 0; i < pins.size() && i < lx.literals.size(); ++i) {
        if (pins[i] == LiteralPin::None) continue;
        const std::string& v = lx.valueText(i);
        key += pins[i] == LiteralPin::Length ? '\x02' : '\x03';
        appendLength(key, i);
        appendLength(key, v.size());
        if (pins[i] == LiteralPin::Value) key += v;
    }
    return key;
}

Expr::Kind literalKind(Tok t) {
    return t == Tok::String ? Expr::Kind::String : t == Tok::Date ? Expr::Kind::Date : Expr::Kind::Number;
}

}  // namespace

namespace {

// One SQLite connection with our functions, collation and settings, and its prepared statements.
struct Connection {
    sqlite3* db = nullptr;
    std::shared_ptr<StatementCache> statements;
    int walPages = 0;  // the log's size at the last commit on this connection

    static int walHook(void* self, sqlite3*, const char*, int pages) {
        static_cast<Connection*>(self)->walPages = pages;
        return SQLITE_OK;
    }

    Connection(const std::string& path, bool create, StatementClock* clock) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw DbError("不能打开数据库 " + path + "：" + msg);
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_handler(db, shortBusyWait, nullptr);
        sqlite3_wal_hook(db, &Connection::walHook, this);
        if (clock) sqlite3_progress_handler(db, 1000, &StatementClock::expired, clock);
        registerJetFunctions(db);
        statements = std::make_shared<StatementCache>(db, kCachedStatements);
        try {
            for (const char* sql : {"PRAGMA journal_mode=WAL", kJournalSizeLimit, "PRAGMA foreign_keys=OFF",
                                    // A file that is not a database fails here, not at the first request.
                                    "SELECT count(*) FROM sqlite_master"})
                execOn(db, sql);
        } catch (...) {
            close();
            throw;
        }
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close() {
        if (!db) return;
        statements->close();  // statements still out (open cursors) are finalized when they come back
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

// The connection through which every write of this process to one file runs, each writer in its
// turn: another connection's commit empties a connection's page cache, so writers on their own
// connections would each read the pages again that the writer before them had just read. Beside
// it, where the file's reads wait while its log is emptied.
struct WritingConnection {
    std::mutex openMutex;
    std::unique_ptr<Connection> connection;  // opened by the first writer
    LogGate logGate;
};

}  // namespace

struct Database::Impl {
    std::unique_ptr<Connection> own;  // reads outside a write, and what a read transaction does
    std::string path;
    std::unordered_map<std::string, std::unique_ptr<TableInfo>> tables;  // lower-case name; null = none
    StatementClock clock;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> byText;  // translate(): literals in place
    // Texts without literals (the generated apply statements, stored SQL) skip the lexer: their
    // translation by the exact text.
    LruCache<std::shared_ptr<const Translation>> literalFree{kCachedTranslations};
    // Statements are translated once per shape: what each shape's translations read of its
    // literals, and the translations by shape and those values.
    std::unordered_map<std::string, std::vector<LiteralPin>> shapes;
    LruCache<std::shared_ptr<const Translation>> translations{kCachedTranslations};
    Connection* active = nullptr;  // the connection statements run on now: own, or the writing one in a turn
    std::shared_ptr<WriterQueue> writers;  // every connection of this process to the file
    std::shared_ptr<WritingConnection> writing;
    WriterTurn turn;                       // held from begin() to commit() or rollback()
    std::optional<std::int64_t> turnInsertId;  // the last key drawn in this connection's last turn

    sqlite3* db() const { return active->db; }
    const std::shared_ptr<StatementCache>& statements() const { return active->statements; }

    // Waits for the file's writer queue and moves onto the file's writing connection; throws when
    // the wait is too long. None is taken inside a transaction, or while the turn of a transaction
    // that SQLite ended on its own is still held.
    bool enterTurn() {
        if (turn.holds() || sqlite3_get_autocommit(db()) == 0) return false;
        if (!writers->acquire(kWriterPatience)) throw DbError(kDatabaseBusy, Failure::Busy);
        turn = WriterTurn::held(*writers);
        try {
            Connection& w = writingConnection();
            sqlite3_progress_handler(w.db, 1000, &StatementClock::expired, &clock);
            active = &w;
            clock.writing = true;
        } catch (...) {
            turn.release();
            throw;
        }
        return true;
    }

    // Back on this connection's own, the turn passed on. A transaction left open on the writing
    // connection (its owner gone, a failed rollback) is rolled back first: the next writer must
    // start clean.
    void leaveTurn() {
        if (!turn.holds()) return;
        sqlite3_progress_handler(db(), 0, nullptr, nullptr);
        if (sqlite3_get_autocommit(db()) == 0) sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        turnInsertId = sqlite3_last_insert_rowid(db());
        active = own.get();
        clock.writing = false;
        turn.release();
    }

    // Opened by the first writer, in its turn, with the memory settings of the writer's own.
    Connection& writingConnection() {
        std::lock_guard lock(writing->openMutex);
        if (!writing->connection) {
            auto c = std::make_unique<Connection>(path, false, nullptr);
            for (const char* pragma : {"cache_size", "mmap_size"}) {
                Stmt st(own->db, std::string("PRAGMA ") + pragma);
                if (sqlite3_step(st.get()) == SQLITE_ROW)
                    execOn(c->db, std::string("PRAGMA ") + pragma + "=" + std::to_string(sqlite3_column_int64(st.get(), 0)));
            }
            writing->connection = std::move(c);
        }
        return *writing->connection;
    }

    // A statement outside a transaction that may write: it runs in its turn, and its commit may
    // checkpoint as a transaction's does.
    template <class F>
    auto inTurnIf(bool writes, F&& f) {
        if (!writes || !enterTurn()) return f();
        struct Leave {
            Impl& d;
            ~Leave() { d.leaveTurn(); }
        } leave{*this};
        auto out = f();
        checkpointIfDue();
        return out;
    }

    // After a commit, with the turn still held: a log past its threshold is checkpointed. When no
    // writer waits, the log is truncated if every reader is on the newest snapshot (no waiting for
    // them: a reader held back is let be, and the next idle commit tries again).
    void checkpointIfDue() {
        int& walPages = active->walPages;
        if (walPages < kCheckpointPages) return;
        const bool idle = writers->waiting() == 0;
        int logged = 0, copied = 0;
        if (idle) {
            sqlite3_busy_handler(db(), nullptr, nullptr);
            const int rc = sqlite3_wal_checkpoint_v2(db(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
            sqlite3_busy_handler(db(), shortBusyWait, nullptr);
            if (rc == SQLITE_OK) walPages = 0;
        } else {
            sqlite3_wal_checkpoint_v2(db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        }
    }

    std::uintmax_t logSize() const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(clock.walPath, ec);
        return ec ? 0 : size;
    }

    // Before a read that starts a snapshot on this connection: past half the bound of the log
    // (ReadLogHoldMB), the read waits for the log to be emptied (LogGate). A read inside a
    // transaction or beside a statement still open on the connection shares its snapshot and
    // goes on.
    void beforeRead() {
        if (active != own.get() || sqlite3_get_autocommit(own->db) == 0) return;
        for (sqlite3_stmt* s = sqlite3_next_stmt(own->db, nullptr); s; s = sqlite3_next_stmt(own->db, s))
            if (sqlite3_stmt_busy(s)) return;
        writing->logGate.pass(clock.bound() / 2, [this] { return logSize(); }, [this] { return truncateLog(); });
    }

    // A checkpoint that empties the log and truncates its file, in a writer's turn: false while a
    // reader is still in the log.
    bool truncateLog() {
        if (!writers->acquire(kWriterPatience)) return false;
        WriterTurn held = WriterTurn::held(*writers);
        int logged = 0, copied = 0;
        sqlite3_busy_handler(own->db, nullptr, nullptr);
        const int rc = sqlite3_wal_checkpoint_v2(own->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
        sqlite3_busy_handler(own->db, shortBusyWait, nullptr);
        return rc == SQLITE_OK;
    }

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
        Stmt master(db(), "SELECT name, sql FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
        sqlite3_bind_text(master.get(), 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(master.get()) != SQLITE_ROW) return nullptr;
        auto info = std::make_unique<TableInfo>();
        info->name = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 0));
        const unsigned char* sqlText = sqlite3_column_text(master.get(), 1);
        std::string createSql = sqlText ? lowerKey(reinterpret_cast<const char*>(sqlText)) : "";
        const bool autoinc = createSql.find("autoincrement") != std::string::npos;
        Stmt cols(db(), "SELECT name, type, \"notnull\", pk, dflt_value FROM pragma_table_info(?1)");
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

    // Everything known of the schema is forgotten (native SQL may have changed anything).
    void schemaChanged() {
        tables.clear();
        byText.clear();
        shapes.clear();
        std::vector<std::shared_ptr<const Translation>> gone;
        translations.clear(gone);
        literalFree.clear(gone);
        statements()->clear();
        if (own->statements != statements()) own->statements->clear();
    }

    // The table (lower case) was created or dropped: what was translated against it is forgotten.
    void tableChanged(const std::string& table) {
        tables.erase(table);
        auto reads = [&](const std::shared_ptr<const Translation>& t) {
            return std::find(t->tables.begin(), t->tables.end(), table) != t->tables.end();
        };
        std::erase_if(byText, [&](const auto& kv) { return reads(kv.second); });
        std::vector<std::shared_ptr<const Translation>> gone;
        translations.eraseIf(reads, gone);
        literalFree.eraseIf(reads, gone);
        statements()->forgetTable(table);
        if (own->statements != statements()) own->statements->forgetTable(table);
    }

    TableLookup lookup() {
        return [this](std::string_view n) { return table(n); };
    }

    // Literals in place, cached by text: what translate() shows, and the statements whose literal
    // values do not fit their shape's translation.
    std::shared_ptr<const Translation> translate(std::string_view jet) {
        std::string key(jet);
        auto it = byText.find(key);
        if (it != byText.end()) return it->second;
        auto t = translateJet(jet, lookup());
        if (byText.size() > 256) byText.clear();
        byText.emplace(std::move(key), t);
        return t;
    }

    // The statement's translation by its shape, and its literals' values to bind. Throws what
    // translating the text raises, with the same message.
    BoundStatement prepare(std::string_view jet) {
        const std::string text(jet);
        if (auto* t = literalFree.find(text)) return BoundStatement{*t, {}};
        LexedStatement lx = lexStatement(jet);
        BoundStatement b;
        auto known = shapes.find(lx.shape);
        if (known != shapes.end()) {
            if (auto* t = translations.find(translationKey(lx, known->second))) b.translation = *t;
        }
        if (!b.translation) {
            b.translation = translateShape(lx, lookup());
            if (known == shapes.end()) {
                if (shapes.size() >= kKnownShapes) shapes.clear();
                known = shapes.emplace(lx.shape, std::vector<LiteralPin>(lx.literals.size(), LiteralPin::None)).first;
            }
            // Pins only grow: a translation is kept under a key that holds at least what it read.
            std::vector<LiteralPin>& pins = known->second;
            for (std::size_t i = 0; i < pins.size() && i < b.translation->literalPins.size(); ++i)
                pins[i] = std::max(pins[i], b.translation->literalPins[i]);
            std::string key = translationKey(lx, pins);
            if (!translations.find(key)) {
                std::vector<std::shared_ptr<const Translation>> evicted;
                translations.put(std::move(key), b.translation, evicted);
            }
        }
        if (lx.literals.empty()) {
            std::vector<std::shared_ptr<const Translation>> evicted;
            literalFree.put(text, b.translation, evicted);
        }
        const auto& bindings = b.translation->literalBindings;
        b.literals.reserve(bindings.size());
        for (const LiteralBinding& lb : bindings) {
            const auto i = std::size_t(lb.literal);
            auto v = boundLiteral(literalKind(lx.kind(i)), lx.valueText(i), lx.position(i), lb);
            if (!v) return BoundStatement{translate(jet), {}};  // this value is written in place
            b.literals.push_back(std::move(*v));
        }
        return b;
    }

    std::int64_t run(const BoundStatement& b, const std::vector<Value>& params) {
        const Translation& t = *b.translation;
        std::int64_t changed = 0;
        const bool several = t.sql.size() > 1;
        if (several) exec("SAVEPOINT jet_statement");
        try {
            for (const auto& sql : t.sql) {
                auto st = StatementCache::take(statements(), sql, b.translation);
                bindAll(db(), st.get(), t, params, b.literals);
                const std::int64_t before = sqlite3_total_changes64(db());
                int rc;
                while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
                if (rc != SQLITE_DONE) throwSqlite(db());
                // The statement's own rows: what triggers change besides is not the statement's.
                changed += writesRows(sql) && !sqlite3_stmt_readonly(st.get()) ? sqlite3_changes64(db()) : sqlite3_total_changes64(db()) - before;
            }
        } catch (...) {
            // An interrupted statement has rolled back its whole transaction already.
            if (several && sqlite3_get_autocommit(db()) == 0) {
                exec("ROLLBACK TO jet_statement");
                exec("RELEASE jet_statement");
            }
            if (t.changesSchema) tableChanged(t.changedTable);
            throw;
        }
        if (several) exec("RELEASE jet_statement");
        if (t.changesSchema) tableChanged(t.changedTable);
        return changed;
    }

    void exec(const std::string& sql) { execOn(db(), sql); }
};

Database::Database(const std::string& path, bool create) : d_(std::make_unique<Impl>()) {
    configureSqliteMemory();
    d_->path = path;
    if (create && std::filesystem::exists(path)) throw DbError("数据库文件已经存在：" + path);
    d_->clock.walPath = path + "-wal";
    d_->own = std::make_unique<Connection>(path, create, &d_->clock);
    d_->active = d_->own.get();
    d_->writers = WriterQueue::of(path);
    d_->writing = d_->writers->shared<WritingConnection>();
}

Database::Database(const ConnectionParts& parts, int timeoutSeconds)
    : pg_(std::make_unique<PgDatabase>(parts, timeoutSeconds)) {}

Database::~Database() {
    if (d_) d_->leaveTurn();
}

const std::string& Database::path() const { return pg_ ? pg_->name() : d_->path; }

std::int64_t Database::lastInsertId() {
    if (pg_) return pg_->lastInsertId();
    if (d_->active == d_->own.get() && d_->turnInsertId) return *d_->turnInsertId;
    return sqlite3_last_insert_rowid(d_->db());
}

std::string Database::translate(std::string_view jetSql) {
    if (pg_) return pg_->translate(jetSql);
    auto t = d_->translate(jetSql);
    std::string out;
    for (const auto& s : t->sql) out += (out.empty() ? "" : ";\n") + s;
    return out;
}

bool Database::returnsRows(std::string_view jetSql) {
    if (pg_) return pg_->returnsRows(jetSql);
    return d_->prepare(jetSql).translation->returnsRows;
}

void Database::setStatementCheck(std::function<void(std::string_view jetSql)> check) { check_ = std::move(check); }

ResultSet Database::queryHeld(std::string_view jetSql, const std::vector<Value>& params) {
    if (!pg_) return query(jetSql, params);
    checkStatement(jetSql);
    return pg_->queryHeld(jetSql, params);
}

ResultSet Database::query(std::string_view jetSql, const std::vector<Value>& params) {
    checkStatement(jetSql);
    if (pg_) return pg_->query(jetSql, params);
    BoundStatement b = d_->prepare(jetSql);
    d_->clock.start();
    ResultSet rs;
    if (!b.translation->returnsRows) {
        d_->inTurnIf(true, [&] { return d_->run(b, params); });
        return rs;
    }
    d_->beforeRead();
    SqliteCursor cur(d_->db(), d_->statements(), std::move(b), params, d_->clock);
    rs.columns = cur.columns();
    Row row;
    while (cur.next(row)) rs.rows.push_back(row);
    return rs;
}

std::unique_ptr<Cursor> Database::openCursor(std::string_view jetSql, const std::vector<Value>& params) {
    checkStatement(jetSql);
    if (pg_) return pg_->openCursor(jetSql, params);
    BoundStatement b = d_->prepare(jetSql);
    if (!b.translation->returnsRows) throw DbError("SQL 语句不返回记录");
    d_->beforeRead();
    d_->clock.start();
    return std::make_unique<SqliteCursor>(d_->db(), d_->statements(), std::move(b), params, d_->clock);
}

std::vector<ResultColumn> Database::describe(std::string_view jetSql) {
    if (pg_) return pg_->describe(jetSql);
    BoundStatement b = d_->prepare(jetSql);
    if (!b.translation->returnsRows) throw DbError("SQL 语句不返回记录");
    auto stmt = StatementCache::take(d_->statements(), b.translation->sql.front(), b.translation);
    return columnsOf(stmt.get(), *b.translation);
}

std::int64_t Database::execute(std::string_view jetSql, const std::vector<Value>& params) {
    checkStatement(jetSql);
    if (pg_) return pg_->execute(jetSql, params);
    BoundStatement b = d_->prepare(jetSql);
    d_->clock.start();
    return d_->inTurnIf(!b.translation->returnsRows, [&] { return d_->run(b, params); });
}

void Database::executeDeferred(std::string_view jetSql, const std::vector<Value>& params) {
    if (!pg_) return void(execute(jetSql, params));
    checkStatement(jetSql);
    pg_->executeDeferred(jetSql, params);
}

void Database::executeNative(std::string_view sqliteSql) {
    if (pg_) return pg_->executeNative(sqliteSql);
    d_->exec(std::string(sqliteSql));
    d_->schemaChanged();
}

std::vector<std::string> Database::tableNames() {
    if (pg_) return pg_->tableNames();
    std::vector<std::string> names;
    Stmt st(d_->db(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return names;
}

std::map<std::string, std::string> Database::triggers(std::string_view nameGlob) {
    std::map<std::string, std::string> out;
    if (pg_) return out;
    Stmt st(d_->db(), "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name GLOB ?1");
    sqlite3_bind_text(st.get(), 1, nameGlob.data(), int(nameGlob.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st.get(), 1);
        out.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)), text ? reinterpret_cast<const char*>(text) : "");
    }
    return out;
}

const TableInfo* Database::table(std::string_view name) {
    if (pg_) return pg_->table(name);
    return d_->table(name);
}

void Database::begin(Failures failures) {
    if (pg_) return pg_->begin(failures == Failures::AllOrNothing);
    const bool entered = d_->enterTurn();
    try {
        d_->exec("BEGIN IMMEDIATE");
    } catch (...) {
        if (entered) d_->leaveTurn();
        throw;
    }
}
void Database::beginRead() {
    if (pg_) return pg_->beginRead();
    d_->beforeRead();
    d_->exec("BEGIN");
}
void Database::commit() {
    if (pg_) return pg_->commit();
    try {
        d_->exec("COMMIT");
    } catch (...) {
        if (!inTransaction()) d_->leaveTurn();
        throw;
    }
    if (d_->turn.holds()) d_->checkpointIfDue();
    d_->leaveTurn();
}
void Database::rollback() {
    if (pg_) return pg_->rollback();
    struct Release {
        Impl& d;
        ~Release() { d.leaveTurn(); }
    } release{*d_};
    d_->exec("ROLLBACK");
}
bool Database::inTransaction() const {
    if (pg_) return pg_->inTransaction();
    return sqlite3_get_autocommit(d_->db()) == 0;
}

void Database::lockKey(std::string_view name) {
    if (pg_) pg_->lockKey(name);
}

std::optional<NumberMoved> Database::takeNumber(const NumberMove& move) {
    if (!pg_) throw DbError("只有数据库服务器上的帐套才能在一个语句中取号");
    return pg_->takeNumber(move);
}

void Database::savepoint(std::string_view name) {
    if (pg_) return pg_->executeSavepoint("SAVEPOINT " + std::string(name));
    d_->exec("SAVEPOINT " + std::string(name));
}
void Database::rollbackTo(std::string_view name) {
    if (pg_) return pg_->executeSavepoint("ROLLBACK TO SAVEPOINT " + std::string(name));
    d_->exec("ROLLBACK TO " + std::string(name));
}
void Database::release(std::string_view name) {
    if (pg_) return pg_->executeSavepoint("RELEASE SAVEPOINT " + std::string(name));
    d_->exec("RELEASE " + std::string(name));
}

void Database::setTimeLimit(std::chrono::milliseconds limit) {
    if (pg_) return pg_->setTimeLimit(limit);
    d_->clock.limit = limit;
    d_->clock.deadline = std::chrono::steady_clock::time_point::max();
}

void Database::setLogHoldLimit(std::uintmax_t bytes) {
    if (!pg_) d_->clock.logHold = bytes;
}

std::uintmax_t Database::logHoldBound() const { return pg_ ? 0 : d_->clock.bound(); }

std::uintmax_t Database::logSize() const { return pg_ ? 0 : d_->logSize(); }

bool Database::readsWaitForLog() const { return !pg_ && d_->writing->logGate.closed(); }

void Database::interrupt() {
    if (pg_) return pg_->interrupt();
    d_->clock.abandoned = true;
}

void Database::pauseClock() {
    if (pg_) return;  // the server's statement_timeout counts each statement alone
    d_->clock.deadline = std::chrono::steady_clock::time_point::max();
}

sqlite3* Database::handle() {
    if (pg_) return nullptr;
    return d_->db();
}

}  // namespace qz::db

// An account-set database: a SQLite connection with our SQL functions and collation, through
// which every statement runs as Jet SQL; writes run in turns on the file's one writing connection
// of this process. Statements are translated and prepared once per shape
// (their text with the literals lifted out, which are bound as parameters); translations and
// prepared statements are kept in bounded caches per connection. Result columns are typed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/FieldKind.h"
#include "common/Value.h"

struct sqlite3;

namespace qz::db {

struct ConnectionParts;
class PgDatabase;
struct NumberMove;
struct NumberMoved;

// What kind of failure a DbError is, as far as the server acts on it; Other for every failure it
// does not tell apart. EngineErrors.h maps each engine's codes onto these.
enum class Failure : std::uint8_t {
    Other,
    InvalidValue,    // a value its column does not hold (too long, out of range, not a number)
    Duplicate,       // a key another row holds
    Busy,            // another writer holds what is needed; try again later
    Deadlock,        // two transactions waited for each other; one was rolled back
    Conflict,        // a serialization failure: the transaction was rolled back
    TimedOut,        // stopped by a limit of the server
    ConnectionLost,  // the database server cannot be reached
    Resources,       // disk or memory full
    Statement,       // no such table or column, a syntax error
};

// What failed, in words a log or a message box can show: Chinese for what users see. A failure
// the engine reported keeps the engine's own words beside.
class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& message, Failure failure = Failure::Other, std::string engineText = {})
        : std::runtime_error(message), failure_(failure), engineText_(std::move(engineText)) {}
    Failure failure() const { return failure_; }
    // The engine's message (English) behind a translated one; empty for the server's own failures.
    const std::string& engineText() const { return engineText_; }
    // A failure that passes when the whole transaction runs again.
    bool retryable() const { return failure_ == Failure::Deadlock || failure_ == Failure::Conflict; }

private:
    Failure failure_;
    std::string engineText_;
};

// A statement that could not be translated: a syntax error (with its position) or a construct we
// do not translate. Nothing is run.
class TranslateError : public DbError {
public:
    TranslateError(const std::string& message, std::size_t position)
        : DbError(message), position_(position) {}
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

// The message of a statement interrupted at its time limit.
inline constexpr const char* kStatementTimedOut = "语句执行时间超过服务器的限制，已被中止";
// The message of a statement stopped because its client has gone.
inline constexpr const char* kClientGone = "客户端已断开连接，语句已被中止";
// The message of a read stopped because the write-ahead log grew too much while it ran.
inline constexpr const char* kReadHeldLog =
    "查询时间过长，其间其他用户保存的数据过多，服务器已中止此查询，请缩小查询范围后重试！";
// The message of a writer that waited too long for its turn.
inline constexpr const char* kDatabaseBusy = "数据库正忙（其他用户正在保存数据），请稍后再试！";
// The message of a floating value bound to a statement that is not a number (or, on PostgreSQL,
// not finite): SQLite would store it as NULL, PostgreSQL as itself.
inline constexpr const char* kInvalidNumber = "数值无效（不是有限的数），不能保存！";

struct ResultColumn {
    std::string name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;            // characters, for text kinds
    std::string table;       // the base table when the column is a plain table column
    std::string baseColumn;  // its name in that table
};

using Row = std::vector<Value>;

struct ResultSet {
    std::vector<ResultColumn> columns;
    std::vector<Row> rows;
};

struct ColumnInfo {
    std::string name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
    bool notNull = false;
    std::string defaultSql;  // the declared default as SQL text; empty: none
};

struct TableInfo {
    std::string name;
    std::vector<ColumnInfo> columns;
    const ColumnInfo* column(std::string_view name) const;  // ignoring case
};

// A running select; rows are read one at a time (packets).
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ResultColumn>& columns() const = 0;
    virtual bool next(Row& row) = 0;  // false at the end
};

class Database {
public:
    // Opens (or with create=true creates) the SQLite file at path.
    explicit Database(const std::string& path, bool create = false);
    // The account set in a PostgreSQL database (its connection string's parts); every member
    // below means the same there, with SQL in the PostgreSQL dialect.
    Database(const ConnectionParts& parts, int timeoutSeconds);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const;  // on PostgreSQL: the database's name
    bool onPostgres() const { return pg_ != nullptr; }
    // The key the last insert drew for a counter column on this connection.
    std::int64_t lastInsertId();

    // Translation of one Jet statement into SQLite text, literals written in place (cached).
    std::string translate(std::string_view jetSql);
    // True for a statement that returns rows (a select, not select ... into); raises what the
    // translation raises.
    bool returnsRows(std::string_view jetSql);

    // Called with each statement that query, queryHeld, openCursor, execute and executeDeferred
    // are about to run, before it runs; what it throws stops the statement (the command log).
    void setStatementCheck(std::function<void(std::string_view jetSql)> check);

    ResultSet query(std::string_view jetSql, const std::vector<Value>& params = {});
    // Inside a write transaction: a select of one table's rows (no join, no grouping), which are
    // held until the transaction ends, so that what is read of them is not changed by another
    // writer before this one has written. On SQLite, whose writers take turns anyway, the same
    // as query.
    ResultSet queryHeld(std::string_view jetSql, const std::vector<Value>& params = {});
    std::unique_ptr<Cursor> openCursor(std::string_view jetSql, const std::vector<Value>& params = {});
    // The typed columns of a select, without running it (parameters left unbound).
    std::vector<ResultColumn> describe(std::string_view jetSql);
    // Runs a statement that returns no rows; answers the number of rows it changed.
    std::int64_t execute(std::string_view jetSql, const std::vector<Value>& params = {});
    // A writing statement whose count nobody reads. On PostgreSQL inside an all-or-nothing
    // transaction it is sent without waiting for its answer: it goes with the next statement that
    // waits or with the COMMIT, and its failure is raised there (the transaction fails with it).
    // Elsewhere as execute().
    void executeDeferred(std::string_view jetSql, const std::vector<Value>& params = {});
    // Runs SQLite text as it stands (schema creation, pragmas); several statements allowed.
    void executeNative(std::string_view sqliteSql);

    // Tables in creation order (the schema listing), and one table's columns.
    std::vector<std::string> tableNames();
    const TableInfo* table(std::string_view name);
    // On SQLite: the triggers whose names match the GLOB pattern, by name, with their SQL.
    std::map<std::string, std::string> triggers(std::string_view nameGlob);

    // How a write transaction treats a failed statement. StatementsMayFail: the statement fails
    // alone and the transaction goes on (on PostgreSQL each statement runs under a savepoint).
    // AllOrNothing: the caller rolls back at the first failure, and handles a failure only inside
    // a Savepoint; PostgreSQL then runs the statements without one.
    enum class Failures { StatementsMayFail, AllOrNothing };

    // A write transaction. On SQLite the writers of one file in this process take turns in a
    // queue, then BEGIN IMMEDIATE on the file's writing connection (its page cache stays valid
    // from one writer to the next); a write outside a transaction takes its turn the same way. on PostgreSQL writers run side by side and meet only on the
    // rows they hold (queryHeld, lockKey and the rows their updates touch).
    void begin(Failures failures = Failures::StatementsMayFail);
    void beginRead();  // BEGIN: a read snapshot until commit
    void commit();
    void rollback();
    bool inTransaction() const;

    // Inside a write transaction: one writer of this process at a time per `name` (a counter),
    // in arrival order, until the transaction ends.
    void lockKey(std::string_view name);
    // PostgreSQL only, inside a write transaction: takes the turn on move.turn (lockKey), advances
    // the counter row and moves the new document of `move` to the number it gives, in one
    // statement (NumberMove.h). None when the counter row does not exist yet. The turn passes to
    // the next writer as soon as the COMMIT is sent: the server holds the counter row until the
    // commit is done, and that writer's statement waits there. With move.withCommit the COMMIT
    // goes with the statement and the turn is kept until it is answered: none then means the
    // transaction failed and is to be rolled back.
    std::optional<NumberMoved> takeNumber(const NumberMove& move);

    // A savepoint: statements after it are undone by rollbackTo(), kept by release().
    void savepoint(std::string_view name);
    void rollbackTo(std::string_view name);
    void release(std::string_view name);

    // A statement running longer than `limit` is interrupted and fails with kStatementTimedOut (a
    // transaction it writes in is rolled back); zero lifts the limit. The clock starts with each
    // query and execution, and for an open cursor with its first row read after pauseClock().
    void setTimeLimit(std::chrono::milliseconds limit);
    // Between requests: a cursor's next rows start a new clock.
    void pauseClock();
    // On SQLite: a read (outside a write turn) is stopped with kReadHeldLog once the write-ahead
    // log has grown by more than the bound since it began: `bytes`, and never more than a quarter
    // of the free space of the file's disk (0: no bound). And once the log has passed half the
    // bound, a read that begins a snapshot waits until the log is emptied (LogGate), so that reads
    // following one another cannot keep it from ever starting again. Nothing on PostgreSQL.
    void setLogHoldLimit(std::uintmax_t bytes);
    // The bound now (0: none, and always on PostgreSQL), and the write-ahead log's size: what an
    // open cursor's snapshot is weighed by between its fetches.
    std::uintmax_t logHoldBound() const;
    std::uintmax_t logSize() const;
    // Reads of the file wait for its log to be emptied: open cursors should give up their snapshots.
    bool readsWaitForLog() const;
    // From any thread: the running statement, and every later one, stops (kClientGone on
    // SQLite; PostgreSQL cancels the running one). For a connection whose client has gone.
    void interrupt();

    sqlite3* handle();  // for server/db only; null on PostgreSQL

    struct Impl;

private:
    void checkStatement(std::string_view jetSql) {
        if (check_) check_(jetSql);
    }

    std::unique_ptr<Impl> d_;
    std::unique_ptr<PgDatabase> pg_;
    std::function<void(std::string_view)> check_;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db, Database::Failures failures = Database::Failures::StatementsMayFail) : db_(db) {
        db_.begin(failures);
    }
    ~Transaction() {
        if (!done_) {
            try { db_.rollback(); } catch (...) {}
        }
    }
    void commit() { db_.commit(); done_ = true; }

private:
    Database& db_;
    bool done_ = false;
};

// Inside a transaction: what runs in its scope is undone when the scope is left by an exception,
// and the transaction goes on (a failure handled there never costs the transaction).
class Savepoint {
public:
    explicit Savepoint(Database& db) : db_(db) { db_.savepoint(kName); }
    ~Savepoint() {
        if (done_) return;
        try {
            db_.rollbackTo(kName);
            db_.release(kName);
        } catch (...) {
        }
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release() {
        db_.release(kName);
        done_ = true;
    }

private:
    static constexpr const char* kName = "handled_failure";
    Database& db_;
    bool done_ = false;
};

}  // namespace qz::db

// The account-set database on a PostgreSQL server: what Database does on SQLite, over libpq.
// Statements are Jet SQL translated by the same translator in the PostgreSQL dialect (cached by
// text); a select streams its rows (single-row mode) and is read to its end in memory when
// another statement needs the connection; writers run side by side and meet on the rows they lock;
// a statement text run a second time is prepared on the connection; the time limit is the server's
// statement_timeout.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/Database.h"
#include "server/db/LinkConfig.h"
#include "server/db/NumberMove.h"

namespace qz::db {

struct Translation;

// What an open cursor reads ahead into memory when its connection is needed for another
// statement; beyond it the read stops with kReadAheadStopped rather than spend the server's memory.
inline constexpr std::size_t kDefaultReadAheadBytes = std::size_t(64) << 20;
inline constexpr const char* kReadAheadStopped = "查询结果过大，在执行其他语句前读取已中断";

class PgDatabase {
public:
    PgDatabase(const ConnectionParts& parts, int timeoutSeconds);
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    const std::string& name() const;
    std::string translate(std::string_view jetSql);
    bool returnsRows(std::string_view jetSql);
    ResultSet query(std::string_view jetSql, const std::vector<Value>& params);
    ResultSet queryHeld(std::string_view jetSql, const std::vector<Value>& params);
    std::unique_ptr<Cursor> openCursor(std::string_view jetSql, const std::vector<Value>& params);
    std::vector<ResultColumn> describe(std::string_view jetSql);
    std::int64_t execute(std::string_view jetSql, const std::vector<Value>& params);
    // Inside an all-or-nothing transaction: sent without waiting for its answer (see Database).
    void executeDeferred(std::string_view jetSql, const std::vector<Value>& params);
    void executeNative(std::string_view sql);
    std::vector<std::string> tableNames();
    const TableInfo* table(std::string_view name);
    // allOrNothing: no savepoint per statement (the caller rolls back at the first failure).
    void begin(bool allOrNothing);
    void beginRead();
    void commit();
    void rollback();
    bool inTransaction() const;
    void setTimeLimit(std::chrono::milliseconds limit);
    std::int64_t lastInsertId();
    void lockKey(std::string_view name);
    std::optional<NumberMoved> takeNumber(const NumberMove& move);
    void executeSavepoint(const std::string& command);
    void setReadAheadLimit(std::size_t bytes);
    // From any thread: the statement running now is cancelled.
    void interrupt();

    struct Impl;

private:
    ResultSet rowsOf(const Translation& t, const std::string& sql, const std::vector<Value>& params);
    std::vector<ResultColumn> describeOnServer(const Translation& t);

    std::unique_ptr<Impl> d_;
};

}  // namespace qz::db

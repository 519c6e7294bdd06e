// The failures the database engines report, as users read them: one table per engine (SQLite's
// result codes, PostgreSQL's SQLSTATEs) gives each failure its kind and its Chinese text, naming
// the table, the column or the value where the engine's report names them. The engine's own words
// stay with the error (DbError::engineText) and go to the server's log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/db/Database.h"

namespace qz::db {

// What PostgreSQL reports of a failure (its diagnostic fields); empty where it gives none.
struct PostgresReport {
    std::string_view sqlstate, message, detail, table, column;
};

// A PostgreSQL failure; `connectionLost` for one without a SQLSTATE on a connection that is gone.
DbError postgresError(const PostgresReport& report, bool connectionLost = false);
// A SQLite failure by its extended result code and message. The schema's own words (the Chinese
// text of a value check, a trigger's RAISE) are kept as they stand.
DbError sqliteError(int extendedCode, std::string_view message);

// While it lives, the engines' own words go to `log` (the server's log): every translated failure
// is handed over with its code. The newest one made takes them.
class EngineErrorLog {
public:
    explicit EngineErrorLog(std::function<void(const std::string& line)> log);
    ~EngineErrorLog();
    EngineErrorLog(const EngineErrorLog&) = delete;
    EngineErrorLog& operator=(const EngineErrorLog&) = delete;

private:
    std::uint64_t token_;
};

}  // namespace qz::db

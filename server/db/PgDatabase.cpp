#include "server/db/PgDatabase.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <unordered_map>

#include "common/DateTime.h"
#include "server/db/EngineErrors.h"
#include "server/db/JetTranslator.h"
#include "server/db/PgLink.h"
#include "server/db/PgNumberMove.h"
#include "server/db/PgSharedTables.h"
#include "server/db/SqlDialect.h"
#include "server/db/TypeMap.h"
#include "server/db/ValueCheckFunction.h"
#include "server/db/WriteConflict.h"
#include "server/db/WriterQueue.h"

namespace qz::db {

namespace {

constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kTextOid = 25, kFloat4Oid = 700,
              kFloat8Oid = 701, kNumericOid = 1700;
constexpr std::size_t kCachedTranslations = 512;
// Statements prepared on one connection, and texts remembered to find those run again.
constexpr std::size_t kPreparedStatements = 256;
constexpr std::size_t kTextsSeen = 4096;
// How long a writer waits for its turn on a key (a counter) in this process.
constexpr std::chrono::milliseconds kKeyPatience{10000};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

constexpr const char* kRolledBack = "数据库已回滚本次事务，数据未保存！";

std::string_view field(const PGresult* r, int code) {
    const char* f = r ? PQresultErrorField(r, code) : nullptr;
    return f ? std::string_view(f) : std::string_view();
}

// The failure of a command that did not reach the server or got no answer.
DbError connectionError(PGconn* c) {
    const std::string message = trimmed(PQerrorMessage(c));
    return postgresError({{}, message, {}, {}, {}}, PQstatus(c) == CONNECTION_BAD);
}

// The server's failure as users read it (EngineErrors.h).
DbError errorOf(const PGresult* r, PGconn* c) {
    const std::string_view state = field(r, PG_DIAG_SQLSTATE);
    if (state.empty()) return connectionError(c);
    if (state == "40001" || state == "40P01") noteWriteConflict();
    return postgresError({state, field(r, PG_DIAG_MESSAGE_PRIMARY), field(r, PG_DIAG_MESSAGE_DETAIL),
                          field(r, PG_DIAG_TABLE_NAME), field(r, PG_DIAG_COLUMN_NAME)});
}

bool ok(const PGresult* r) {
    const auto s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE;
}

std::string lowerKey(std::string_view s) {
    std::string k(s);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return k;
}

std::string numberText(double d) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Parameters as libpq takes them: text, but blobs as bytes; dates in their canonical text.
struct Params {
    std::vector<std::string> store;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    void add(const Value& v, FieldKind kind) {
        std::optional<std::string> text;
        Oid type = 0;
        int format = 0;
        switch (v.type()) {
        case Value::Type::Null: break;
        case Value::Type::Integer:
            text = isDateKind(kind) ? canonicalDateText(double(v.asInteger())) : std::to_string(v.asInteger());
            break;
        case Value::Type::Float:
            if (!std::isfinite(v.asFloat())) throw DbError(kInvalidNumber);
            text = !isDateKind(kind)              ? numberText(v.asFloat())
                   : kind == FieldKind::Time ? canonicalTimeText(v.asFloat())
                                             : canonicalDateText(v.asFloat());
            break;
        case Value::Type::Boolean: text = v.asBoolean() ? "1" : "0"; break;
        case Value::Type::Text:
            text = v.text();
            if (isDateKind(kind)) {
                if (text->empty()) {
                    text.reset();
                    break;
                }
                auto c = canonicalizeDateText(*text);
                if (!c) throw DbError("不是日期：“" + *text + "”");
                text = kind == FieldKind::Time ? canonicalTimeText(*parseDateText(*c)) : *c;
            }
            break;
        case Value::Type::Blob:
            if (isTextKind(kind)) throw DbError(blobInTextMessage({}, {}), Failure::InvalidValue);
            text = v.blob().bytes;
            type = kByteaOid;
            format = 1;
            break;
        case Value::Type::DateTime:
            text = kind == FieldKind::Time ? canonicalTimeText(v.dateTime().serial) : canonicalDateText(v.dateTime().serial);
            break;
        }
        store.push_back(text.value_or(std::string()));
        values.push_back(text ? reinterpret_cast<const char*>(1) : nullptr);  // fixed below
        lengths.push_back(int(store.back().size()));
        formats.push_back(format);
        types.push_back(type);
    }
    void seal() {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i]) values[i] = store[i].data();
    }
};

Params paramsFor(const Translation& t, const std::vector<Value>& params) {
    if (std::size_t(t.paramCount) > params.size())
        throw DbError("SQL 语句需要 " + std::to_string(t.paramCount) + " 个参数，只给了 " +
                      std::to_string(params.size()) + " 个");
    Params p;
    p.store.reserve(std::size_t(t.paramCount));
    for (int i = 0; i < t.paramCount; ++i)
        p.add(params[std::size_t(i)], std::size_t(i) < t.paramKinds.size() ? t.paramKinds[std::size_t(i)] : FieldKind::Unknown);
    p.seal();
    return p;
}

FieldKind kindOfOid(Oid t) {
    switch (t) {
    case kBoolOid: return FieldKind::Boolean;
    case kByteaOid: return FieldKind::Blob;
    case kInt2Oid: return FieldKind::SmallInt;
    case kInt4Oid: return FieldKind::Integer;
    case kInt8Oid: return FieldKind::LargeInt;
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid: return FieldKind::Float;
    default: return FieldKind::String;
    }
}

std::string unhex(std::string_view s) {
    if (s.size() < 2 || s[0] != '\\' || s[1] != 'x') return std::string(s);
    std::string out;
    out.reserve((s.size() - 2) / 2);
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 2; i + 1 < s.size(); i += 2) out += char(nibble(s[i]) << 4 | nibble(s[i + 1]));
    return out;
}

// One value of a result, read as the SQLite path reads it for the column's kind.
Value readValue(const PGresult* r, int row, int col, FieldKind kind) {
    if (PQgetisnull(r, row, col)) return Value();
    const char* v = PQgetvalue(r, row, col);
    const std::string_view text(v, std::size_t(PQgetlength(r, row, col)));
    switch (PQftype(r, col)) {
    case kBoolOid: {
        const bool b = v[0] == 't';
        return kind == FieldKind::Boolean ? Value(b) : Value(std::int64_t{b ? 1 : 0});
    }
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid: {
        const std::int64_t n = std::strtoll(v, nullptr, 10);
        if (kind == FieldKind::Boolean) return Value(n != 0);
        if (isFloatKind(kind)) return Value(double(n));
        if (isDateKind(kind)) return Value(DateTime{double(n)});
        return Value(n);
    }
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid: {
        const double d = std::strtod(v, nullptr);
        if (kind == FieldKind::Boolean) return Value(d != 0);
        if (isDateKind(kind)) return Value(DateTime{d});
        const bool whole = d == std::trunc(d) && std::fabs(d) < 9e15;
        if (isIntegerKind(kind) && whole) return Value(static_cast<std::int64_t>(d));
        // A numeric written without a fraction is a whole number, as SQLite reads a literal.
        if (!isFloatKind(kind) && PQftype(r, col) == kNumericOid && text.find_first_of(".eE") == std::string_view::npos && whole)
            return Value(static_cast<std::int64_t>(d));
        return Value(d);
    }
    case kByteaOid: return Value(Blob{unhex(text)});
    default:
        if (isDateKind(kind)) {
            if (auto s = parseDateText(text)) return Value(DateTime{*s});
        }
        if (kind == FieldKind::Boolean) return Value(std::strtod(v, nullptr) != 0);
        return Value(std::string(text));
    }
}

std::vector<ResultColumn> columnsOf(const PGresult* r, const Translation& t) {
    const int n = PQnfields(r);
    std::vector<ResultColumn> out;
    const bool ours = t.columns.size() == std::size_t(n);
    for (int i = 0; i < n; ++i) {
        ResultColumn c = ours ? t.columns[std::size_t(i)] : ResultColumn{};
        if (!ours) c.name = PQfname(r, i);
        if (c.kind == FieldKind::Unknown) c.kind = kindOfOid(PQftype(r, i));
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

class PgCursor;

struct PgDatabase::Impl {
    PgConnection conn;
    std::string name;
    std::shared_ptr<const TableMap> allTables;  // every table's columns, shared (PgSharedTables)
    bool schemaChangedInTransaction = false;    // tables changed by the open transaction
    std::unordered_map<std::string, std::unique_ptr<TableInfo>> tables;  // looked up alone; null = none
    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations;
    std::unordered_map<std::string, std::vector<ResultColumn>> described;  // the columns of selects, by text
    PgCursor* streaming = nullptr;  // the cursor whose rows are still arriving
    bool allOrNothing = false;      // the open transaction runs its statements without savepoints
    bool beginPending = false;      // BEGIN not sent yet: it goes with the transaction's first statement
    bool committedWithStatement = false;  // the transaction's COMMIT went with its last statement
    int unsynced = 0;  // commands sent in pipeline mode whose results are not read yet
    std::unordered_map<std::string, std::string> prepared;  // text and parameter types -> name
    std::unordered_map<std::size_t, int> seen;              // hashes of texts run once, not prepared yet
    int preparedNames = 0;
    std::string keyPrefix;  // the database, naming its keys' queues in this process
    // Turns on keys held until the transaction ends, with their queues; those whose rows the
    // server holds (passOnAtCommit) go as soon as the COMMIT is sent.
    struct KeyTurn {
        std::shared_ptr<WriterQueue> queue;
        WriterTurn turn;
        bool passOnAtCommit = false;
    };
    std::vector<KeyTurn> keyTurns;

    void releaseKeys() {
        for (auto it = keyTurns.rbegin(); it != keyTurns.rend(); ++it) it->turn.release();
        keyTurns.clear();
    }
    void passOnKeys() {
        for (auto it = keyTurns.rbegin(); it != keyTurns.rend(); ++it)
            if (it->passOnAtCommit) it->turn.release();
    }
    KeyTurn& takeKey(const std::string& name) {
        auto queue = WriterQueue::named(keyPrefix + name);
        for (auto& held : keyTurns)
            if (held.queue == queue) return held;
        if (!queue->acquire(kKeyPatience)) throw DbError(kDatabaseBusy, Failure::Busy);
        WriterTurn turn = WriterTurn::held(*queue);
        keyTurns.push_back(KeyTurn{std::move(queue), std::move(turn), false});
        return keyTurns.back();
    }
    std::chrono::milliseconds limit{0};
    std::size_t readAheadBytes = kDefaultReadAheadBytes;

    PGcancel* cancel = nullptr;  // cancels the running statement from another thread (interrupt())

    Impl(const ConnectionParts& parts, int timeoutSeconds)
        : conn(parts, timeoutSeconds), name(parts.catalog), keyPrefix("pg:" + parts.server + "/" + parts.catalog + ":"),
          cancel(PQgetCancel(conn.handle())) {}
    ~Impl() {
        releaseKeys();
        if (cancel) PQfreeCancel(cancel);
    }

    PGconn* c() const { return conn.handle(); }

    void settle();  // the streaming cursor reads its remaining rows

    Result exec(const std::string& sql) {
        settle();
        flushDeferred();
        sendPendingBegin();
        Result r(PQexec(c(), sql.c_str()), &PQclear);
        if (!ok(r.get())) throw DbError(errorOf(r.get(), c()));
        return r;
    }

    void sendPendingBegin() {
        if (!beginPending) return;
        beginPending = false;
        Result r(PQexec(c(), "BEGIN"), &PQclear);
        if (!ok(r.get())) throw DbError(errorOf(r.get(), c()));
    }

    // Sends a statement (prepared under `name`, else its text) in pipeline mode, not waiting.
    bool send(const std::string& sql, const Params& p, const std::string* name) {
        const int n = int(p.values.size());
        return name ? PQsendQueryPrepared(c(), name->c_str(), n, p.values.data(), p.lengths.data(), p.formats.data(), 0)
                    : PQsendQueryParams(c(), sql.c_str(), n, p.types.data(), p.values.data(), p.lengths.data(),
                                        p.formats.data(), 0);
    }

    // Pipeline mode, with a BEGIN still to be sent as its first command.
    void enterPipeline() {
        if (!PQenterPipelineMode(c())) throw connectionError(c());
        if (!beginPending) return;
        beginPending = false;
        if (!PQsendQueryParams(c(), "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0))
            throw connectionError(c());
        ++unsynced;
    }

    // Ends the pipeline: the results of the commands sent without waiting (raising the first that
    // failed) and of `more` commands sent after them, which the caller checks. `answered` runs as
    // soon as all but the last command are answered (the server sends those answers at once where
    // a flush request follows them).
    std::vector<Result> syncPipeline(int more, const std::function<void()>& answered = {}) {
        const int earlier = unsynced, commands = unsynced + more;
        unsynced = 0;
        const bool synced = PQpipelineSync(c()) == 1;
        std::vector<Result> results;
        for (int i = 0; i < commands; ++i) results.emplace_back(nullptr, &PQclear);
        // Each command's result ended by a null, then the sync's.
        for (int ended = 0; synced;) {
            PGresult* r = PQgetResult(c());
            if (!r) {
                if (++ended > commands) break;  // the connection failed
                if (ended == commands - 1 && answered) answered();
                continue;
            }
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (ended < commands) results[std::size_t(ended)].reset(r);
            else PQclear(r);
        }
        PQexitPipelineMode(c());
        if (!synced) throw connectionError(c());
        for (int i = 0; i < earlier; ++i)
            if (!results[std::size_t(i)] || !ok(results[std::size_t(i)].get()))
                throw DbError(errorOf(results[std::size_t(i)].get(), c()));
        return results;
    }

    // The commands sent without waiting are answered now; the first failure is raised.
    void flushDeferred() {
        if (unsynced > 0) syncPipeline(0);
    }

    // Sends a statement of an all-or-nothing transaction without waiting for it: it reaches the
    // server with the next statement that waits (or the COMMIT), where a failure is raised.
    void sendDeferred(const std::string& sql, const Params& p) {
        settle();
        auto it = preparedFor(sql, p);
        enterPipeline();
        if (!send(sql, p, it == prepared.end() ? nullptr : &it->second)) throw connectionError(c());
        ++unsynced;
    }

    // Runs a statement (prepared under `name`, else its text); a BEGIN still to be sent and the
    // statements sent without waiting go with it in one round trip (pipeline mode). The caller
    // checks the result.
    Result execStatement(const std::string& sql, const Params& p, const std::string* name) {
        if (!beginPending && unsynced == 0) {
            const int n = int(p.values.size());
            return Result(name ? PQexecPrepared(c(), name->c_str(), n, p.values.data(), p.lengths.data(), p.formats.data(), 0)
                               : PQexecParams(c(), sql.c_str(), n, p.types.data(), p.values.data(), p.lengths.data(),
                                              p.formats.data(), 0),
                          &PQclear);
        }
        enterPipeline();
        if (!send(sql, p, name)) {
            PQexitPipelineMode(c());
            throw connectionError(c());
        }
        return std::move(syncPipeline(1).back());
    }

    // A text run the second time is prepared, so that the server parses and plans it once;
    // texts with their values written in (which rarely come again) are not.
    Result run(const std::string& sql, const Params& p) {
        settle();
        auto it = preparedFor(sql, p);
        auto unprepared = [&] { return execStatement(sql, p, nullptr); };
        if (it == prepared.end()) {
            Result r = unprepared();
            if (!ok(r.get())) throw DbError(errorOf(r.get(), c()));
            return r;
        }
        Result r = execStatement(sql, p, &it->second);
        if (ok(r.get())) return r;
        // A table another connection changed gives a prepared "select *" other columns: prepared
        // again next time, and run unprepared now where no transaction has failed with it.
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        const bool stale = state && std::string_view(state) == "0A000";
        if (stale) {
            Result gone(PQexec(c(), ("DEALLOCATE " + it->second).c_str()), &PQclear);
            prepared.erase(it);
        }
        if (!stale || PQtransactionStatus(c()) != PQTRANS_IDLE) throw DbError(errorOf(r.get(), c()));
        Result again = unprepared();
        if (!ok(again.get())) throw DbError(errorOf(again.get(), c()));
        return again;
    }

    // The prepared statement of a text run before, prepared now at its second run; end() if none.
    std::unordered_map<std::string, std::string>::iterator preparedFor(const std::string& sql, const Params& p) {
        std::string key = sql;
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(p.types.data()), p.types.size() * sizeof(Oid));
        auto it = prepared.find(key);
        if (it == prepared.end()) {
            if (seen.size() >= kTextsSeen) seen.clear();
            if (++seen[std::hash<std::string>{}(key)] >= 2) it = prepare(key, sql, p);
        }
        return it;
    }

    // Runs a statement and the transaction's COMMIT in one round trip (pipeline mode; a BEGIN
    // still to be sent goes first). The statement's rows when both passed; none when the
    // statement failed: the transaction is left failed, for the caller to roll back.
    // `answered` runs once the statement is answered, while the commit is still under way.
    std::optional<Result> runWithCommit(const std::string& sql, const Params& p, const std::function<void()>& answered = {}) {
        settle();
        auto it = preparedFor(sql, p);
        const std::string* name = it == prepared.end() ? nullptr : &it->second;
        enterPipeline();
        if (!send(sql, p, name) || (answered && !PQsendFlushRequest(c())) ||
            !PQsendQueryParams(c(), "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0))
            throw connectionError(c());
        std::vector<Result> results = syncPipeline(2, answered);
        Result& statement = results[results.size() - 2];
        const Result& commit = results.back();
        if (!statement || !ok(statement.get())) {
            // A table changed by another connection: the text is prepared again next time.
            const char* state = statement ? PQresultErrorField(statement.get(), PG_DIAG_SQLSTATE) : nullptr;
            if (name && state && std::string_view(state) == "0A000") prepared.erase(it);
            return std::nullopt;
        }
        if (!commit || !ok(commit.get())) throw DbError(errorOf(commit.get(), c()));
        if (std::string_view(PQcmdStatus(commit.get())) == "ROLLBACK") throw DbError(kRolledBack);
        committedWithStatement = true;
        allOrNothing = false;
        releaseKeys();
        return std::move(statement);
    }

    std::unordered_map<std::string, std::string>::iterator prepare(const std::string& key, const std::string& sql,
                                                                   const Params& p) {
        flushDeferred();
        if (prepared.size() >= kPreparedStatements) forgetPrepared();
        seen.erase(std::hash<std::string>{}(key));
        std::string name = "qz" + std::to_string(++preparedNames);
        Result r(PQprepare(c(), name.c_str(), sql.c_str(), int(p.types.size()), p.types.data()), &PQclear);
        if (!ok(r.get())) throw DbError(errorOf(r.get(), c()));
        return prepared.emplace(key, std::move(name)).first;
    }

    void forgetPrepared() {
        if (prepared.empty()) return;
        try {
            flushDeferred();
        } catch (const DbError&) {
            // The transaction failed: its COMMIT is answered with ROLLBACK and raises then.
        }
        prepared.clear();
        Result r(PQexec(c(), "DEALLOCATE ALL"), &PQclear);
    }

    // While a cursor's rows still arrive the status says only "busy": its rows are read first.
    bool inTransaction() {
        settle();
        if (beginPending || unsynced > 0) return true;
        const auto status = PQtransactionStatus(c());
        return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    }

    // Inside a transaction a failed statement leaves it usable, as on SQLite: each statement runs
    // under a savepoint.
    // In an all-or-nothing transaction a failure fails the transaction: no savepoint, unless the
    // caller handles the failure (always).
    template <class F>
    auto guarded(F&& f, bool always = false) {
        if (!inTransaction() || (allOrNothing && !always)) return f();
        exec("SAVEPOINT jet_statement");
        try {
            auto out = f();
            exec("RELEASE SAVEPOINT jet_statement");
            return out;
        } catch (...) {
            try {
                exec("ROLLBACK TO SAVEPOINT jet_statement");
                exec("RELEASE SAVEPOINT jet_statement");
            } catch (const DbError&) {
            }
            throw;
        }
    }

    std::shared_ptr<const Translation> translate(std::string_view jet) {
        std::string key(jet);
        auto it = translations.find(key);
        if (it != translations.end()) return it->second;
        auto t = translateJet(jet, [this](std::string_view n) { return table(n); }, SqlDialect::Postgres);
        if (translations.size() >= kCachedTranslations) translations.clear();
        translations.emplace(std::move(key), t);
        return t;
    }

    // Others may have read the tables again before this transaction's change was committed.
    void schemaCommitted() {
        if (!schemaChangedInTransaction) return;
        schemaChangedInTransaction = false;
        PgSharedTables::changed(keyPrefix);
    }

    void schemaChanged() {
        tables.clear();
        allTables.reset();
        PgSharedTables::changed(keyPrefix);
        schemaChangedInTransaction = schemaChangedInTransaction || inTransaction();
        translations.clear();
        described.clear();
        forgetPrepared();
        seen.clear();
    }

    // The first look-up takes the columns of every table, read in one query by this connection
    // or another of the process; a name not found there (a table made later) is looked up alone.
    const TableInfo* table(std::string_view n) {
        std::string key = lowerKey(n);
        auto it = tables.find(key);
        if (it != tables.end()) return it->second.get();
        if (!allTables) {
            // Inside a transaction the read may see changes not committed yet: kept to itself.
            auto readAll = [this] {
                TableMap all;
                Result r = run(std::string(kColumns) + " ORDER BY c.relname, a.attnum", Params());
                for (int i = 0; i < PQntuples(r.get());) {
                    const std::string relname = PQgetvalue(r.get(), i, 0);
                    int end = i;
                    while (end < PQntuples(r.get()) && relname == PQgetvalue(r.get(), end, 0)) ++end;
                    all.emplace(relname, tableOf(r.get(), i, end));
                    i = end;
                }
                return all;
            };
            allTables = inTransaction() ? std::make_shared<const TableMap>(readAll()) : PgSharedTables::of(keyPrefix, readAll);
        }
        if (auto shared = allTables->find(key); shared != allTables->end()) return shared->second.get();
        Params p;
        p.add(Value(key), FieldKind::Unknown);
        p.seal();
        Result r = run(std::string(kColumns) + " AND c.relname = $1 ORDER BY a.attnum", p);
        auto info = PQntuples(r.get()) == 0 ? nullptr : tableOf(r.get(), 0, PQntuples(r.get()));
        const TableInfo* found = info.get();
        tables.emplace(std::move(key), std::move(info));
        return found;
    }

    // The columns of tables: names and declared kinds from the comments the schema writes, else
    // from PostgreSQL's own types.
    static constexpr const char* kColumns =
        "SELECT c.relname, coalesce(obj_description(c.oid, 'pg_class'), c.relname), a.attname, "
        "coalesce(col_description(c.oid, a.attnum), ''), t.typname, a.atttypmod, a.attnotnull, "
        "coalesce(pg_get_expr(d.adbin, d.adrelid), ''), a.attidentity <> '' "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "JOIN pg_type t ON t.oid = a.atttypid "
        "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v')";

    // One table from the rows [from, to) of a kColumns result.
    static std::unique_ptr<TableInfo> tableOf(const PGresult* r, int from, int to) {
        auto info = std::make_unique<TableInfo>();
        info->name = PQgetvalue(r, from, 1);
        for (int i = from; i < to; ++i) {
            ColumnInfo col;
            const std::string comment = PQgetvalue(r, i, 3);
            const std::size_t bar = comment.find('|');
            const bool identity = PQgetvalue(r, i, 8)[0] == 't';
            if (bar != std::string::npos) {
                col.name = comment.substr(0, bar);
                DeclaredType d = kindOfDeclaredType(comment.substr(bar + 1), identity);
                col.kind = d.kind;
                col.size = d.size;
            } else {
                col.name = PQgetvalue(r, i, 2);
                const std::string type = PQgetvalue(r, i, 4);
                const int mod = std::atoi(PQgetvalue(r, i, 5));
                static const std::pair<const char*, FieldKind> kTypes[] = {
                    {"jet_memo", FieldKind::Memo},         {"text", FieldKind::Memo},
                    {"jet_boolean", FieldKind::Boolean},   {"bool", FieldKind::Boolean},
                    {"jet_currency", FieldKind::Currency}, {"jet_date", FieldKind::Date},
                    {"jet_datetime", FieldKind::DateTime}, {"jet_time", FieldKind::Time},
                    {"int2", FieldKind::SmallInt},         {"int4", FieldKind::Integer},
                    {"int8", FieldKind::LargeInt},         {"bytea", FieldKind::Blob},
                    {"varchar", FieldKind::String},        {"bpchar", FieldKind::FixedChar}};
                col.kind = FieldKind::Float;
                for (const auto& [n, k] : kTypes)
                    if (type == n) col.kind = k;
                if (identity) col.kind = FieldKind::AutoInc;
                if (col.kind == FieldKind::String || col.kind == FieldKind::FixedChar) col.size = mod > 4 ? mod - 4 : 255;
            }
            col.notNull = PQgetvalue(r, i, 6)[0] == 't';
            col.defaultSql = PQgetvalue(r, i, 7);
            info->columns.push_back(std::move(col));
        }
        return info;
    }

    std::int64_t runAll(const Translation& t, const std::vector<Value>& params) {
        const Params p = paramsFor(t, params);
        const bool own = t.sql.size() > 1 && !inTransaction();
        if (own) exec("BEGIN");
        std::int64_t changed = 0;
        try {
            changed = guarded([&] {
                std::int64_t n = 0;
                const Params none;
                for (const auto& sql : t.sql) {
                    // The statements written beside the main one (comments, counters) take no parameters.
                    Result r = run(sql, sql.find('$') != std::string::npos ? p : none);
                    n += std::atoll(PQcmdTuples(r.get()));
                }
                return n;
            });
        } catch (...) {
            if (own) {
                try { exec("ROLLBACK"); } catch (const DbError&) {}
            }
            if (t.changesSchema) schemaChanged();
            throw;
        }
        if (own) exec("COMMIT");
        if (t.changesSchema) schemaChanged();
        return changed;
    }
};

// A select whose rows arrive one at a time; read to its end in memory when the connection is
// needed for another statement.
class PgCursor : public Cursor {
public:
    PgCursor(PgDatabase::Impl& db, std::shared_ptr<const Translation> t, const std::vector<Value>& params)
        : db_(db), t_(std::move(t)) {
        db_.settle();
        db_.flushDeferred();
        db_.sendPendingBegin();
        const Params p = paramsFor(*t_, params);
        if (!PQsendQueryParams(db_.c(), t_->sql.front().c_str(), int(p.values.size()), p.types.data(), p.values.data(),
                               p.lengths.data(), p.formats.data(), 0))
            throw connectionError(db_.c());
        PQsetSingleRowMode(db_.c());
        db_.streaming = this;
        receive();  // the first row, or the end: either gives the columns
    }
    ~PgCursor() override {
        if (db_.streaming == this) {
            // The rest is read and dropped: the connection serves the next statement.
            while (PGresult* r = PQgetResult(db_.c())) PQclear(r);
            db_.streaming = nullptr;
        }
    }

    const std::vector<ResultColumn>& columns() const override { return columns_; }

    bool next(Row& row) override {
        while (rows_.empty() && db_.streaming == this) receive();
        if (failure_ && rows_.empty()) throw *failure_;
        if (rows_.empty()) return false;
        row = std::move(rows_.front());
        rows_.pop_front();
        if (rows_.empty()) buffered_ = 0;
        return true;
    }

    // Every remaining row into memory, up to the read-ahead limit; past that the read stops with an
    // error that the rows after those read report.
    void drain() {
        while (db_.streaming == this) {
            if (buffered_ > db_.readAheadBytes) {
                if (PGcancel* cancel = PQgetCancel(db_.c())) {
                    char why[256];
                    PQcancel(cancel, why, sizeof why);
                    PQfreeCancel(cancel);
                }
                while (PGresult* rest = PQgetResult(db_.c())) PQclear(rest);
                db_.streaming = nullptr;
                failure_ = DbError(kReadAheadStopped);
                return;
            }
            receive();
        }
    }

private:
    void receive() {
        Result r(PQgetResult(db_.c()), &PQclear);
        if (!r) {
            db_.streaming = nullptr;
            return;
        }
        const auto status = PQresultStatus(r.get());
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            if (!described_) {
                columns_ = columnsOf(r.get(), *t_);
                described_ = true;
            }
            for (int i = 0; i < PQntuples(r.get()); ++i) {
                Row row(columns_.size());
                for (std::size_t k = 0; k < columns_.size(); ++k) {
                    row[k] = readValue(r.get(), i, int(k), columns_[k].kind);
                    buffered_ += std::size_t(PQgetlength(r.get(), i, int(k))) + sizeof(Value);
                }
                rows_.push_back(std::move(row));
            }
            return;
        }
        failure_ = errorOf(r.get(), db_.c());
        while (PGresult* rest = PQgetResult(db_.c())) PQclear(rest);
        db_.streaming = nullptr;
        if (!described_) throw *failure_;
    }

    PgDatabase::Impl& db_;
    std::shared_ptr<const Translation> t_;
    std::vector<ResultColumn> columns_;
    std::deque<Row> rows_;
    bool described_ = false;
    std::size_t buffered_ = 0;  // bytes of the rows waiting in rows_
    std::optional<DbError> failure_;
};

void PgDatabase::Impl::settle() {
    if (streaming) streaming->drain();
}

PgDatabase::PgDatabase(const ConnectionParts& parts, int timeoutSeconds)
    : d_(std::make_unique<Impl>(parts, timeoutSeconds)) {
    d_->exec("SET client_min_messages = warning");
}

PgDatabase::~PgDatabase() = default;

const std::string& PgDatabase::name() const { return d_->name; }

std::string PgDatabase::translate(std::string_view jetSql) {
    auto t = d_->translate(jetSql);
    std::string out;
    for (const auto& s : t->sql) out += (out.empty() ? "" : ";\n") + s;
    return out;
}

bool PgDatabase::returnsRows(std::string_view jetSql) { return d_->translate(jetSql)->returnsRows; }

ResultSet PgDatabase::query(std::string_view jetSql, const std::vector<Value>& params) {
    auto t = d_->translate(jetSql);
    if (!t->returnsRows) {
        d_->runAll(*t, params);
        return {};
    }
    return rowsOf(*t, t->sql.front(), params);
}

ResultSet PgDatabase::queryHeld(std::string_view jetSql, const std::vector<Value>& params) {
    auto t = d_->translate(jetSql);
    if (!t->returnsRows || t->sql.size() != 1) throw DbError("只有返回记录的 SELECT 语句才能这样读取");
    return rowsOf(*t, t->sql.front() + " FOR UPDATE", params);
}

ResultSet PgDatabase::rowsOf(const Translation& t, const std::string& sql, const std::vector<Value>& params) {
    return d_->guarded([&] {
        const Params p = paramsFor(t, params);
        Result r = d_->run(sql, p);
        ResultSet out;
        out.columns = columnsOf(r.get(), t);
        out.rows.reserve(std::size_t(PQntuples(r.get())));
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            Row row(out.columns.size());
            for (std::size_t k = 0; k < out.columns.size(); ++k) row[k] = readValue(r.get(), i, int(k), out.columns[k].kind);
            out.rows.push_back(std::move(row));
        }
        return out;
    });
}

std::unique_ptr<Cursor> PgDatabase::openCursor(std::string_view jetSql, const std::vector<Value>& params) {
    auto t = d_->translate(jetSql);
    if (!t->returnsRows) throw DbError("SQL 语句不返回记录");
    return std::make_unique<PgCursor>(*d_, std::move(t), params);
}

std::vector<ResultColumn> PgDatabase::describe(std::string_view jetSql) {
    auto t = d_->translate(jetSql);
    if (!t->returnsRows) throw DbError("SQL 语句不返回记录");
    // Asked again for every apply of a provider's change log: the server is asked once per text.
    const std::string key(jetSql);
    if (auto it = d_->described.find(key); it != d_->described.end()) return it->second;
    if (d_->described.size() >= kCachedTranslations) d_->described.clear();
    return d_->described.emplace(key, describeOnServer(*t)).first->second;
}

std::vector<ResultColumn> PgDatabase::describeOnServer(const Translation& t) {
    d_->settle();
    d_->flushDeferred();
    Result prepared(PQprepare(d_->c(), "", t.sql.front().c_str(), 0, nullptr), &PQclear);
    if (!ok(prepared.get())) throw DbError(errorOf(prepared.get(), d_->c()));
    Result r(PQdescribePrepared(d_->c(), ""), &PQclear);
    if (!ok(r.get())) throw DbError(errorOf(r.get(), d_->c()));
    return columnsOf(r.get(), t);
}

std::int64_t PgDatabase::execute(std::string_view jetSql, const std::vector<Value>& params) {
    return d_->runAll(*d_->translate(jetSql), params);
}

void PgDatabase::executeDeferred(std::string_view jetSql, const std::vector<Value>& params) {
    auto t = d_->translate(jetSql);
    if (!d_->allOrNothing || t->returnsRows || t->sql.size() != 1 || t->changesSchema || !d_->inTransaction()) {
        d_->runAll(*t, params);
        return;
    }
    const std::string& sql = t->sql.front();
    d_->sendDeferred(sql, sql.find('$') != std::string::npos ? paramsFor(*t, params) : Params());
}

void PgDatabase::executeNative(std::string_view sql) {
    d_->exec(std::string(sql));
    d_->schemaChanged();
}

std::vector<std::string> PgDatabase::tableNames() {
    Result r = d_->exec(
        "SELECT coalesce(obj_description(c.oid, 'pg_class'), c.relname) FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relkind = 'r' "
        "ORDER BY c.oid");
    std::vector<std::string> names;
    for (int i = 0; i < PQntuples(r.get()); ++i) names.emplace_back(PQgetvalue(r.get(), i, 0));
    return names;
}

const TableInfo* PgDatabase::table(std::string_view name) { return d_->table(name); }

void PgDatabase::begin(bool allOrNothing) {
    d_->settle();
    d_->committedWithStatement = false;
    if (d_->inTransaction()) d_->exec("BEGIN");  // answered with a warning, as before
    else d_->beginPending = true;
    d_->allOrNothing = allOrNothing;
}
void PgDatabase::beginRead() {
    d_->exec("BEGIN ISOLATION LEVEL REPEATABLE READ");
    d_->allOrNothing = false;
}
void PgDatabase::commit() {
    d_->allOrNothing = false;
    struct Release {
        Impl& d;
        ~Release() {
            d.releaseKeys();
            d.schemaCommitted();
        }
    } release{*d_};
    d_->settle();
    if (d_->beginPending) {  // nothing ran
        d_->beginPending = false;
        return;
    }
    if (d_->committedWithStatement) {
        d_->committedWithStatement = false;
        return;
    }
    // The COMMIT goes with the statements sent without waiting, if any.
    d_->enterPipeline();
    if (!PQsendQueryParams(d_->c(), "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0))
        throw connectionError(d_->c());
    d_->passOnKeys();
    Result r = std::move(d_->syncPipeline(1).back());
    if (!r || !ok(r.get())) throw DbError(errorOf(r.get(), d_->c()));
    // A transaction that failed answers COMMIT with ROLLBACK: its work is gone, say so.
    if (std::string_view(PQcmdStatus(r.get())) == "ROLLBACK") throw DbError(kRolledBack);
}
void PgDatabase::rollback() {
    d_->allOrNothing = false;
    struct Release {
        Impl& d;
        ~Release() { d.releaseKeys(); }
    } release{*d_};
    if (d_->beginPending) {  // nothing ran
        d_->beginPending = false;
        return;
    }
    if (d_->committedWithStatement) {  // ended already
        d_->committedWithStatement = false;
        return;
    }
    try {
        d_->flushDeferred();
    } catch (const DbError&) {
        // What failed there is rolled back now.
    }
    d_->exec("ROLLBACK");
}

// The writers of this process take turns on the key in a queue (one hand-over per commit, no
// waiter woken to try again). Every connection of the account set lives in this process; the
// rows a writer then updates are locked by the server as well.
void PgDatabase::lockKey(std::string_view name) { d_->takeKey(std::string(name)); }

std::optional<NumberMoved> PgDatabase::takeNumber(const NumberMove& move) {
    Impl::KeyTurn& key = d_->takeKey(move.turn);
    Params p;
    for (const Value& v : {Value(move.counterRow), Value(move.head), Value(move.idHead), Value(move.provisionalId),
                           Value(std::int64_t(std::to_string(move.provisionalId).size() + 1)), Value(std::int64_t(move.keys))})
        p.add(v, FieldKind::Unknown);
    p.types = {kTextOid, kTextOid, kTextOid, kInt8Oid, kInt4Oid, kInt4Oid};
    p.seal();
    const std::string sql = numberMoveStatement(move);
    Result r(nullptr, &PQclear);
    if (move.withCommit) {
        if (!d_->allOrNothing) throw DbError("随提交取号需要全部成功或全部撤销的事务");
        // Once the statement is answered the server holds the counter row until the commit ends,
        // and the numbers' order is the row's: the next saver of this process may send its
        // statement then, to wait on the row in the server and take it the moment this commit
        // ends (one saver waits there at a time). Kept until the commit's answer, the turn went on
        // only after that answer had reached this thread and the next saver's statement had
        // reached the server: two wake-ups and a round trip more per number, each long when many
        // threads share the cores.
        auto done = d_->runWithCommit(sql, p, [&key] { key.turn.release(); });
        if (!done) return std::nullopt;
        r = std::move(*done);
    } else {
        r = d_->guarded([&] { return d_->run(sql, p); });
        if (PQntuples(r.get()) == 0) return std::nullopt;
        // The counter row existed and is held by the server from here: no insert of it is pending.
        key.passOnAtCommit = true;
    }
    NumberMoved moved;
    moved.id = std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10);
    moved.number = PQgetvalue(r.get(), 0, 1);
    moved.headerMoved = std::atoll(PQgetvalue(r.get(), 0, 2)) > 0;
    moved.linesMoved = std::atoll(PQgetvalue(r.get(), 0, 3)) > 0;
    return moved;
}

void PgDatabase::executeSavepoint(const std::string& command) { d_->exec(command); }
bool PgDatabase::inTransaction() const { return d_->inTransaction(); }

void PgDatabase::setTimeLimit(std::chrono::milliseconds limit) {
    if (limit == d_->limit) return;
    d_->exec("SET statement_timeout = " + std::to_string(limit.count()));
    d_->limit = limit;
}

void PgDatabase::setReadAheadLimit(std::size_t bytes) { d_->readAheadBytes = bytes; }

void PgDatabase::interrupt() {
    char why[256];
    if (d_->cancel) PQcancel(d_->cancel, why, sizeof why);
}

std::int64_t PgDatabase::lastInsertId() {
    try {
        return d_->guarded([&] {
            Result r = d_->exec("SELECT lastval()");
            return std::int64_t(std::atoll(PQgetvalue(r.get(), 0, 0)));
        }, true);
    } catch (const DbError&) {
        return 0;  // no counter drawn on this connection yet
    }
}

}  // namespace qz::db

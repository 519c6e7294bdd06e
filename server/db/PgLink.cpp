/*
 * Opens libpq connections from a link's parts and wraps each in PgConnection, which owns the
 * handle, finishes it when destroyed and turns a failed call into DbError carrying libpq's last
 * message. TestPgConnection opens a connection only to report why it could not,
 * PgMaintenanceConnection reuses the parts with the catalog replaced by "postgres", and
 * ListPgDatabases runs one catalog query over such a connection.
 */
#include "server/db/PgLink.h"

#include <libpq-fe.h>

#include "server/db/Database.h"

namespace qz::db {

namespace {

// Drops trailing line breaks and spaces so that a libpq message reads as one line inside DbError;
// a null message gives an empty string.
std::string trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

PgConnection::PgConnection(const ConnectionParts& parts, int timeoutSeconds) {
    const auto params = PgConnectParams(parts, timeoutSeconds);
    // libpq takes two parallel arrays ended by a null entry; the pointers point into `params`,
    // which outlives the call.
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : params) {
        keys.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // With expand_dbname 0 the database value is taken as a plain name, never parsed as a
    // connection string.
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    // PQconnectdbParams returns null only when it cannot allocate the connection object; any other
    // failure still gives a handle.
    if (!conn_) throw DbError("无法连接到数据库服务器: 内存不足");
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = trimmed(PQerrorMessage(conn_));
        // The failed handle is finished here because a destructor does not run for a constructor
        // that throws.
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbError("无法连接到数据库服务器: " + message);
    }
}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

std::vector<std::string> PgConnection::column(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    std::unique_ptr<PGresult, decltype(&PQclear)> result(r, &PQclear);
    // Only a statement that returns rows passes; a command without rows raises DbError here, which
    // is what run() is for.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) throw DbError(trimmed(PQerrorMessage(conn_)));
    std::vector<std::string> out;
    // A NULL value comes back from PQgetvalue as an empty string, so NULL and empty text look
    // alike in the list.
    for (int i = 0; i < PQntuples(r); ++i) out.emplace_back(PQgetvalue(r, i, 0));
    return out;
}

void PgConnection::run(const std::string& sql) {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn_, sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) throw DbError(trimmed(PQerrorMessage(conn_)));
}

std::string PgConnection::identifier(const std::string& name) {
    // PQescapeIdentifier always double-quotes, so the name keeps its case; its buffer must go back
    // through PQfreemem.
    std::unique_ptr<char, decltype(&PQfreemem)> quoted(PQescapeIdentifier(conn_, name.data(), name.size()), &PQfreemem);
    if (!quoted) throw DbError(trimmed(PQerrorMessage(conn_)));
    return quoted.get();
}

std::string TestPgConnection(const ConnectionParts& parts, int timeoutSeconds) {
    try {
        PgConnection c(parts, timeoutSeconds);
        // The connection closes at the end of this scope; an empty string means it opened.
        return {};
    } catch (const DbError& e) {
        return e.what();
    }
}

PgConnection PgMaintenanceConnection(const ConnectionParts& parts, int timeoutSeconds) {
    ConnectionParts master = parts;
    master.catalog = "postgres";
    // Returned as a prvalue: PgConnection can be neither copied nor moved, so this relies on
    // guaranteed copy elision.
    return PgConnection(master, timeoutSeconds);
}

std::vector<std::string> ListPgDatabases(const ConnectionParts& parts, int timeoutSeconds) {
    PgConnection c = PgMaintenanceConnection(parts, timeoutSeconds);
    return c.column("select datname from pg_database where datallowconn and not datistemplate order by datname");
}

}  // namespace qz::db

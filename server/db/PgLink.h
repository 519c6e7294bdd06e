// Connections to a PostgreSQL server made from the link's parts (LinkConfig.h): opening, the
// connection test of the link dialog and the list of its databases.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/db/LinkConfig.h"

struct pg_conn;

namespace qz::db {

class PgConnection {
public:
    // Connects, waiting at most timeoutSeconds; raises DbError with the server's message.
    PgConnection(const ConnectionParts& parts, int timeoutSeconds);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* handle() const { return conn_; }
    // The first column of every row of a statement without parameters.
    std::vector<std::string> column(const std::string& sql);
    // Runs a statement without parameters that returns no rows; raises DbError.
    void run(const std::string& sql);
    // `name` as a quoted identifier.
    std::string identifier(const std::string& name);

private:
    pg_conn* conn_ = nullptr;
};

// Empty when a connection opens, else why it did not.
std::string TestPgConnection(const ConnectionParts& parts, int timeoutSeconds);
// The databases a login may connect to, by name; raises DbError.
std::vector<std::string> ListPgDatabases(const ConnectionParts& parts, int timeoutSeconds);

// A connection to the server's maintenance database "postgres", where databases are made,
// renamed and dropped (the login needs the right to create databases).
PgConnection PgMaintenanceConnection(const ConnectionParts& parts, int timeoutSeconds);

}  // namespace qz::db

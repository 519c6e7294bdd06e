// The columns of every table of a PostgreSQL database, read by one connection and shared by this
// process's other connections to it while any of them holds them: a login reads no catalog that
// another connection read already.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/db/Database.h"

namespace qz::db {

using TableMap = std::unordered_map<std::string, std::unique_ptr<TableInfo>>;  // by lower-case name

class PgSharedTables {
public:
    // The tables of the database `key`, read by `read` unless a connection holds them already;
    // those who ask while one reads wait for that read.
    static std::shared_ptr<const TableMap> of(const std::string& key, const std::function<TableMap()>& read);
    // The database's schema changed: the next of() reads it again (holders keep what they hold).
    static void changed(const std::string& key);
};

}  // namespace qz::db

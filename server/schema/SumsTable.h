#pragma once

// A table of sums that triggers keep beside the ledger, on either engine: made when a set is
// opened, and made again from the ledger when its form or its triggers differ from this build's.

#include <map>
#include <string>
#include <vector>

namespace qz::db {
class Database;
}

namespace qz::schema {

// A PostgreSQL function, and the trigger that runs it where `trigger` is not empty.
struct PgSumsFunction {
    std::string function, body;
    std::string trigger;  // the CREATE [CONSTRAINT] TRIGGER text
    std::string returns = "trigger";
};

struct SumsTableForm {
    std::string name;                                    // as SQLite names it
    std::string sqliteCreate;                            // its CREATE TABLE
    std::string sqliteIndexes;                           // statements after it, each ending ";\n"
    std::string pgIndexes;                               // the same on PostgreSQL
    std::string fill;                                    // fills the table from the ledger
    std::string sqliteTriggerPrefix;                     // every SQLite trigger's name starts so
    std::map<std::string, std::string> sqliteTriggers;   // name -> CREATE TRIGGER
    std::string pgPending;                               // the unlogged table of pending deltas
    std::vector<PgSumsFunction> pgFunctions;
};

class SumsTable {
public:
    explicit SumsTable(SumsTableForm form);

    // Makes the table, its triggers and its sums where they are missing or of another form.
    void ensure(db::Database& db) const;

private:
    void ensureOnSqlite(db::Database& db) const;

    SumsTableForm form_;
    std::string pgEnsure_;  // one DO block, the same for every set
};

// `s` with every `from` replaced by `to`.
std::string replaceAll(std::string s, const std::string& from, const std::string& to);

}  // namespace qz::schema

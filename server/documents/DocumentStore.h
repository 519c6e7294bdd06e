// What the document methods need of the server object they run in: its account-set database,
// statements that pass through the command log, the apply of a change log as a client's apply runs
// it (same statements, same guards), and who is logged in. The methods open the transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Protocol.h"
#include "server/db/Database.h"

namespace qz::server::documents {

class DocumentStore {
public:
    virtual ~DocumentStore() = default;

    virtual db::Database& database() = 0;
    virtual std::int64_t run(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    // A write whose count is not needed (Database::executeDeferred): its failure may be raised
    // by the next statement or the commit.
    virtual void runDeferred(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    virtual db::ResultSet select(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    // A select of one table's rows, held until the transaction ends (Database::queryHeld).
    virtual db::ResultSet selectHeld(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    // Applies one change log with error limit 0 (the caller's transaction); false when a row
    // failed, its error in result.errors.
    virtual bool apply(const wire::ChangeLog& log, std::uint32_t index, wire::ApplyResult& result) = 0;
    // The table a provider's change log writes; empty for a provider this object does not have.
    virtual std::string updateTableOf(const std::string& provider) const = 0;
    virtual std::string userCode() const = 0;
};

}  // namespace qz::server::documents

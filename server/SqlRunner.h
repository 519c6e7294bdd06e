// The statements a server routine runs inside its caller's transaction, through the caller's
// logged runner: selects answer their rows, other statements take their parameters.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Value.h"
#include "server/db/Database.h"

namespace qz::server {

struct SqlRunner {
    std::function<db::ResultSet(const std::string&)> select;
    std::function<void(const std::string&, const std::vector<Value>&)> execute;
    // One writer at a time per name until the transaction ends (Database::lockKey); may be empty.
    std::function<void(const std::string&)> lockKey;
};

}  // namespace qz::server

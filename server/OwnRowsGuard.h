// What each user keeps of his own (a table whose grant names an owner column) a user other than
// SYS writes only in his own rows: the other users' rows of every such table the write names are
// read before it and must read the same after it. A difference refuses the write; the caller's
// transaction then rolls back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/ClientSqlGuard.h"
#include "server/db/Database.h"

namespace qz::server {

class OwnRowsGuard {
public:
    using Query = std::function<db::ResultSet(const std::string& sql, const std::vector<Value>& params)>;

    OwnRowsGuard() = default;
    // Reads the rows of other users of every owned table among `written`.
    OwnRowsGuard(Query query, std::string userCode, const std::vector<std::string>& written);

    // Whether a write of these tables is one the guard watches.
    static bool watches(const std::vector<std::string>& written);

    bool empty() const { return watched_.empty(); }
    // After the write: throws db::DbError naming the table when another user's rows changed.
    void verify() const;

private:
    struct Watched {
        const WriteGrant* grant;
        std::vector<std::string> rows;  // each row as text, sorted
    };
    std::vector<std::string> othersRows(const WriteGrant& g) const;

    Query query_;
    std::string userCode_;
    std::vector<Watched> watched_;
};

}  // namespace qz::server

// Rows that documents, the ledger or other records still name are not taken away by a write of a
// user other than SYS: the keys of each master table the write may remove are read before it, and
// the keys gone after it are looked for in the tables that name them (common/DeleteReferences,
// the table the client checks before a delete). A key still named refuses the write with the
// client's message; the caller's transaction then rolls back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/DeleteReferences.h"
#include "common/Value.h"
#include "server/db/Database.h"

namespace qz::server {

class ReferenceGuard {
public:
    using Query = std::function<db::ResultSet(const std::string& sql, const std::vector<Value>& params)>;
    // Whether the write may take rows of `table`, or their `key`, away.
    using RemovesKeys = std::function<bool(std::string_view table, std::string_view key)>;

    ReferenceGuard() = default;
    // Reads the keys of every master table the write may remove; `exists` tells the tables the
    // account set has (an older set lacks some that name rows).
    ReferenceGuard(Query query, std::function<bool(std::string_view table)> exists, const RemovesKeys& removes);

    bool empty() const { return watched_.empty(); }
    // After the write: throws db::DbError with the kind's message when a key gone is still named.
    void verify() const;

private:
    struct Watched {
        const DeleteKindTable* kind;
        std::vector<Value> keys;
    };
    bool named(const Watched& w, const std::vector<Value>& gone) const;

    Query query_;
    std::function<bool(std::string_view)> exists_;
    std::vector<Watched> watched_;
};

}  // namespace qz::server

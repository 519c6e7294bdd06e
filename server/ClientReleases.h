// Client releases in the account list (table VersionInfor, one row per product code): the stored
// version and release of a product, and their replacement. The release bytes are stored as
// uploaded (program, signature, marker); the client checks the signature before it installs.
#pragma once

#include <string>

#include "common/Value.h"

namespace qz::db {
class Database;
}

namespace qz::server {

// The stored version text of the product; "" when none.
std::string StoredClientVersion(db::Database& accounts, const std::string& product);
// The stored release of the product; an empty blob when none.
Blob StoredClientRelease(db::Database& accounts, const std::string& product);
// Replaces the product's row in one transaction: a failure keeps the previous release.
void StoreClientRelease(db::Database& accounts, const std::string& product, const std::string& fileName,
                        const std::string& version, const Blob& release);

}  // namespace qz::server

/*
 * Reads and replaces a product's client release row in VersionInfor. The reads take the first
 * matching row, and the replacement deletes before it inserts inside one transaction, so the
 * product is left with one row.
 */
#include "server/ClientReleases.h"

#include "server/db/Database.h"

namespace qz::server {

std::string StoredClientVersion(db::Database& accounts, const std::string& product) {
    const db::ResultSet rs = accounts.query("select sVersion from VersionInfor where sName = ?", {Value(product)});
    return rs.rows.empty() ? std::string() : rs.rows[0][0].asText();
}

Blob StoredClientRelease(db::Database& accounts, const std::string& product) {
    const db::ResultSet rs = accounts.query("select pict from VersionInfor where sName = ?", {Value(product)});
    // A row whose pict is null or not a blob answers the same empty blob as no row at all, so a
    // caller cannot tell the two apart.
    if (rs.rows.empty() || rs.rows[0][0].type() != Value::Type::Blob) return {};
    return rs.rows[0][0].blob();
}

void StoreClientRelease(db::Database& accounts, const std::string& product, const std::string& fileName,
                        const std::string& version, const Blob& release) {
    db::Transaction tx(accounts);
    accounts.execute("delete from VersionInfor where sName = ?", {Value(product)});
    accounts.execute("insert into VersionInfor (sName, sFileName, sVersion, pict) values (?, ?, ?, ?)",
                     {Value(product), Value(fileName), Value(version), Value(release)});
    tx.commit();
}

}  // namespace qz::server

#include "server/schema/PasswordStore.h"

#include "server/db/Database.h"
#include "server/db/JetLexer.h"

namespace qz::schema {

namespace sql {
extern const std::string_view accountSetPasswords;
}  // namespace sql

std::string_view accountSetPasswords() { return sql::accountSetPasswords; }

namespace {

bool hasPasswordTable(db::Database& db) {
    for (const auto& name : db.tableNames())
        if (db::identEquals(name, kPasswordTable)) return true;
    return false;
}

// Hashes move as they are; anything else in the old column (a plain text) is dropped.
constexpr std::string_view kMoveHashes =
    "INSERT OR IGNORE INTO AppUserPassword (uCode, uHash) "
    "SELECT uCode, uPassword FROM AppUser WHERE uCode IS NOT NULL AND uPassword LIKE 'pbkdf2-sha256$%';\n"
    "UPDATE AppUser SET uPassword = NULL WHERE uPassword IS NOT NULL;\n";

}  // namespace

void ensurePasswordTable(db::Database& db) {
    if (db.table(kPasswordTable)) return;
    db::Transaction tx(db);
    // Another connection may have moved them while this one waited for the write lock.
    if (hasPasswordTable(db)) return;
    db.executeNative(std::string(sql::accountSetPasswords) + "\n" + std::string(kMoveHashes));
    tx.commit();
}

std::optional<std::string> passwordHash(db::Database& db, const std::string& userCode) {
    auto rs = db.query("select uHash from AppUserPassword where uCode = ?", {Value(userCode)});
    if (rs.rows.size() != 1 || rs.rows[0][0].isNull()) return std::nullopt;
    return rs.rows[0][0].asText();
}

void setPasswordHash(db::Database& db, const std::string& userCode, const std::string& hash) {
    std::optional<db::Transaction> tx;
    if (!db.inTransaction()) tx.emplace(db);
    if (db.execute("update AppUserPassword set uHash = ? where uCode = ?", {Value(hash), Value(userCode)}) == 0)
        db.execute("insert into AppUserPassword (uCode, uHash) values (?, ?)", {Value(userCode), Value(hash)});
    if (tx) tx->commit();
}

}  // namespace qz::schema

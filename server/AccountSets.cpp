/*
 * Reads and upgrades the account list's engine columns, names the PostgreSQL database of a set,
 * and creates, renames and drops such databases, each step through its own maintenance connection.
 * A new database is filled under a "_making" name and marked with a comment before it takes its
 * final name, so a database left by a killed attempt can be told from a foreign one. The caller is
 * expected to list the set's row and then call clearPgBeingMade; until then a retry drops and
 * rebuilds the database. restrictAccountSetFolder tightens a SQLite set's folder and collects
 * failures instead of throwing.
 */
#include "server/AccountSets.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <system_error>

#include "server/SqlServerLink.h"
#include "server/db/Database.h"
#include "server/db/PgLink.h"
#include "server/schema/PgTemplate.h"

namespace qz::server {

namespace fs = std::filesystem;

namespace {

// pgAccountSetDatabase refuses longer names, and the "_making" and "_deleting" names cut their
// base so that base and suffix still fit.
constexpr std::size_t kMaxPgName = 63;  // longer names PostgreSQL cuts silently

// Casting to unsigned char keeps bytes above 127 from reaching tolower as negative values, which
// it does not accept.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names are compared exactly, case included, in C++, so the name is never put into the query text.
bool pgDatabaseExists(db::PgConnection& c, const std::string& database) {
    const auto names = c.column("select datname from pg_database");
    return std::find(names.begin(), names.end(), database) != names.end();
}

}  // namespace

// A list without Act_QZSys is left alone; only the missing columns are added, both in one native
// call, so a second run does nothing.
void upgradeAccountList(db::Database& list) {
    const db::TableInfo* t = list.table("Act_QZSys");
    if (!t) return;
    std::string alter;
    if (!t->column("DbType")) alter += "ALTER TABLE Act_QZSys ADD COLUMN DbType INTEGER DEFAULT 0;";
    if (!t->column("DbName")) alter += "ALTER TABLE Act_QZSys ADD COLUMN DbName VARCHAR(63) COLLATE JET;";
    if (!alter.empty()) list.executeNative(alter);
}

// When either column is missing, the fallback query answers 0 and '' so an older list reads as
// SQLite; a null DbType also counts as SQLite and a null DbName as empty. Only the first matching
// row is read.
std::optional<ListedAccountSet> listedAccountSet(db::Database& list, const std::string& accountNo) {
    const db::TableInfo* t = list.table("Act_QZSys");
    const bool engines = t && t->column("DbType") && t->column("DbName");
    const db::ResultSet rs = list.query(engines ? "select DbType, DbName from Act_QZSys where AccountNo = ?"
                                                : "select 0, '' from Act_QZSys where AccountNo = ?",
                                        {Value(accountNo)});
    if (rs.rows.empty()) return std::nullopt;
    ListedAccountSet out;
    out.engine = rs.rows[0][0].isNull() ? kSqliteAccountSet : rs.rows[0][0].asInteger();
    out.database = rs.rows[0][1].isNull() ? std::string() : rs.rows[0][1].asText();
    return out;
}

// A link database "Qz" and account "A01" give "qz_a01"; an empty link name uses
// kDefaultLinkDatabase. The limit counts bytes, so non-ASCII numbers reach it sooner.
std::string pgAccountSetDatabase(std::string_view linkDatabase, std::string_view accountNo) {
    const std::string name = lower(linkDatabase.empty() ? std::string_view(db::kDefaultLinkDatabase) : linkDatabase) + "_" +
                             lower(accountNo);
    if (name.size() > kMaxPgName) throw db::DbError("帐套代码过长，数据库服务器上的数据库名称不能超过63个字符");
    return name;
}

// Server "db1" and catalog "qz_a01" give "/postgresql:/db1/qz_a01/QzData.mdb"; an empty server
// becomes ".".
fs::path pgAccountSetPath(const db::ConnectionParts& parts) {
    return fs::path("/postgresql:") / (parts.server.empty() ? "." : parts.server) / parts.catalog / "QzData.mdb";
}

// A set is made as "<database>_making" and renamed to its name when filled, marked as being made
// until its row is listed (clearPgBeingMade): what a server killed half-way leaves is known for
// its own, and dropped by the next attempt to make the set.
namespace {

constexpr const char* kBeingMade = "qz: being made";
// With 100 ms between attempts, renaming is retried for about five seconds before the last error
// is rethrown.
constexpr int kRenameAttempts = 50;

// The base keeps at most 56 characters so that base plus "_making" stays within 63.
std::string makingName(const std::string& database) { return database.substr(0, kMaxPgName - 7) + "_making"; }

// No database of that name gives no rows, hence false; a missing comment reads as ''.
bool markedBeingMade(db::PgConnection& c, const std::string& database) {
    const auto comment = c.column("select coalesce(shobj_description(oid, 'pg_database'), '') from pg_database where datname = '" +
                                  database + "'");
    return !comment.empty() && comment[0] == kBeingMade;
}

}  // namespace

void createPgAccountSetDatabase(const db::ConnectionParts& link, const std::string& database) {
    const std::string making = makingName(database);
    {
        // The scope closes this connection before the new database is filled.
        db::PgConnection c = db::PgMaintenanceConnection(link, kLinkTimeoutSeconds);
        // What an earlier attempt left: the set being filled, or filled and not yet listed (the
        // caller holds the list, where this number has no row).
        c.run("DROP DATABASE IF EXISTS " + c.identifier(making) + " WITH (FORCE)");
        // Only a database carrying the mark is dropped; any other is refused, so an unrelated
        // database is never replaced.
        if (pgDatabaseExists(c, database)) {
            if (!markedBeingMade(c, database)) throw db::DbError("数据库服务器上已有数据库 " + database + "，没有新建帐套");
            c.run("DROP DATABASE " + c.identifier(database) + " WITH (FORCE)");
        }
        // C ordering and UTF-8 whatever the server's default: the set's texts sort by its own collation.
        try {
            c.run("CREATE DATABASE " + c.identifier(making) + " ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
        } catch (const db::DbError& e) {
            throw db::DbError("不能在数据库服务器上创建数据库 " + database + "（连接配置中的用户需要创建数据库的权限）：" + e.what());
        }
    }
    // From here on any failure, whatever its type, drops the making database and rethrows.
    try {
        {
            // The inner scope closes the filling connection before the rename, which PostgreSQL
            // refuses while the database has sessions.
            db::ConnectionParts parts = link;
            parts.catalog = making;
            db::Database set(parts, kLinkTimeoutSeconds);
            schema::createPgAccountSet(set);
        }
        db::PgConnection c = db::PgMaintenanceConnection(link, kLinkTimeoutSeconds);
        // The mark goes on before the rename, so a database under the final name that is not yet
        // listed always carries it.
        c.run("COMMENT ON DATABASE " + c.identifier(making) + " IS '" + kBeingMade + "'");
        // The filling connection's server process may still be ending a moment after it closed.
        for (int attempt = 1;; ++attempt) {
            try {
                c.run("ALTER DATABASE " + c.identifier(making) + " RENAME TO " + c.identifier(database));
                break;
            } catch (const db::DbError&) {
                if (attempt == kRenameAttempts) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    } catch (...) {
        try {
            // Only the making name is dropped; a database that already took its final name stays.
            dropPgDatabase(link, making);
        } catch (const std::exception&) {
            // The first failure is the one reported.
        }
        throw;
    }
}

// After this, markedBeingMade is false and createPgAccountSetDatabase refuses the name.
void clearPgBeingMade(const db::ConnectionParts& link, const std::string& database) {
    db::PgConnection c = db::PgMaintenanceConnection(link, kLinkTimeoutSeconds);
    c.run("COMMENT ON DATABASE " + c.identifier(database) + " IS NULL");
}

std::string renamePgDatabaseAside(const db::ConnectionParts& link, const std::string& database) {
    // The base is cut to 54 characters so that "_deleting" fits within 63.
    std::string aside = database.substr(0, kMaxPgName - 9) + "_deleting";
    renamePgDatabase(link, database, aside);
    return aside;
}

void renamePgDatabase(const db::ConnectionParts& link, const std::string& from, const std::string& to) {
    db::PgConnection c = db::PgMaintenanceConnection(link, kLinkTimeoutSeconds);
    // A database already under the target name is dropped first, without FORCE, so this fails
    // while it has sessions.
    if (pgDatabaseExists(c, to)) c.run("DROP DATABASE " + c.identifier(to));
    c.run("ALTER DATABASE " + c.identifier(from) + " RENAME TO " + c.identifier(to));
}

void dropPgDatabase(const db::ConnectionParts& link, const std::string& database) {
    db::PgConnection c = db::PgMaintenanceConnection(link, kLinkTimeoutSeconds);
    // A missing database is no error; without FORCE, open sessions make it fail.
    c.run("DROP DATABASE IF EXISTS " + c.identifier(database));
}

std::vector<std::string> restrictAccountSetFolder(const fs::path& folder) {
    std::vector<std::string> failed;
    std::error_code own;
    // The error_code overloads never throw; each failure is recorded and the walk goes on.
    fs::permissions(folder, kAccountSetFolderPerms, fs::perm_options::replace, own);
    if (own) failed.push_back(folder.string() + ": " + own.message());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code kind;
        // Entries whose type cannot be read are skipped silently, as are directories and other
        // non-files.
        if (!entry.is_regular_file(kind)) continue;
        std::error_code set;
        fs::permissions(entry.path(), kAccountSetFilePerms, fs::perm_options::replace, set);
        if (set) failed.push_back(entry.path().string() + ": " + set.message());
    }
    // An error opening or walking the folder ends the loop and is reported last.
    if (ec) failed.push_back(folder.string() + ": " + ec.message());
    return failed;
}

}  // namespace qz::server

// Creates a database file exclusively, then runs its DDL (and seed rows) in one transaction.
#include "server/schema/Template.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "common/PasswordHash.h"
#include "server/db/Database.h"
#include "server/schema/DocumentNumbering.h"
#include "server/schema/PasswordStore.h"

namespace qz::schema {

namespace sql {
extern const std::string_view accountSetSchema;
extern const std::string_view accountSetSeed;
extern const std::string_view accountListSchema;
}  // namespace sql

std::string_view accountSetSchema() {
    return sql::accountSetSchema;
}
std::string_view accountSetSeed() {
    return sql::accountSetSeed;
}
std::string_view accountListSchema() {
    return sql::accountListSchema;
}

namespace {

// The seed rows with the administrator's password hash in place of the placeholder.
std::string seedWithPasswordHash() {
    std::string hash = hashPassword("");
    for (std::size_t q = hash.find('\''); q != std::string::npos; q = hash.find('\'', q + 2)) hash.insert(q, 1, '\'');
    std::string seed(sql::accountSetSeed);
    std::size_t replaced = 0;
    for (std::size_t at = seed.find(kSysPasswordPlaceholder); at != std::string::npos;
         at = seed.find(kSysPasswordPlaceholder, at + hash.size())) {
        seed.replace(at, kSysPasswordPlaceholder.size(), hash);
        ++replaced;
    }
    if (replaced == 0) throw db::DbError("帐套模板缺少管理员口令的位置");
    return seed;
}

void removeDatabaseFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
}

// Claims the path with an exclusive create, so that two callers never build the same file; the
// file is its owner's only (it holds the password hashes).
void claimNewFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST) throw db::DbError("数据库文件已存在：" + path);
        throw db::DbError("不能创建数据库文件 " + path + "：" + std::strerror(err));
    }
    ::close(fd);
}

void createDatabase(const std::string& path, const std::function<void(db::Database&)>& fill) {
    claimNewFile(path);
    try {
        db::Database db(path);  // an empty file opens as an empty database
        db::Transaction t(db);
        fill(db);
        t.commit();
    } catch (...) {
        removeDatabaseFiles(path);
        throw;
    }
}

}  // namespace

void createAccountSet(const std::string& path) {
    const std::string seed = seedWithPasswordHash();
    createDatabase(path, [&](db::Database& db) {
        db.executeNative(sql::accountSetSchema);
        db.executeNative(accountSetPasswords());
        db.executeNative(seed);
        std::string indexes;
        for (const std::string& index : documentIndexes(db)) indexes += index + ";\n";
        db.executeNative(indexes);
    });
}

void createAccountList(const std::string& path) {
    createDatabase(path, [](db::Database& db) { db.executeNative(sql::accountListSchema); });
}

}  // namespace qz::schema

// The page cache and memory map of an account set's connections come from QzServer.ini [Limits]:
// a setting that is misread or never reaches the connection leaves large reports reading every
// page from the file again.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "common/IniFile.h"
#include "server/ServerContext.h"
#include "server/db/Database.h"
#include "server/schema/Template.h"

namespace qz::server::testing {
namespace {

std::int64_t pragmaValue(db::Database& db, const char* pragma) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), (std::string("PRAGMA ") + pragma).c_str(), -1, &st, nullptr);
    std::int64_t v = -1;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

TEST(ConnectionMemoryTest, LimitsSizeTheCacheAndTheMapOfEachConnection) {
    const auto dir = std::filesystem::temp_directory_path() / ("qzmem." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "QzData.mdb").string();
    schema::createAccountSet(file);
    struct Case {
        const char* ini;
        std::int64_t cacheKb, mapBytes;
    } cases[] = {
        {"", 64 * 1024, 1024ll << 20},                                         // defaults for a set of about 1 GB
        {"[Limits]\nPageCacheMB=8\nMemoryMapMB=16\n", 8 * 1024, 16ll << 20},  // both as set
        {"[Limits]\nMemoryMapMB=0\n", 64 * 1024, 0},                          // the map switched off
        {"[Limits]\nPageCacheMB=0\nMemoryMapMB=-5\n", 64 * 1024, 1024ll << 20},  // nonsense keeps the defaults
        {"[Limits]\nPageCacheMB=0.5\n", 512, 1024ll << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        std::ofstream(dir / "QzServer.ini") << c.ini;
        RequestLimits limits;
        readRequestLimits(IniFile(dir / "QzServer.ini"), limits);
        db::Database db(file);
        sizeConnectionMemory(db, limits);
        EXPECT_EQ(pragmaValue(db, "cache_size"), -c.cacheKb);
        EXPECT_EQ(pragmaValue(db, "mmap_size"), c.mapBytes);
        // writes run on the file's writing connection, which takes the same sizes
        db.begin();
        EXPECT_EQ(pragmaValue(db, "cache_size"), -c.cacheKb);
        EXPECT_EQ(pragmaValue(db, "mmap_size"), c.mapBytes);
        db.rollback();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qz::server::testing

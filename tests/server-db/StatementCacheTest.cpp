// The prepared statements of a connection: bounded, most recently used kept, none kept across a
// schema change while it was out, none kept once the connection closes.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "server/db/Database.h"
#include "server/db/StatementCache.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

TEST(StatementCache, KeepsTheMostRecentlyUsedWithinItsCapacity) {
    qz::testing::TempDir dir("qzstmts");
    Database db(dir.file("t.db"), true);
    auto cache = std::make_shared<StatementCache>(db.handle(), 4);
    auto use = [&](int i) {
        auto lease = StatementCache::take(cache, "SELECT " + std::to_string(i), nullptr);
        return lease.get();
    };
    // statements alive on the connection: those kept, and those out
    auto alive = [&] {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s; s = sqlite3_next_stmt(db.handle(), s)) ++n;
        return n;
    };
    for (int i = 0; i < 10; ++i) use(i);
    EXPECT_EQ(cache->size(), 4u);
    EXPECT_EQ(alive(), 4);  // the others were finalized
    sqlite3_stmt* nine = use(9);
    EXPECT_EQ(use(9), nine);  // kept and served again
    EXPECT_EQ(alive(), 4);

    {
        auto out = StatementCache::take(cache, "SELECT 9", nullptr);
        cache->forgetTable("t");  // a schema change while it runs
    }
    EXPECT_EQ(cache->size(), 0u);

    auto open = StatementCache::take(cache, "SELECT 1", nullptr);
    cache->close();
    open = StatementCache::Lease();  // given back after the close: finalized, not kept
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_THROW(StatementCache::take(cache, "SELEC nothing", nullptr), DbError);
}

}  // namespace
}  // namespace qz::db

// The connections of the server to one PostgreSQL set share one description of its tables, read
// once: a login reads no catalog another connection holds. A change of the tables reaches every
// connection opened after it, once committed.
#include <gtest/gtest.h>

#include "server/db/Database.h"
#include "support/PostgresAccountSet.h"

namespace {

using qz::db::Database;

TEST(PgSharedTables, ConnectionsToOneSetShareOneDescriptionOfItsTables) {
    QZ_REQUIRE_POSTGRES();
    const auto parts = qz::testing::newPgAccountSet("sharedtables");
    Database first(parts, 10), second(parts, 10);
    const qz::db::TableInfo* a = first.table("CGSHZB");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(second.table("CGSHZB"), a) << "read once, by the first connection";

    first.executeNative("ALTER TABLE cgshzb ADD COLUMN extra integer");
    Database third(parts, 10);
    ASSERT_NE(third.table("CGSHZB"), nullptr);
    EXPECT_NE(third.table("CGSHZB")->column("extra"), nullptr) << "a connection opened after the change sees it";
}

TEST(PgSharedTables, AChangeNotCommittedYetReachesTheConnectionsOpenedAfterItsCommit) {
    QZ_REQUIRE_POSTGRES();
    const auto parts = qz::testing::newPgAccountSet("sharedtablescommit");
    Database changer(parts, 10);
    changer.executeNative("CREATE TABLE later (id integer)");
    {
        qz::db::Transaction tx(changer);
        changer.executeNative("ALTER TABLE later ADD COLUMN extra integer");
        Database meanwhile(parts, 10);
        ASSERT_NE(meanwhile.table("later"), nullptr);
        EXPECT_EQ(meanwhile.table("later")->column("extra"), nullptr) << "not committed yet";
        tx.commit();
        Database after(parts, 10);
        ASSERT_NE(after.table("later"), nullptr);
        EXPECT_NE(after.table("later")->column("extra"), nullptr);
    }
}

}  // namespace

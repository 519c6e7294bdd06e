// The account-set database on PostgreSQL behind Database: what the server relies on besides the
// SQL corpus — typed columns without rows, statements that fail alone inside a transaction, the
// time limit, and a cursor that survives other statements on its connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/db/PgDatabase.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"

namespace {

using qz::Value;
using qz::db::Database;

// A client dataset opened on an empty result gets its fields from describe(): the same kinds and
// sizes on both engines, or the client's grid and editors would differ by the database behind.
TEST(PgDatabase, ResultColumnsHaveTheSameKindsAsOnSqlite) {
    QZ_REQUIRE_POSTGRES();
    qz::testing::TempDir dir("qzpgdb");
    const std::string file = (dir.path() / "QzData.mdb").string();
    qz::schema::createAccountSet(file);
    Database lite(file);
    Database pg(qz::testing::newPgAccountSet("describe"), 10);
    const char* statements[] = {
        "select * from HP where 1=2",
        "select H.BH, H.PM, H.ZT, Z.RQ from HP H, CGSHZB Z where 1=2",
        "select sum(D.SL) as s, max(Z.RQ) as m, count(*) as n, iif(H.ZT, 'a', 'b') as t from HP H, CGSH D, CGSHZB Z "
        "where 1=2 group by H.ZT",
        "select ID, DJBH, RQ + 30 as due, JE / 3 as third from CGSHZB",
    };
    for (const char* sql : statements) {
        const auto a = lite.describe(sql), b = pg.describe(sql);
        ASSERT_EQ(a.size(), b.size()) << sql;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].name, b[i].name) << sql;
            EXPECT_EQ(a[i].kind, b[i].kind) << sql << " column " << a[i].name;
            EXPECT_EQ(a[i].size, b[i].size) << sql << " column " << a[i].name;
        }
    }
}

// The columns of a text asked again come from memory, but a table this connection changes is
// described anew: a dataset opened after a column was added shows it, one opened after a table
// was dropped fails instead of showing columns that are gone.
TEST(PgDatabase, DescribingAgainFollowsTheTablesThisConnectionChanges) {
    QZ_REQUIRE_POSTGRES();
    Database pg(qz::testing::newPgAccountSet("describeagain"), 10);
    pg.execute("create table Extra (ID integer, MC varchar(20))");
    const char* sql = "select * from Extra";
    ASSERT_EQ(pg.describe(sql).size(), 2u);
    EXPECT_EQ(pg.describe(sql).size(), 2u);
    pg.execute("drop table Extra");
    pg.execute("create table Extra (ID integer, MC varchar(20), BZ varchar(40))");
    const auto columns = pg.describe(sql);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[2].name, "BZ");
    pg.execute("drop table Extra");
    EXPECT_THROW(pg.describe(sql), qz::db::DbError);
}

// Applying a change log with errors allowed: a row that fails leaves the transaction usable and
// the rows before and after it are saved, as on SQLite (PostgreSQL alone would abort the whole
// transaction at the first error). A statement past the time limit stops with our message and
// the connection serves the next one.
TEST(PgDatabase, AFailedStatementFailsAloneAndTheTimeLimitStopsALongOne) {
    QZ_REQUIRE_POSTGRES();
    Database pg(qz::testing::newPgAccountSet("failalone"), 10);
    pg.execute("delete from KH");
    pg.begin();
    EXPECT_EQ(pg.execute("insert into KH(ID,BH,MC) values (?,?,?)", {Value(1), Value("K1"), Value("甲")}), 1);
    EXPECT_THROW(pg.execute("insert into KH(ID,BH,MC) values (?,?,?)", {Value(1), Value("K1"), Value("乙")}),
                 qz::db::DbError);
    EXPECT_EQ(pg.execute("insert into KH(ID,BH,MC) values (?,?,?)", {Value(2), Value("K2"), Value("丙")}), 1);
    pg.commit();
    EXPECT_EQ(pg.query("select count(*) as n from KH").rows[0][0].asInteger(), 2);

    // Ten goods: the join below has 10^12 rows (over none it could end within the limit).
    for (int i = 1; i <= 10; ++i) pg.execute("insert into HP(ID,BH) values (?,'H')", {Value(i)});
    pg.setTimeLimit(std::chrono::milliseconds(100));
    std::string message;
    try {
        pg.query("select count(*) as n from HP a, HP b, HP c, HP d, HP e, HP f, HP g, HP h, HP i, HP j, HP k, HP l");
    } catch (const qz::db::DbError& e) {
        message = e.what();
    }
    pg.setTimeLimit(std::chrono::milliseconds(0));
    EXPECT_EQ(message, qz::db::kStatementTimedOut);
    EXPECT_EQ(pg.query("select count(*) as n from KH").rows[0][0].asInteger(), 2);
}

// Writes sent without waiting for their answer (a document's posting and settlement): the next
// read of the transaction sees them, and one that failed fails the transaction where it is next
// waited for — at a read or at the commit — with nothing of it kept; a commit never reports
// success over a failed write, and the connection serves the next transaction.
TEST(PgDatabase, WritesSentWithoutWaitingAreSeenAndTheirFailureFailsTheTransaction) {
    QZ_REQUIRE_POSTGRES();
    using qz::db::Database;
    Database pg(qz::testing::newPgAccountSet("deferred"), 10);
    pg.execute("delete from KH");
    auto count = [&] { return pg.query("select count(*) as n from KH").rows[0][0].asInteger(); };
    const std::string insert = "insert into KH(ID,BH,MC) values (?,?,?)";
    {
        qz::db::Transaction tx(pg, Database::Failures::AllOrNothing);
        pg.executeDeferred(insert, {Value(1), Value("K1"), Value("甲")});
        pg.executeDeferred("update KH set MC=? where ID=?", {Value("乙"), Value(1)});
        const auto rs = pg.query("select MC from KH where ID=?", {Value(1)});
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_EQ(rs.rows[0][0].asText(), "乙");
        pg.executeDeferred(insert, {Value(2), Value("K2"), Value("丙")});
        tx.commit();
    }
    EXPECT_EQ(count(), 2);

    struct Case {
        const char* what;
        bool failsAtRead;  // else at the commit
    };
    for (const Case& c : {Case{"at the next read", true}, Case{"at the commit", false}}) {
        bool raised = false;
        try {
            qz::db::Transaction tx(pg, Database::Failures::AllOrNothing);
            pg.executeDeferred(insert, {Value(3), Value("K3"), Value("丁")});
            pg.executeDeferred(insert, {Value(1), Value("K1"), Value("again")});  // the key is taken
            pg.executeDeferred(insert, {Value(4), Value("K4"), Value("戊")});
            if (c.failsAtRead) pg.query("select count(*) as n from KH");
            tx.commit();
        } catch (const qz::db::DbError&) {
            raised = true;
        }
        EXPECT_TRUE(raised) << c.what;
        EXPECT_EQ(count(), 2) << c.what;
    }
    {
        qz::db::Transaction tx(pg, Database::Failures::AllOrNothing);
        pg.executeDeferred(insert, {Value(5), Value("K5"), Value("己")});
        tx.commit();
    }
    EXPECT_EQ(count(), 3);
}

// A packet of a large read is sent, then the clerk saves: the open cursor's remaining rows are
// kept (read ahead) and come after the others, none lost or repeated.
TEST(PgDatabase, ACursorKeepsItsRowsWhenTheConnectionRunsAnotherStatement) {
    QZ_REQUIRE_POSTGRES();
    Database pg(qz::testing::newPgAccountSet("cursor"), 10);
    pg.execute("delete from Inv_ItemList");
    pg.begin();
    for (int i = 1; i <= 3000; ++i)
        pg.execute("insert into Inv_ItemList(ID,RQ,HPID,SL) values (?,?,1,?)", {Value(i), Value("2024-01-05"), Value(i)});
    pg.commit();
    auto cursor = pg.openCursor("select ID, RQ from Inv_ItemList order by ID");
    ASSERT_EQ(cursor->columns().size(), 2u);
    EXPECT_EQ(cursor->columns()[1].kind, qz::FieldKind::Date);
    qz::db::Row row;
    std::int64_t expected = 1;
    for (int i = 0; i < 10 && cursor->next(row); ++i) EXPECT_EQ(row[0].asInteger(), expected++);
    EXPECT_EQ(pg.execute("update Inv_ItemList set SL = 0 where ID = 1"), 1);
    while (cursor->next(row)) EXPECT_EQ(row[0].asInteger(), expected++);
    EXPECT_EQ(expected, 3001);
    // A key drawn by an insert without one follows the largest key given, as on SQLite.
    pg.execute("insert into Inv_ItemList(RQ,HPID,SL) values (#2024-01-06#,1,1)");
    EXPECT_EQ(pg.lastInsertId(), 3001);
}

// A huge read left open while the connection runs something else is read ahead only up to the
// limit: the server keeps its memory, and the reader gets the rows read so far, then an error
// that says why (never silently fewer rows).
TEST(PgDatabase, AnOpenReadIsReadAheadOnlyUpToItsLimit) {
    QZ_REQUIRE_POSTGRES();
    qz::db::PgDatabase pg(qz::testing::newPgAccountSet("readahead"), 10);
    pg.setReadAheadLimit(64 * 1024);
    auto cursor = pg.openCursor("select ID, BH, MC from KH a", {});
    pg.executeNative("create table big as select g as id, repeat('x', 100) as t from generate_series(1, 20000) g");
    auto big = pg.openCursor("select ID, T from big order by ID", {});
    qz::db::Row row;
    ASSERT_TRUE(big->next(row));
    EXPECT_EQ(pg.query("select count(*) as n from KH", {}).rows[0][0].asInteger(), 1);  // the connection serves on
    std::int64_t read = 1;
    std::string message;
    try {
        while (big->next(row)) ++read;
    } catch (const qz::db::DbError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, qz::db::kReadAheadStopped);
    EXPECT_GT(read, 1);
    EXPECT_LT(read, 20000);
    EXPECT_TRUE(cursor->next(row));  // a small read was read ahead whole
    EXPECT_FALSE(cursor->next(row));
}

}  // namespace

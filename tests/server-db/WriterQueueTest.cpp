// Writers of one account-set file in the server's process take turns in a queue, and the log
// (WAL) stays bounded: what the clerks would see otherwise is a save failing with "database is
// locked", a counter read twice, or a log file that grows until every connection closes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/db/Database.h"
#include "server/schema/Template.h"
#include "support/TempDir.h"

namespace {

using qz::Value;
using qz::db::Database;

std::uintmax_t walBytes(const std::string& file) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(file + "-wal", ec);
    return ec ? 0 : n;
}

// Customers 1001 onwards, for statements that take long over them.
void addCustomers(Database& db, int count) {
    db.executeNative("WITH RECURSIVE s(i) AS (SELECT 1001 UNION ALL SELECT i+1 FROM s WHERE i<" + std::to_string(1000 + count) +
                     ") INSERT INTO KH(ID,BH,MC) SELECT i, 'K'||i, 'k' FROM s");
}

class WriterQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_.file("QzData.mdb");
        qz::schema::createAccountSet(file_);
        Database db(file_);
        db.execute("insert into MaxBillNo(TableName,MaxNo) values ('T',0)");
    }
    qz::testing::TempDir dir_{"qzwriters"};
    std::string file_;
};

// Many connections reading and advancing one counter in their transactions, each in its turn:
// none is refused and none reads a value another one read.
TEST_F(WriterQueueTest, WritersTakeTurnsWithoutRefusalOrLostUpdate) {
    constexpr int kWriters = 16, kEach = 50;
    std::vector<std::thread> threads;
    std::vector<std::string> failures(kWriters);
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            try {
                Database db(file_);
                for (int i = 0; i < kEach; ++i) {
                    qz::db::Transaction tx(db);
                    const auto n = db.query("select MaxNo from MaxBillNo where TableName='T'").rows.at(0)[0].asInteger();
                    db.execute("update MaxBillNo set MaxNo=? where TableName='T'", {Value(n + 1)});
                    tx.commit();
                }
            } catch (const std::exception& e) {
                failures[std::size_t(w)] = e.what();
            }
        });
    for (auto& t : threads) t.join();
    for (const auto& f : failures) EXPECT_EQ(f, "");
    Database db(file_);
    EXPECT_EQ(db.query("select MaxNo from MaxBillNo where TableName='T'").rows.at(0)[0].asInteger(), kWriters * kEach);
}

// A statement stopped at its time limit ends its transaction inside SQLite; the turn goes back
// with the rollback, so the next writer is not kept waiting until it gives up.
TEST_F(WriterQueueTest, ATransactionEndedByTheTimeLimitGivesItsTurnBack) {
    Database slow(file_), next(file_);
    addCustomers(slow, 1000);
    slow.setTimeLimit(std::chrono::milliseconds(50));
    {
        qz::db::Transaction tx(slow);
        slow.execute("update MaxBillNo set MaxNo=1 where TableName='T'");
        EXPECT_THROW(slow.execute("update KH set BZ='y' where ID in (select a.ID from KH a, KH b, KH c)"), qz::db::DbError);
    }
    slow.setTimeLimit(std::chrono::milliseconds(0));
    qz::db::Transaction tx(next);
    next.execute("update MaxBillNo set MaxNo=2 where TableName='T'");
    tx.commit();
    EXPECT_EQ(next.query("select MaxNo from MaxBillNo where TableName='T'").rows.at(0)[0].asInteger(), 2);
}

// A reader holding an old snapshot keeps the log from being copied back; once it lets go, the
// next commit with no writer waiting empties the log, though connections stay open.
TEST_F(WriterQueueTest, TheLogShrinksOnceAHeldReaderLetsGo) {
    Database writer(file_), reader(file_);
    writer.executeNative("PRAGMA synchronous=OFF");
    const std::string row(2000, 'x');
    int made = 0;
    auto commits = [&](int n) {
        for (int i = made; i < made + n; ++i) {
            qz::db::Transaction tx(writer);
            writer.execute("update KH set BZ=? where ID=1", {Value(row + std::to_string(i))});
            writer.execute("insert into MaxBillNo(TableName,MaxNo) values (?,?)", {Value(std::to_string(i) + row.substr(0, 200)), Value(i)});
            tx.commit();
        }
        made += n;
    };
    reader.beginRead();
    reader.query("select count(*) from KH");
    commits(1500);
    const auto held = walBytes(file_);
    EXPECT_GT(held, std::uintmax_t(8) << 20) << "the reader did not hold the log back; the test measures nothing";
    reader.commit();
    commits(1100);
    EXPECT_LT(walBytes(file_), std::uintmax_t(8) << 20) << "the log kept its " << held << " bytes";
}

// A session dropped in the middle of a save: its writes are undone, and the next writer of the
// file starts its own transaction instead of failing or committing the other's half.
TEST_F(WriterQueueTest, AConnectionClosedInItsTransactionLeavesNothingForTheNextWriter) {
    auto gone = std::make_unique<Database>(file_);
    Database next(file_);
    gone->begin();
    gone->execute("update MaxBillNo set MaxNo=7 where TableName='T'");
    gone.reset();
    qz::db::Transaction tx(next);
    next.execute("insert into MaxBillNo(TableName,MaxNo) values ('U',1)");
    tx.commit();
    Database check(file_);
    EXPECT_EQ(check.query("select MaxNo from MaxBillNo where TableName='T'").rows.at(0)[0].asInteger(), 0);
    EXPECT_EQ(check.query("select count(*) from MaxBillNo where TableName='U'").rows.at(0)[0].asInteger(), 1);
}

// The key a connection's insert drew is its own, whichever connection of the file wrote last.
TEST_F(WriterQueueTest, EachConnectionKeepsTheKeyItsInsertDrew) {
    Database a(file_), b(file_);
    auto keyOf = [&](const char* name) {
        return a.query("select ID from TableColumns where TableName=?", {Value(name)}).rows.at(0)[0].asInteger();
    };
    a.execute("insert into TableColumns(TableName) values ('A1')");
    b.execute("insert into TableColumns(TableName) values ('B1')");
    EXPECT_EQ(a.lastInsertId(), keyOf("A1"));
    EXPECT_EQ(b.lastInsertId(), keyOf("B1"));
    {
        qz::db::Transaction tx(a);
        a.execute("insert into TableColumns(TableName) values ('A2')");
        tx.commit();
    }
    b.execute("insert into TableColumns(TableName) values ('B2')");
    EXPECT_EQ(a.lastInsertId(), keyOf("A2"));
}

// One session's statement time limit stops only its own statements: the next writer, with no
// limit, runs a long statement to its end.
TEST_F(WriterQueueTest, ATimeLimitStaysWithItsConnection) {
    Database limited(file_), unlimited(file_);
    addCustomers(limited, 200);
    limited.setTimeLimit(std::chrono::milliseconds(20));
    {
        qz::db::Transaction tx(limited);
        limited.execute("update MaxBillNo set MaxNo=1 where TableName='T'");
        tx.commit();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    qz::db::Transaction tx(unlimited);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(unlimited.execute("update KH set BZ='y' where ID in (select a.ID from KH a, KH b, KH c where a.ID + b.ID + c.ID = 3003)"));
    tx.commit();
    if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(20))
        GTEST_SKIP() << "the statement ended within the other connection's limit; the test shows nothing here";
}

}  // namespace

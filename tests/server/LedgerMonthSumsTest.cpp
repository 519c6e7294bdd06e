// The ledger's sums per goods, warehouse and month that the stock reports read must equal the
// ledger after every kind of change: rows posted and unposted, a row's cost or date changed, its
// goods or warehouse moved, columns outside the sums changed; a set whose ledger is filled before
// it gets the sums; a set with an earlier form of the triggers; on PostgreSQL writers of the same
// goods, warehouse and month committing side by side. Wrong sums show as an opening, receipt or
// closing in 库存总帐 that no ledger row holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "server/db/Database.h"
#include "server/schema/GoodsDaySums.h"
#include "server/schema/LedgerMonthSums.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

enum class Engine { Sqlite, Postgres };

const char* const kLedger =
    "select HPID, CKID, RQ, Flag, SL, CBDJ from Inv_ItemList where RQ is not null and HPID is not null and CKID is not null";
const char* const kKept = "select HPID, CKID, YM, N, SL, JE, SLB, JEB, SLC, JEC from LedgerMonthSums order by HPID, CKID, YM";

using Key = std::tuple<std::int64_t, std::int64_t, std::string>;
struct Sums {
    std::int64_t n = 0;
    double f[6] = {};
};

// The sums as the ledger holds them now: per goods, warehouse and first day of the month, the
// rows, SL*Flag, SL*CBDJ*Flag and the quantity and value at cost of Flag 1 and of Flag -1.
std::map<Key, Sums> fromLedger(db::Database& db) {
    std::map<Key, Sums> out;
    for (const db::Row& r : db.query(kLedger).rows) {
        Sums& s = out[{r[0].asInteger(), r[1].asInteger(), r[2].asText().substr(0, 7) + "-01"}];
        const double flag = r[3].isNull() ? 0 : r[3].asFloat(), sl = r[4].isNull() ? 0 : r[4].asFloat();
        const double value = r[4].isNull() || r[5].isNull() ? 0 : sl * r[5].asFloat();
        ++s.n;
        s.f[0] += sl * flag;
        s.f[1] += value * flag;
        if (flag == 1) s.f[2] += sl, s.f[3] += value;
        if (flag == -1) s.f[4] += sl, s.f[5] += value;
    }
    return out;
}

class LedgerMonthSumsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgres) {
            QZ_REQUIRE_POSTGRES();
            db_ = std::make_unique<db::Database>(qz::testing::newPgAccountSetForTest("qz_monthsums_"), 10);
            return;
        }
        dir_ = std::filesystem::temp_directory_path() / ("qz_monthsums_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::string file = (dir_ / "QzData.mdb").string();
        std::filesystem::remove(file);
        schema::createAccountSet(file);
        db_ = std::make_unique<db::Database>(file);
    }
    void TearDown() override {
        db_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    void run(const std::vector<std::string>& statements) {
        for (const std::string& s : statements) db_->execute(s);
    }
    static std::string row(int id, const char* rq, int flag, int goods, int warehouse, double sl, double cbdj) {
        return "insert into Inv_ItemList(ID,RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID) values (" + std::to_string(id) + "," +
               (rq ? std::string("#") + rq + "#" : std::string("null")) + ",'CS'," + std::to_string(flag) + ",'D" + std::to_string(id) +
               "'," + std::to_string(goods) + ",1," + std::to_string(sl) + "," + std::to_string(cbdj) + "," + std::to_string(cbdj) + "," +
               std::to_string(warehouse) + ")";
    }

    // The kept sums equal the ledger's (money to a millionth: the order of summing differs).
    void expectExact(const std::string& after) {
        SCOPED_TRACE(after);
        const std::map<Key, Sums> want = fromLedger(*db_);
        const db::ResultSet got = db_->query(kKept);
        ASSERT_EQ(got.rows.size(), want.size());
        auto w = want.begin();
        for (std::size_t r = 0; r < got.rows.size(); ++r, ++w) {
            const db::Row& g = got.rows[r];
            EXPECT_EQ(Key(g[0].asInteger(), g[1].asInteger(), g[2].asText()), w->first) << "row " << r;
            EXPECT_EQ(g[3].asInteger(), w->second.n) << "row " << r;
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[4 + i].asFloat(), w->second.f[i], 1e-6) << "row " << r << " figure " << i;
        }
    }

    std::unique_ptr<db::Database> db_;
    std::filesystem::path dir_;
};

TEST_P(LedgerMonthSumsTest, SumsFollowEveryChangeOfTheLedger) {
    // Rows written before the set has the sums: the sums are made from them.
    run({row(1, "2024-03-05", 1, 5, 1, 10, 2.5), row(2, "2024-03-31 10:30:00", 1, 5, 1, 4, 3), row(3, "2024-03-06", -1, 5, 1, 3, 2.75),
         row(4, "2024-04-01", 1, 5, 2, 1, 7), row(5, nullptr, 1, 6, 1, 9, 1)});
    schema::ensureLedgerMonthSums(*db_);
    expectExact("rows before the sums");
    schema::ensureLedgerMonthSums(*db_);
    expectExact("made a second time");

    run({row(6, "2024-03-20", -1, 5, 1, 2, 2.5), row(7, "2024-02-10", 1, 6, 2, 5, 4)});
    expectExact("rows posted, one back-dated into an earlier month");
    run({"update Inv_ItemList set CBDJ=2.9 where ID=3"});
    expectExact("an issue's cost set");
    run({"update Inv_ItemList set RefSL=4 where ID=1", "update Inv_ItemList set DJBH='X1' where ID=2"});
    expectExact("columns outside the sums changed");
    run({"update Inv_ItemList set RQ=#2024-05-02# where ID=2"});
    expectExact("a row moved to a later month");
    run({"update Inv_ItemList set HPID=6, CKID=2 where ID=1"});
    expectExact("a row moved to other goods and warehouse");
    run({"update Inv_ItemList set Flag=-1 where ID=4", "update Inv_ItemList set SL=null where ID=7"});
    expectExact("a row's direction and quantity changed");
    run({"update Inv_ItemList set RQ=#2024-03-01# where ID=5"});
    expectExact("a row without date dated");
    run({"delete from Inv_ItemList where DJBH='D6'"});
    expectExact("a document unposted");
    run({"delete from Inv_ItemList where HPID=5 and CKID=1"});
    expectExact("every row of a goods and warehouse deleted");
    EXPECT_EQ(db_->query("select count(*) from LedgerMonthSums where HPID=5 and CKID=1").rows[0][0].asInteger(), 0)
        << "a sum outlived its rows";
    run({"delete from Inv_ItemList"});
    expectExact("the ledger cleared");
    EXPECT_EQ(db_->query("select count(*) from LedgerMonthSums").rows[0][0].asInteger(), 0);
}

// A set whose triggers are of an earlier form (here: one missing, so a new row went unsummed)
// gets the triggers and the sums made again when it is opened.
TEST_P(LedgerMonthSumsTest, AnEarlierFormIsMadeAgainWithExactSums) {
    schema::ensureLedgerMonthSums(*db_);
    if (GetParam() == Engine::Postgres)
        db_->executeNative("DROP TRIGGER qz_monthsums_inserted ON inv_itemlist");
    else
        db_->executeNative("DROP TRIGGER qz_monthsums_INSERT");
    run({row(1, "2024-03-05", 1, 5, 1, 10, 2.5)});
    EXPECT_EQ(db_->query("select count(*) from LedgerMonthSums").rows[0][0].asInteger(), 0);
    schema::ensureLedgerMonthSums(*db_);
    expectExact("made again");
    run({row(2, "2024-03-06", 1, 5, 1, 1, 2)});
    expectExact("a row added after");
}

// On PostgreSQL one transaction posting many rows in many statements folds its deltas once, at
// its commit, with the day sums' fold (once) before it: the sums equal the ledger after.
TEST_P(LedgerMonthSumsTest, ManyRowsOfOneTransactionAreFoldedOnce) {
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "SQLite changes the sums at once, in each row's trigger";
    schema::ensureGoodsDaySums(*db_);
    schema::ensureLedgerMonthSums(*db_);
    db_->executeNative("SET track_functions = 'pl'");
    auto calls = [&](const char* function) {
        const auto rows = db_->query(std::string("select calls from pg_stat_xact_user_functions where funcname = '") + function + "'").rows;
        return rows.empty() ? std::int64_t(0) : rows[0][0].asInteger();
    };
    db::Transaction tx(*db_);
    for (int i = 1; i <= 60; ++i) db_->execute(row(i, i % 2 ? "2024-03-05" : "2024-04-05", i % 3 ? 1 : -1, 5 + i % 4, 1 + i % 2, i, 1.5));
    run({"update Inv_ItemList set CBDJ=CBDJ+1 where ID<=10", "delete from Inv_ItemList where ID>50",
         "insert into CGSHZB(ID,DJBH,RQ,uFlag) values (1,'CG1',#2024-03-05#,1)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (101,1,1,5,2,10,1,0)"});
    db_->executeNative("SET CONSTRAINTS ALL IMMEDIATE");
    EXPECT_EQ(calls("qz_monthsums_fold"), 1) << "the fold ran once per row or statement";
    expectExact("folded before the commit");
    db_->executeNative("SET CONSTRAINTS ALL DEFERRED");
    run({row(61, "2024-03-09", 1, 5, 1, 1, 1)});
    tx.commit();
    expectExact("a row after an early fold, committed");
}

// On PostgreSQL several writers post and unpost rows of the same goods, warehouses and months at
// once, each in its own transactions: every transaction commits (or is retried by its writer
// after a lost race, as the server does) and the sums equal the ledger afterwards.
TEST_P(LedgerMonthSumsTest, WritersOfTheSameMonthSideBySideKeepExactSums) {
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the writers of a SQLite file take turns";
    schema::ensureGoodsDaySums(*db_);
    schema::ensureLedgerMonthSums(*db_);
    constexpr int kWriters = 6, kRounds = 15;
    std::atomic<int> failures{0}, retries{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            db::Database db(qz::testing::pgParts(db_->path()), 10);
            db.setTimeLimit(std::chrono::seconds(30));
            for (int r = 0; r < kRounds; ++r) {
                for (int attempt = 0;; ++attempt) {
                    try {
                        db::Transaction tx(db);
                        const int base = 1 + (w * kRounds + r) * 10;
                        // Goods in opposite orders from writer to writer; one row back-dated.
                        for (int k = 0; k < 4; ++k) {
                            const int goods = w % 2 ? 5 + k : 8 - k;
                            db.execute(row(base + k, k == 3 ? "2024-02-28" : "2024-03-15", k % 2 ? -1 : 1, goods, 1 + k % 2, 1 + k, 2.25));
                        }
                        db.execute("update Inv_ItemList set CBDJ=3 where ID=" + std::to_string(base + 1));
                        if (r % 3 == 2) db.execute("delete from Inv_ItemList where ID=" + std::to_string(base));
                        tx.commit();
                        break;
                    } catch (const std::exception&) {
                        if (attempt >= 5) {
                            ++failures;
                            break;
                        }
                        ++retries;
                    }
                }
            }
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0) << retries.load() << " retries";
    EXPECT_EQ(db_->query("select count(*) from Inv_ItemList").rows[0][0].asInteger(), kWriters * kRounds * 4 - kWriters * (kRounds / 3));
    expectExact("writers side by side");
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerMonthSumsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return info.param == Engine::Sqlite ? std::string("SQLite") : std::string("PostgreSQL");
                         });

}  // namespace
}  // namespace qz::server::testing

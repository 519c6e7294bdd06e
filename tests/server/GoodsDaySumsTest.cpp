// The sums per goods and day the analyses by goods read must equal the documents' lines after
// every kind of change: an audit and its undoing, a new date, lines edited, added and deleted, a
// header deleted before its lines; a set that holds documents before it gets the sums; a set with
// an earlier form of the triggers gets them made again. Wrong sums show as a goods' amount in the
// purchase chart or the yearly analysis that no document holds.
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/schema/GoodsDaySums.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

enum class Engine { Sqlite, Postgres };

// The sums as the documents hold them now, in the table's columns and order.
const char* const kFromDocuments =
    "select Kind, RQ, HPID, uFlag, N, SL, JE, JEX, JEA from ("
    " select 'CGSH' as Kind, H.RQ, L.HPID, H.uFlag, count(*) as N, sum(L.SL) as SL, sum(L.SL*L.DJ) as JE,"
    "  sum(L.SL*L.DJ*L.NZK*(1+L.NSL/100)) as JEX, sum(iif(isnull(L.NSL), Null, L.SL*L.DJ*L.NZK)) as JEA"
    "  from CGSHZB H, CGSH L where L.ZBID=H.ID and L.HPID is not null and H.RQ is not null group by H.RQ, L.HPID, H.uFlag"
    " union all select 'XSKD', H.RQ, L.HPID, H.uFlag, count(*), sum(L.SL), sum(L.SL*L.DJ), sum(L.SL*L.DJ*L.NZK*(1+L.NSL/100)),"
    "  sum(iif(isnull(L.NSL), Null, L.SL*L.DJ*L.NZK))"
    "  from XSKDZB H, XSKD L where L.ZBID=H.ID and L.HPID is not null and H.RQ is not null group by H.RQ, L.HPID, H.uFlag"
    " union all select 'LL', H.RQ, L.HPID, H.uFlag, count(*), sum(L.SL), sum(L.SL*L.DJ), sum(L.SL*L.DJ), sum(L.SL*L.DJ)"
    "  from LLZB H, LL L where L.ZBID=H.ID and L.HPID is not null and H.RQ is not null group by H.RQ, L.HPID, H.uFlag"
    ") a order by Kind, RQ, HPID, uFlag";
const char* const kKept = "select Kind, RQ, HPID, uFlag, N, SL, JE, JEX, JEA from GoodsDaySums order by Kind, RQ, HPID, uFlag";

class GoodsDaySumsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgres) {
            QZ_REQUIRE_POSTGRES();
            db_ = std::make_unique<db::Database>(qz::testing::newPgAccountSetForTest("qz_daysums_"), 10);
            return;
        }
        dir_ = std::filesystem::temp_directory_path() / ("qz_daysums_" + std::to_string(::getpid()));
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

    // The kept sums equal the documents' (money to a millionth: the order of summing differs).
    void expectExact(const std::string& after) {
        SCOPED_TRACE(after);
        const db::ResultSet want = db_->query(kFromDocuments), got = db_->query(kKept);
        ASSERT_EQ(got.rows.size(), want.rows.size());
        for (std::size_t r = 0; r < want.rows.size(); ++r) {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(got.rows[r][i].asText(), want.rows[r][i].asText()) << "row " << r << " column " << i;
            for (int i = 5; i < 9; ++i)
                EXPECT_NEAR(got.rows[r][i].asFloat(), want.rows[r][i].asFloat(), 1e-6) << "row " << r << " column " << i;
        }
    }

    std::unique_ptr<db::Database> db_;
    std::filesystem::path dir_;
};

TEST_P(GoodsDaySumsTest, SumsFollowEveryChangeOfTheDocuments) {
    // Documents written before the set has the sums: the sums are made from them.
    run({"insert into CGSHZB(ID,DJBH,RQ,uFlag) values (1,'CG1',#2024-03-05#,1)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (101,1,1,5,2,10.5,0.9,13)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (102,1,2,5,1,4.25,1,0)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (103,1,3,6,3,7,1,17)",
         "insert into XSKDZB(ID,DJBH,RQ,uFlag) values (1,'XS1',#2024-03-05#,0)",
         "insert into XSKD(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (101,1,1,5,4,20,1,0)"});
    schema::ensureGoodsDaySums(*db_);
    expectExact("documents before the sums");
    schema::ensureGoodsDaySums(*db_);
    expectExact("made a second time");

    run({"update XSKDZB set uFlag=1 where ID=1"});
    expectExact("a sale audited");
    run({"update CGSHZB set uFlag=0 where ID=1"});
    expectExact("a receipt unaudited");
    run({"update CGSHZB set uFlag=1 where ID=1", "update CGSHZB set uFlag=0 where ID=1", "update CGSHZB set uFlag=1 where ID=1"});
    expectExact("audited, unaudited and audited again");
    run({"update CGSHZB set RQ=#2024-03-31# where ID=1"});
    expectExact("a receipt's date changed");
    run({"update CGSH set SL=5, HPID=7 where ZBID=1 and HH=2"});
    expectExact("a line's goods and quantity changed");
    run({"update CGSH set BathNo='B1' where ZBID=1 and HH=1"});
    expectExact("a column outside the sums changed");
    run({"delete from CGSH where ZBID=1 and HH=3", "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (104,1,4,6,0.5,3,1,null)"});
    expectExact("a line deleted and one without tax rate added");
    run({"update CGSH set NSL=13 where RECID=104"});
    expectExact("the line's tax rate set");
    run({"insert into CGSHZB(ID,DJBH,RQ,uFlag) values (2,'CG2',#2024-03-31#,1)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (201,2,1,5,1,1,1,0)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (202,2,2,null,1,1,1,0)"});
    expectExact("a second receipt of the same day, one line without goods");
    run({"delete from CGSHZB where ID=2"});
    expectExact("a header deleted before its lines");
    run({"delete from CGSH where ZBID=2"});
    expectExact("the orphaned lines deleted");
    run({"insert into LLZB(ID,DJBH,RQ,uFlag) values (1,'LL1',null,1)", "insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values (101,1,1,5,2,3)"});
    expectExact("a requisition without a date");
    run({"update LLZB set RQ=#2024-04-01# where ID=1", "update LL set DJ=3.5 where ZBID=1"});
    expectExact("the requisition dated and its price changed");
    run({"update CGSHZB set uFlag=0", "update XSKDZB set uFlag=0", "update LLZB set uFlag=0"});
    expectExact("everything unaudited");
    EXPECT_EQ(db_->query("select count(*) from GoodsDaySums where uFlag=1").rows[0][0].asInteger(), 0)
        << "an audited sum outlived its documents";
}

// A set whose triggers are of an earlier form (here: one missing, so a new line went unsummed)
// gets the triggers and the sums made again when it is opened.
TEST_P(GoodsDaySumsTest, AnEarlierFormIsMadeAgainWithExactSums) {
    schema::ensureGoodsDaySums(*db_);
    run({"insert into CGSHZB(ID,DJBH,RQ,uFlag) values (1,'CG1',#2024-03-05#,1)"});
    if (GetParam() == Engine::Postgres)
        db_->executeNative("DROP TRIGGER qz_daysums_cgsh ON cgsh");
    else
        db_->executeNative("DROP TRIGGER qz_daysums_CGSH_INSERT");
    run({"insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (101,1,1,5,2,10,1,0)"});
    EXPECT_EQ(db_->query("select count(*) from GoodsDaySums").rows[0][0].asInteger(), 0);
    schema::ensureGoodsDaySums(*db_);
    expectExact("made again");
    run({"insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (102,1,2,5,1,10,1,0)"});
    expectExact("a line added after");
}

// On PostgreSQL a save and an audit of documents of one day and the same two goods, side by side,
// each taking the goods in its own order (the save its lines', the audit by goods): neither waits
// for the other before its commit, both commit, and the sums hold both. Where the triggers changed
// the sums rows at once, each held its rows to its commit: the audit waited for the save (here, on
// one thread, until its time limit), and with the save's next line the two deadlocked.
TEST_P(GoodsDaySumsTest, ASaveAndAnAuditOfTheSameGoodsSideBySideBothCommit) {
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the writers of a SQLite file take turns";
    schema::ensureGoodsDaySums(*db_);
    run({"insert into CGSHZB(ID,DJBH,RQ,uFlag) values (1,'CG1',#2024-03-05#,0)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (101,1,1,5,2,10,1,0)",
         "insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (102,1,2,6,3,10,1,0)",
         "insert into CGSHZB(ID,DJBH,RQ,uFlag) values (2,'CG2',#2024-03-05#,0)"});
    db::Database saver(qz::testing::pgParts(db_->path()), 10), auditor(qz::testing::pgParts(db_->path()), 10);
    for (db::Database* d : {&saver, &auditor}) d->setTimeLimit(std::chrono::seconds(10));
    db::Transaction save(saver), audit(auditor);
    saver.execute("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (201,2,1,6,1,10,1,0)");
    ASSERT_NO_THROW(auditor.execute("update CGSHZB set uFlag=1 where ID=1"));
    ASSERT_NO_THROW(saver.execute("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (202,2,2,5,1,10,1,0)"));
    ASSERT_NO_THROW(save.commit());
    ASSERT_NO_THROW(audit.commit());
    expectExact("a save and an audit side by side");
}

// On PostgreSQL the sums of a transaction's lines are folded once per transaction, however many
// lines it writes: folded once per line, a restore or import of many lines committed in time
// growing as the square of its lines. Lines written after a fold that SET CONSTRAINTS ran early
// are folded again at the commit; the sums equal the documents' at the end.
TEST_P(GoodsDaySumsTest, ManyLinesOfOneTransactionAreFoldedOnce) {
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "SQLite changes the sums at once, in each line's trigger";
    schema::ensureGoodsDaySums(*db_);
    db_->executeNative("SET track_functions = 'pl'");
    auto folds = [&] {
        return db_->query("select calls from pg_stat_xact_user_functions where funcname = 'qz_daysums_fold'").rows;
    };
    db::Transaction tx(*db_);
    run({"insert into CGSHZB(ID,DJBH,RQ,uFlag) values (1,'CG1',#2024-03-05#,0)"});
    for (int i = 1; i <= 40; ++i)
        db_->execute("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (?,1,?,?,?,2,1,0)",
                     {Value(std::int64_t(100 + i)), Value(std::int64_t(i)), Value(std::int64_t(5 + i % 3)), Value(double(i))});
    run({"update CGSH set SL=SL+1 where HH<=10", "update CGSHZB set uFlag=1 where ID=1"});
    db_->executeNative("SET CONSTRAINTS qz_internal.qz_daysums_fold IMMEDIATE");
    db_->executeNative("SET CONSTRAINTS qz_internal.qz_daysums_fold DEFERRED");
    ASSERT_EQ(folds().size(), 1u);
    EXPECT_EQ(folds()[0][0].asInteger(), 1) << "the fold ran once per line";
    expectExact("folded before the commit");
    for (int i = 41; i <= 60; ++i)
        db_->execute("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (?,1,?,9,1,3,1,0)",
                     {Value(std::int64_t(100 + i)), Value(std::int64_t(i))});
    db_->executeNative("SET CONSTRAINTS qz_internal.qz_daysums_fold IMMEDIATE");
    EXPECT_EQ(folds()[0][0].asInteger(), 2) << "lines written after an early fold were folded again, or not at all";
    run({"delete from CGSH where HH > 50"});
    tx.commit();
    expectExact("committed");
}

INSTANTIATE_TEST_SUITE_P(Engines, GoodsDaySumsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return info.param == Engine::Sqlite ? std::string("SQLite") : std::string("PostgreSQL");
                         });

}  // namespace
}  // namespace qz::server::testing

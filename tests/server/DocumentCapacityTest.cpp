// What the document methods keep with many clerks at once and after years of documents, on SQLite
// and on PostgreSQL (where writers run side by side and meet only on the rows they lock): numbers
// past the month's 9,999th and 99,999th document, distinct numbers under many savers, one posting
// for several clerks auditing one document, and never more settled than a receipt leaves open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <functional>
#include <mutex>
#include <cctype>
#include <set>
#include <thread>

#include "DocumentFixture.h"
#include "server/documents/DocumentMessages.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

class DocumentCapacityTest : public EngineDocumentFixture {
protected:
    DocumentCapacityTest() : EngineDocumentFixture("qz_cap_") {}
    void SetUp() override {
        EngineDocumentFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        onlyCashAccount();
    }

    // Runs `work` on `n` connections at once (each its own clerk); answers how many succeeded.
    int atOnce(int n, const std::function<bool(wire::RemoteConnection&, int)>& work) {
        std::vector<std::unique_ptr<wire::RemoteConnection>> conns;
        for (int i = 0; i < n; ++i) conns.push_back(loginAs(databaseType_));
        std::atomic<int> ok{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                if (work(*conns[std::size_t(i)], i)) ++ok;
            });
        for (auto& t : threads) t.join();
        return ok;
    }

    // A receipt of 2026-12-05 whose lines name `goods` in that order (quantity 10 + line, price 2).
    static wire::DocumentReply saveReceiptOf(wire::RemoteConnection& c, const std::vector<int>& goods) {
        std::vector<Fields> lines;
        for (std::size_t i = 0; i < goods.size(); ++i)
            lines.push_back({{"HH", Value(std::int64_t(i + 1))}, {"RQ", Value("2026-12-05")}, {"CKID", Value(1)},
                             {"HPID", Value(goods[i])}, {"SL", Value(double(11 + i))}, {"DJ", Value(2.0)}, {"RECID", Value("client")}});
        return save(c, "CGSHZB",
                    insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)},
                                           {"CKID", Value(1)}, {"CGLX", Value(2)}, {"JE", Value(0.0)}}}),
                    insertLog("pCgsh", lines));
    }

    // The receipts' sums per goods, day and audit flag the server keeps equal their lines'.
    void expectDaySumsOfTheLines(const std::string& after) {
        SCOPED_TRACE(after);
        const auto want = rows("select H.RQ, L.HPID, H.uFlag, count(*), sum(L.SL), sum(L.SL*L.DJ) from CGSHZB H, CGSH L"
                               " where L.ZBID=H.ID group by H.RQ, L.HPID, H.uFlag order by H.RQ, L.HPID, H.uFlag");
        const auto got = rows("select RQ, HPID, uFlag, N, SL, JE from GoodsDaySums where Kind='CGSH' order by RQ, HPID, uFlag");
        ASSERT_EQ(got.rows.size(), want.rows.size());
        for (std::size_t r = 0; r < want.rows.size(); ++r) {
            EXPECT_EQ(got.rows[r][0].asDateSerial(), want.rows[r][0].asDateSerial()) << "row " << r;
            for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(got.rows[r][i].asInteger(), want.rows[r][i].asInteger()) << "row " << r << " column " << i;
            for (std::size_t i = 4; i < 6; ++i) EXPECT_DOUBLE_EQ(got.rows[r][i].asFloat(), want.rows[r][i].asFloat()) << "row " << r << " column " << i;
        }
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// The sums per goods and day follow the receipts through the server's numbering, save, audit,
// unaudit and delete: the month's second receipt (which takes its number in the statement that
// moves it from its provisional ID on PostgreSQL) is counted once, not three times.
TEST_P(DocumentCapacityTest, TheDaySumsFollowTheReceiptsThroughEveryMethod) {
    const auto first = saveReceiptOf(*conn_, {1, 2, 1});
    const auto second = saveReceiptOf(*conn_, {2, 1});
    ASSERT_TRUE(first.ok && second.ok) << first.message << second.message;
    EXPECT_EQ(second.number, "CS2026120002");
    expectDaySumsOfTheLines("two receipts of one month saved");
    ASSERT_TRUE(audit(*conn_, "CGSHZB", first.id, 0).ok);
    ASSERT_TRUE(audit(*conn_, "CGSHZB", second.id, 0).ok);
    expectDaySumsOfTheLines("both audited");
    ASSERT_TRUE(unaudit(*conn_, "CGSHZB", first.id, 1).ok);
    expectDaySumsOfTheLines("the first unaudited");
    ASSERT_TRUE(remove(*conn_, "CGSHZB", first.id).ok);
    expectDaySumsOfTheLines("the first deleted");
    EXPECT_EQ(count("select count(*) from GoodsDaySums where uFlag=0"), 0) << "a sum outlived its receipt";
}

// Two clerks saving and auditing receipts of the same two goods at once, one naming them in the
// order the other's audit sums them and one the other way: no call fails (on PostgreSQL the save
// and the audit once took the goods' sums rows in opposite orders and deadlocked), and the sums
// hold every receipt.
TEST_P(DocumentCapacityTest, TwoClerksSavingAndAuditingTwoGoodsReceiptsAllPass) {
    constexpr int kCycles = 15;
    std::mutex m;
    std::vector<std::string> failures;
    atOnce(2, [&](wire::RemoteConnection& c, int clerk) {
        for (int i = 0; i < kCycles; ++i) {
            const auto saved = saveReceiptOf(c, clerk == 0 ? std::vector<int>{1, 2, 1} : std::vector<int>{2, 1, 2});
            const auto audited = saved.ok ? audit(c, "CGSHZB", saved.id, 0) : saved;
            std::lock_guard lock(m);
            if (!audited.ok) failures.push_back(audited.message);
        }
        return true;
    });
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, the first: " << failures.front();
    EXPECT_EQ(count("select count(*) from CGSHZB where uFlag=1"), 2 * kCycles);
    expectDaySumsOfTheLines("two clerks at once");
}

// Past the 9,999th and the 99,999th receipt of a month the number keeps all its digits (a number
// cut to four would repeat the month's first ones), its ID fits, and its lines and ledger rows
// find it.
TEST_P(DocumentCapacityTest, TheTenThousandthAndHundredThousandthDocumentOfAMonthSave) {
    struct Case {
        std::int64_t counter;
        const char* number;
        std::int64_t id;
    };
    const Case cases[] = {{9999, "CS2026129999", 2026129999},
                          {10000, "CS20261210000", 20261210000},
                          {99999, "CS20261299999", 20261299999},
                          {100000, "CS202612100000", 202612100000}};
    std::set<std::int64_t> ids;
    for (const Case& c : cases) {
        sql("delete from MaxBillNo where TableName='CS202612'");
        sql("insert into MaxBillNo(TableName,MaxNo) values ('CS202612'," + std::to_string(c.counter) + ")");
        const auto saved = saveReceipt(*conn_);
        ASSERT_TRUE(saved.ok) << c.number << ": " << saved.message;
        EXPECT_EQ(saved.number, c.number);
        EXPECT_EQ(saved.id, c.id);
        ids.insert(saved.id);
        const std::string id = std::to_string(saved.id);
        EXPECT_EQ(value("select DJBH from CGSHZB where ID=" + id).asText(), c.number);
        EXPECT_EQ(count("select count(*) from CGSH where ZBID=" + id + " and DJBH='" + c.number + "'"), 2) << c.number;
        const auto audited = audit(*conn_, "CGSHZB", saved.id, 0);
        ASSERT_TRUE(audited.ok) << c.number << ": " << audited.message;
        EXPECT_EQ(count(std::string("select count(*) from Inv_ItemList where DJBH='") + c.number + "'"), 2) << c.number;
    }
    EXPECT_EQ(ids.size(), std::size(cases));
}

// Clerks saving at once, each several receipts: every number drawn once, none refused.
TEST_P(DocumentCapacityTest, SaversAtOnceDrawDistinctNumbers) {
    constexpr int kClerks = 12, kEach = 4;
    std::mutex m;
    std::set<std::string> numbers;
    std::vector<std::string> refusals;
    atOnce(kClerks, [&](wire::RemoteConnection& c, int) {
        for (int i = 0; i < kEach; ++i) {
            const auto r = saveReceipt(c);
            std::lock_guard lock(m);
            if (r.ok) numbers.insert(r.number);
            else refusals.push_back(r.message);
        }
        return true;
    });
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    EXPECT_EQ(numbers.size(), std::size_t(kClerks * kEach));
    EXPECT_EQ(*numbers.begin(), "CS2026120001");
    EXPECT_EQ(*numbers.rbegin(), "CS20261200" + std::to_string(kClerks * kEach)) << "no number skipped";
    // Each receipt's lines carry its ID, its number and keys of its ID; none is left under the
    // provisional ID it was written with before its number was drawn.
    std::set<std::string> keys;
    for (const auto& r : rows("select L.RECID, H.ID, L.DJBH, H.DJBH, L.HH from CGSH L inner join CGSHZB H on L.ZBID=H.ID").rows) {
        EXPECT_EQ(r[0].asText(), std::to_string(r[1].asInteger()) + "_" + std::to_string(r[4].asInteger()));
        EXPECT_EQ(r[2].asText(), r[3].asText());
        keys.insert(r[0].asText());
    }
    EXPECT_EQ(keys.size(), std::size_t(2 * kClerks * kEach));
    EXPECT_EQ(count("select count(*) from CGSHZB where ID<0"), 0);
    EXPECT_EQ(count("select count(*) from CGSH where ZBID<0"), 0);
}

// Many clerks saving receipts of one month at once while another reads the month's numbers: every
// number drawn once, none skipped, and the numbers come into sight in their order. A reader never
// sees a number whose predecessor is not there yet: a number drawn early and committed late would
// leave a hole in a list of the month's receipts that closes later.
TEST_P(DocumentCapacityTest, NumbersOfSaversAtOnceAppearInTheirOrder) {
    constexpr int kClerks = 24, kEach = 5;
    auto watcher = loginAs(databaseType_);
    std::atomic<bool> saving{true};
    std::vector<std::string> holes;
    int looks = 0;
    std::thread watch([&] {
        while (saving) {
            const auto seen = open(*watcher, "pTmp", "select DJBH from CGSHZB where RQ=#2026-12-05# order by DJBH");
            ++looks;
            for (std::size_t i = 0; i < seen.rows.size(); ++i) {
                char want[16];
                std::snprintf(want, sizeof want, "CS202612%04zu", i + 1);
                if (seen.rows[i][0].asText() != want) {
                    holes.push_back(seen.rows[i][0].asText() + " seen where " + want + " belongs");
                    break;
                }
            }
        }
    });
    std::mutex m;
    std::vector<std::string> numbers, refusals;
    atOnce(kClerks, [&](wire::RemoteConnection& c, int) {
        for (int i = 0; i < kEach; ++i) {
            const auto r = saveReceipt(c);
            std::lock_guard lock(m);
            if (r.ok) numbers.push_back(r.number);
            else refusals.push_back(r.message);
        }
        return true;
    });
    saving = false;
    watch.join();
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(numbers.size(), std::size_t(kClerks * kEach));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        char want[16];
        std::snprintf(want, sizeof want, "CS202612%04zu", i + 1);
        ASSERT_EQ(numbers[i], want) << "a number drawn twice or skipped";
    }
    EXPECT_TRUE(holes.empty()) << holes.size() << " of " << looks << " looks saw a hole, first: " << holes.front();
    EXPECT_EQ(value("select MaxNo from MaxBillNo where TableName='CS202612'").asInteger(), kClerks * kEach + 1);
}

// A receipt of more lines than one insert statement carries: every line stored once, with its own
// key and values, and the header's amount their sum; one line the table refuses (a line number
// longer than its column) refuses the whole receipt and writes nothing.
TEST_P(DocumentCapacityTest, ALongReceiptStoresEveryLineOnce) {
    constexpr int kLines = 250;
    const auto saved = saveReceipt(*conn_, "2026-12-05", kLines);
    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_EQ(saved.lineKeys.size(), std::size_t(kLines));
    EXPECT_EQ(saved.lineKeys.back(), std::to_string(saved.id) + "_" + std::to_string(kLines));
    const std::string id = std::to_string(saved.id);
    EXPECT_EQ(count("select count(*) from CGSH where ZBID=" + id), kLines);
    EXPECT_EQ(count("select count(distinct RECID) from CGSH where ZBID=" + id), kLines);
    EXPECT_DOUBLE_EQ(value("select SL from CGSH where ZBID=" + id + " and HH=137").asFloat(), 147);
    double total = 0;
    for (int i = 1; i <= kLines; ++i) total += (10 + i) * 2.0;
    EXPECT_DOUBLE_EQ(value("select JE from CGSHZB where ID=" + id).asFloat(), total);

    std::vector<Fields> lines;
    for (int i = 1; i <= 120; ++i)
        lines.push_back({{"HH", Value(i)}, {"HPID", Value(1)}, {"SL", Value(1.0)}, {"DJ", Value(1.0)},
                         {"BZ", Value(std::string(i == 117 ? 51 : 1, 'x'))}});
    const auto header = insertLog("pCgshzb", {{{"RQ", Value("2026-12-05")}, {"GYSID", Value(7)}, {"CKID", Value(1)}}});
    const auto refused = save(*conn_, "CGSHZB", header, insertLog("pCgsh", lines));
    EXPECT_FALSE(refused.ok) << "line 117's remark is longer than the column";
    EXPECT_EQ(count("select count(*) from CGSHZB"), 1);
    EXPECT_EQ(count("select count(*) from CGSH"), kLines);
}

// A line key of the ID a receipt draws, held by a stray line of no document, is passed over; the
// receipt's lines take the next keys and nothing stays under the provisional ID.
TEST_P(DocumentCapacityTest, AKeyHeldByAStrayLineIsPassedOver) {
    sql("insert into CGSH(RECID,ZBID,HH,HPID) values ('2026120001_1',1,1,1)");
    const auto saved = saveReceipt(*conn_);
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(saved.id, 2026120001);
    EXPECT_EQ(saved.lineKeys, (std::vector<std::string>{"2026120001_2", "2026120001_3"}));
    EXPECT_EQ(count("select count(*) from CGSH where ZBID=2026120001 and DJBH='CS2026120001' and RECID in "
                    "('2026120001_2','2026120001_3')"),
              2);
    EXPECT_EQ(count("select count(*) from CGSH where ZBID<0"), 0);
}

// Numbers some other path stored already (the ID taken, or the number under another ID) are passed
// over, whether the month's counter row exists or this save makes it: the receipt takes the next
// free number, its lines follow it, and the counter stands past it.
TEST_P(DocumentCapacityTest, NumbersStoredByAnotherPathArePassedOver) {
    for (const bool counterExists : {false, true}) {
        SCOPED_TRACE(counterExists ? "counter row exists" : "month's first number");
        sql("delete from CGSH");
        sql("delete from CGSHZB");
        sql("delete from MaxBillNo");
        if (counterExists) sql("insert into MaxBillNo(TableName,MaxNo) values ('CS202612',0)");
        sql("insert into CGSHZB(ID,DJBH,RQ,CKID,GYSID,CGLX,JE,YFJE) values (2026120001,'X1',#2026-12-01#,1,7,2,100,0)");
        sql("insert into CGSHZB(ID,DJBH,RQ,CKID,GYSID,CGLX,JE,YFJE) values (5,'CS2026120002',#2026-12-01#,1,7,2,100,0)");
        const auto saved = saveReceipt(*conn_);
        ASSERT_TRUE(saved.ok) << saved.message;
        EXPECT_EQ(saved.number, "CS2026120003");
        EXPECT_EQ(saved.id, 2026120003);
        EXPECT_EQ(saved.lineKeys, (std::vector<std::string>{"2026120003_1", "2026120003_2"}));
        EXPECT_EQ(count("select count(*) from CGSH where ZBID=2026120003 and DJBH='CS2026120003'"), 2);
        EXPECT_EQ(count("select count(*) from CGSHZB where ID<0"), 0);
        EXPECT_EQ(value("select MaxNo from MaxBillNo where TableName='CS202612'").asInteger(), 4);
    }
}

// Payments whose numbers the save draws, at once on one credit receipt: those refused for the
// open amount burn no number, so the ones saved hold the month's first numbers without a gap.
TEST_P(DocumentCapacityTest, PaymentsRefusedAtOnceBurnNoNumber) {
    sql("insert into CGSHZB(ID,DJBH,RQ,CKID,GYSID,CGLX,JE,YFJE) values (101,'D101',#2026-12-01#,1,7,2,100,10)");
    std::mutex m;
    std::set<std::string> numbers;
    const int paid = atOnce(8, [&](wire::RemoteConnection& c, int) {
        const auto r = save(c, "CGFKZB",
                            insertLog("pCgfkzb", {{{"RQ", Value("2026-12-05")}, {"GYSID", Value(7)}, {"FKLX", Value(1)},
                                                   {"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"SYJY", Value(0)},
                                                   {"JE", Value(20.0)}}}),
                            insertLog("pCgfk", {{{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"DDID", Value(101)},
                                                 {"JE", Value(20.0)}}}));
        std::lock_guard lock(m);
        if (r.ok) numbers.insert(r.number);
        return r.ok;
    });
    EXPECT_EQ(paid, 4) << "90 open, 20 a payment";
    EXPECT_EQ(numbers, (std::set<std::string>{"CK2026120001", "CK2026120002", "CK2026120003", "CK2026120004"}));
    EXPECT_EQ(value("select MaxNo from MaxBillNo where TableName='CK202612'").asInteger(), 5);
    EXPECT_DOUBLE_EQ(value("select YFJE from CGSHZB where ID=101").asFloat(), 90);
}

// Clerks auditing one receipt at once: one audit passes, the stock is posted once.
TEST_P(DocumentCapacityTest, OneAuditOfManyAtOncePostsOnce) {
    const auto saved = saveReceipt(*conn_);
    ASSERT_TRUE(saved.ok) << saved.message;
    const int passed =
        atOnce(8, [&](wire::RemoteConnection& c, int) { return audit(c, "CGSHZB", saved.id, 0).ok; });
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + saved.number + "'"), 2);
}

// Payments saved at once on one credit receipt: together never more than it leaves open. Their
// numbers are drawn beforehand (as when numbered at creation), so the saves meet only on the receipt.
TEST_P(DocumentCapacityTest, PaymentsAtOnceNeverSettleBeyondTheOpenAmount) {
    sql("insert into CGSHZB(ID,DJBH,RQ,CKID,GYSID,CGLX,JE,YFJE) values (101,'D101',#2026-12-01#,1,7,2,100,10)");
    const int paid = atOnce(8, [&](wire::RemoteConnection& c, int) {
        const std::string number = c.call("GetMaxBillNo", {Value("CK"), Value("2026-12-05"), Value("CK")}).result.asText();
        return save(c, "CGFKZB",
                    insertLog("pCgfkzb", {{{"DJBH", Value(number)}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)},
                                           {"FKLX", Value(1)}, {"SFKFSID", Value(1)}, {"ZHID", Value(1)},
                                           {"SYJY", Value(0)}, {"JE", Value(20.0)}}}),
                    insertLog("pCgfk", {{{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"DDID", Value(101)},
                                         {"JE", Value(20.0)}}}),
                    true)
            .ok;
    });
    EXPECT_EQ(paid, 4) << "90 open, 20 a payment";
    EXPECT_DOUBLE_EQ(value("select YFJE from CGSHZB where ID=101").asFloat(), 90);
    EXPECT_DOUBLE_EQ(value("select sum(JE) from CGFK where DDID=101").asFloat(), 80);
}

// Receipts of one goods in falling quantity (5 × 4,000 before 3 × 4,200, ...), audited by clerks at
// once: each posts its ledger rows in line order, whatever index the engine reads the lines by, so
// the latest price is the last line's and FIFO draws the layers of one day in line order.
TEST_P(DocumentCapacityTest, AuditsAtOncePostEachDocumentInLineOrder) {
    constexpr int kReceipts = 6;
    std::vector<wire::DocumentReply> receipts;
    for (int r = 0; r < kReceipts; ++r) {
        std::vector<Fields> lines;
        for (int hh = 1; hh <= 5; ++hh)
            lines.push_back({{"HH", Value(hh)}, {"RQ", Value("2026-12-05")}, {"CKID", Value(1)}, {"HPID", Value(3)},
                             {"SL", Value(double(10 - hh))}, {"DJ", Value(4000.0 + 100 * hh)}, {"RECID", Value("x")}});
        receipts.push_back(save(*conn_, "CGSHZB",
                                insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)},
                                                       {"CKID", Value(1)}, {"CGLX", Value(1)}}}),
                                insertLog("pCgsh", lines)));
        ASSERT_TRUE(receipts.back().ok) << receipts.back().message;
    }
    const int audited = atOnce(kReceipts, [&](wire::RemoteConnection& c, int i) {
        return audit(c, "CGSHZB", receipts[std::size_t(i)].id, 0).ok;
    });
    EXPECT_EQ(audited, kReceipts);
    for (const auto& r : receipts) {
        const auto posted = rows("select HH from Inv_ItemList where DJBH='" + r.number + "' order by ID");
        std::vector<std::int64_t> order;
        for (const auto& row : posted.rows) order.push_back(row[0].asInteger());
        EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3, 4, 5})) << r.number;
    }
    // The first receipt's first line is the oldest layer: 9 drawn from it cost its 4,100 each.
    const auto requisition = save(*conn_, "LLZB", insertLog("pLlzb", {{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)}}}),
                                  insertLog("pLl", {{{"HH", Value(1)}, {"HPID", Value(3)}, {"SL", Value(9.0)},
                                                     {"DJ", Value(0.0)}, {"RECID", Value("x")}}}));
    ASSERT_TRUE(requisition.ok) << requisition.message;
    const std::string firstLayer = value("select DJBH from Inv_ItemList where BillType='CS' order by ID").asText();
    EXPECT_DOUBLE_EQ(value("select DJ from LL where ZBID=" + std::to_string(requisition.id)).asFloat(),
                     value("select DJ from CGSH where DJBH='" + firstLayer + "' and HH=1").asFloat());
}

// A call whose transaction loses to another writer's (here a trigger fails the receipt's first
// attempts as PostgreSQL fails the loser of a deadlock) is run again by the server, and the save
// passes; where every attempt loses, the clerk reads a refusal in Chinese and the engine's words
// go to the log alone.
TEST_P(DocumentCapacityTest, ACallThatLosesToAnotherWriterIsRunAgain) {
    if (GetParam() != 1) GTEST_SKIP() << "the writers of a SQLite file take turns";
    db::Database pg(pgParts_, 10);
    const std::string lose = "CREATE OR REPLACE FUNCTION lose() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF nextval('lost') <= ";
    const std::string raise = " THEN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; RETURN NEW; END$$";
    pg.executeNative("CREATE SEQUENCE lost; " + lose + "2" + raise + "; CREATE TRIGGER lose AFTER INSERT ON cgshzb FOR EACH ROW EXECUTE FUNCTION lose()");
    std::mutex m;
    std::vector<std::string> log;
    app_->context().log().setListener([&](const std::string& line) {
        std::lock_guard lock(m);
        log.push_back(line);
    });
    const auto saved = saveReceipt(*conn_);
    EXPECT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(count("select count(*) from CGSHZB"), 1);

    pg.executeNative(lose + "1000000" + raise);
    const auto refused = saveReceipt(*conn_);
    app_->context().log().setListener({});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, documents::message::kBusyRetry);
    EXPECT_EQ(count("select count(*) from CGSHZB"), 1);
    const auto inLog = std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("deadlock detected") != std::string::npos; });
    EXPECT_EQ(inLog, 2 + 5) << "two lost attempts of the first save, five of the second";
}

// Deliveries of 6 taken from one order line of 10, audited by clerks at once (each of its own
// day, so that nothing else makes them wait for each other): one is credited, the others are
// refused, and the line never shows more delivered than it ordered.
TEST_P(DocumentCapacityTest, DeliveriesAtOnceNeverTakeMoreThanTheOrderLineLeavesOpen) {
    const auto order = save(*conn_, "XSDDZB", insertLog("pXsddzb", {{{"RQ", Value("2026-12-01")}, {"KHID", Value(9)}}}),
                            insertLog("pXsdd", {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(10.0)}, {"DJ", Value(3.0)},
                                                 {"RQ", Value("2026-12-01")}}}));
    ASSERT_TRUE(order.ok) << order.message;
    sql("update XSDD set DJBH='" + order.number + "' where ZBID=" + std::to_string(order.id));
    constexpr int kDeliveries = 4;
    std::vector<wire::DocumentReply> deliveries;
    for (int i = 0; i < kDeliveries; ++i) {
        const std::string day = "2026-12-0" + std::to_string(5 + i);
        deliveries.push_back(save(*conn_, "XSKDZB",
                                  insertLog("pXskdzb", {{{"RQ", Value(day)}, {"KHID", Value(9)}, {"CKID", Value(1)},
                                                         {"XSLX", Value(2)}}}),
                                  insertLog("pXskd", {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(6.0)}, {"DJ", Value(3.0)},
                                                       {"CBDJ", Value(2.0)}, {"CKID", Value(1)}, {"RQ", Value(day)},
                                                       {"SRCNO", Value(order.number)}, {"SRCSEQ", Value(1)}, {"RECID", Value("x")}}})));
        ASSERT_TRUE(deliveries.back().ok) << deliveries.back().message;
    }
    const int audited = atOnce(kDeliveries, [&](wire::RemoteConnection& c, int i) {
        return audit(c, "XSKDZB", deliveries[std::size_t(i)].id, 0).ok;
    });
    EXPECT_EQ(audited, 1);
    EXPECT_DOUBLE_EQ(value("select refSL from XSDD where ZBID=" + std::to_string(order.id)).asFloat(), 6);
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentCapacityTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

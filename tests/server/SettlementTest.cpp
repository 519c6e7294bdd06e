// Purchase payments and sales receipts settle credit receipts and deliveries on the server: the
// settled amounts follow the stored lines through save, change and delete in the same
// transaction, never beyond what a receipt leaves open (also with two clients at once), only on
// the party's own credit documents, and never for more than the payment plus the balance it uses.
#include <gtest/gtest.h>

#include <thread>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

// One side of the trade: the payment, its lines and the documents they settle.
struct Side {
    const char* name;
    std::string header, headerProvider, lineProvider, target, settled, party, credit;
    std::int64_t partyId, otherPartyId;
    std::string targetLines, targetProvider, targetLineProvider;
};

const Side kSides[] = {
    {"purchase", "CGFKZB", "pCgfkzb", "pCgfk", "CGSHZB", "YFJE", "GYSID", "CGLX", 7, 8, "CGSH", "pCgshzb", "pCgsh"},
    {"sales", "XSSKZB", "pXsskzb", "pXssk", "XSKDZB", "YSJE", "KHID", "XSLX", 9, 10, "XSKD", "pXskdzb", "pXskd"},
};

void PrintTo(const Side& s, std::ostream* os) { *os << s.name; }

class SettlementTest : public DocumentFixture, public ::testing::WithParamInterface<Side> {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        sql("insert into GYS(ID,BH,MC) values (8,'G8','别家')");
        sql("insert into KH(ID,BH,MC) values (10,'K10','别家')");
        sql("insert into SFKFS(ID,MC) values (1,'现金')");
        sql("insert into ZH(ID,MC) values (1,'现金')");
    }
    const Side& side() const { return GetParam(); }

    // A stored receipt or delivery of the side: total, settled so far, credit (2) or cash (1).
    void target(std::int64_t id, double total, double settled, int credit = 2, std::int64_t party = 0) {
        const Side& s = side();
        sql("insert into " + s.target + "(ID,DJBH,RQ,CKID," + s.party + "," + s.credit + ",JE," + s.settled + ") values (" +
            std::to_string(id) + ",'D" + std::to_string(id) + "','2026-12-01',1," +
            std::to_string(party ? party : s.partyId) + "," + std::to_string(credit) + "," + std::to_string(total) + "," +
            std::to_string(settled) + ")");
    }
    double settled(std::int64_t id) {
        return value("select " + side().settled + " from " + side().target + " where ID=" + std::to_string(id)).asFloat();
    }

    // Saves a new payment of `amount` whose lines apply (target, amount).
    wire::DocumentReply pay(wire::RemoteConnection& c, double amount, const std::vector<std::pair<int, double>>& applied,
                            int type = 1, bool useBalance = false) {
        const Side& s = side();
        std::vector<Fields> lines;
        int hh = 0;
        for (const auto& [id, je] : applied)
            lines.push_back({{"HH", Value(++hh)}, {"RQ", Value("2026-12-05")}, {"DDID", Value(id)}, {"JE", Value(je)}});
        return save(c, s.header,
                    insertLog(s.headerProvider, {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")},
                                                  {s.party, Value(s.partyId)}, {"FKLX", Value(type)}, {"SFKFSID", Value(1)},
                                                  {"ZHID", Value(1)}, {"SYJY", Value(useBalance ? 1 : 0)}, {"JE", Value(amount)}}}),
                    insertLog(s.lineProvider, lines));
    }
};

// Saving applies the lines to their receipts and writes the payment's applied total and cash;
// changing a line moves only the difference; deleting the payment gives every amount back.
TEST_P(SettlementTest, SettledAmountsFollowTheStoredLinesThroughSaveChangeAndDelete) {
    const Side& s = side();
    target(101, 100, 40);
    target(102, 50, 0);
    const auto paid = pay(*conn_, 80, {{101, 60}, {102, 20}});
    ASSERT_TRUE(paid.ok) << paid.message;
    EXPECT_DOUBLE_EQ(settled(101), 100) << "the receipt is not shown as paid";
    EXPECT_DOUBLE_EQ(settled(102), 20);
    const std::string where = " from " + s.header + " where ID=" + std::to_string(paid.id);
    EXPECT_DOUBLE_EQ(value("select YFJE" + where).asFloat(), 80);
    EXPECT_DOUBLE_EQ(value("select FKJE" + where).asFloat(), 80) << "the account flow would miss the money";

    const auto lines = rowsOf(*conn_, s.lineProvider, "ZBID", paid.id);
    ASSERT_EQ(lines.rows.size(), 2u);
    const auto changed = save(*conn_, s.header, emptyLog(s.headerProvider),
                              changeLog(s.lineProvider, lines, lines.rows[1], {{"JE", Value(5.0)}}));
    ASSERT_TRUE(changed.ok) << changed.message;
    EXPECT_DOUBLE_EQ(settled(101), 100) << "an unchanged line settled twice";
    EXPECT_DOUBLE_EQ(settled(102), 5);
    EXPECT_DOUBLE_EQ(value("select YFJE" + where).asFloat(), 65);

    const auto removed = remove(*conn_, s.header, paid.id);
    ASSERT_TRUE(removed.ok) << removed.message;
    EXPECT_DOUBLE_EQ(settled(101), 40) << "a deleted payment still counts as paid";
    EXPECT_DOUBLE_EQ(settled(102), 0);
}

// Lines the server refuses, each leaving receipts, payments and the month's counter as they were.
TEST_P(SettlementTest, RefusedLinesWriteNothing) {
    const Side& s = side();
    target(101, 100, 40);
    target(103, 100, 0, 1);                       // cash: nothing to settle
    target(104, 100, 0, 2, side().otherPartyId);  // another party's
    struct Case {
        const char* fault;
        double amount;
        std::vector<std::pair<int, double>> lines;
        const char* message;
    };
    const Case cases[] = {
        {"a receipt paid beyond its total", 100, {{101, 60.01}}, "D101"},
        {"a cash receipt settled", 100, {{103, 10}}, "D103"},
        {"another party's receipt settled", 100, {{104, 10}}, "D104"},
        {"a receipt named twice beyond its open amount", 100, {{101, 40}, {101, 30}}, "D101"},
        {"a negative amount unsettling a receipt", 100, {{101, -10}}, "负数"},
        {"more applied than paid", 50, {{101, 60}}, "可用总金额"},
    };
    for (const Case& c : cases) {
        const auto r = pay(*conn_, c.amount, c.lines);
        EXPECT_FALSE(r.ok) << c.fault;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.fault << ": " << r.message;
    }
    EXPECT_DOUBLE_EQ(settled(101), 40);
    EXPECT_DOUBLE_EQ(settled(104), 0);
    EXPECT_EQ(count("select count(*) from " + s.header), 0);
    const auto first = pay(*conn_, 60, {{101, 60}});
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_TRUE(first.number.ends_with("2026120001")) << "a refused payment burnt a number: " << first.number;
}

// Two clients paying the open 100 of one receipt with 80 each at the same moment: one succeeds,
// the other is refused, and the receipt is settled 80, not 160.
TEST_P(SettlementTest, TwoPaymentsAtOnceNeverSettleMoreThanIsOpen) {
    target(101, 100, 0);
    auto a = login(), b = login();
    wire::DocumentReply ra, rb;
    std::thread ta([&] { ra = pay(*a, 80, {{101, 80}}); });
    std::thread tb([&] { rb = pay(*b, 80, {{101, 80}}); });
    ta.join();
    tb.join();
    EXPECT_NE(ra.ok, rb.ok) << ra.message << " / " << rb.message;
    EXPECT_DOUBLE_EQ(settled(101), 80);
}

// The balance: a prepayment counts whole, a payment that applied more than it paid uses it up,
// and a payment may apply beyond its amount only by the balance it chose to use.
TEST_P(SettlementTest, APaymentUsesNoMoreBalanceThanThePartyHas) {
    target(101, 100, 0);
    target(102, 100, 0);
    ASSERT_TRUE(pay(*conn_, 20, {}, 2).ok) << "a prepayment without lines";
    EXPECT_FALSE(pay(*conn_, 50, {{101, 60}}).ok) << "the balance was used without asking";
    const auto used = pay(*conn_, 50, {{101, 60}}, 1, true);
    ASSERT_TRUE(used.ok) << used.message;
    EXPECT_FALSE(pay(*conn_, 0, {{102, 10.01}}, 1, true).ok) << "the balance of 10 was spent twice";
    const auto rest = pay(*conn_, 0, {{102, 10}}, 1, true);
    EXPECT_TRUE(rest.ok) << rest.message;
    EXPECT_DOUBLE_EQ(settled(102), 10);
}

// A receipt that a payment settles keeps a total of at least the settled amount and cannot be
// deleted; once the payment is gone it can.
TEST_P(SettlementTest, ASettledReceiptKeepsItsTotalAndCannotBeDeleted) {
    const Side& s = side();
    target(101, 100, 0);
    sql("insert into " + s.targetLines + "(RECID,ZBID,HH,RQ,CKID,HPID,SL,DJ) values ('101_1',101,1,'2026-12-01',1,1,1,100)");
    const auto paid = pay(*conn_, 80, {{101, 80}});
    ASSERT_TRUE(paid.ok) << paid.message;
    const auto gone = remove(*conn_, s.target, 101);
    EXPECT_FALSE(gone.ok) << "a deleted receipt leaves its payment settling nothing";
    EXPECT_NE(gone.message.find("核销"), std::string::npos) << gone.message;
    const auto read = rowsOf(*conn_, s.targetProvider, "ID", 101);
    ASSERT_EQ(read.rows.size(), 1u);
    // The total follows the lines: a line worth 50 instead of 100.
    const auto lines = rowsOf(*conn_, s.targetLineProvider, "ZBID", 101);
    const auto lowered = save(*conn_, s.target, changeLog(s.targetProvider, read, read.rows[0], {}),
                              changeLog(s.targetLineProvider, lines, lines.rows[0], {{"DJ", Value(50.0)}}));
    EXPECT_FALSE(lowered.ok) << "a receipt's total fell below what was paid on it";
    EXPECT_NE(lowered.message.find("小于已核销"), std::string::npos) << lowered.message;
    ASSERT_TRUE(remove(*conn_, s.header, paid.id).ok);
    const auto now = remove(*conn_, s.target, 101);
    EXPECT_TRUE(now.ok) << now.message;
}

INSTANTIATE_TEST_SUITE_P(Sides, SettlementTest, ::testing::ValuesIn(kSides),
                         [](const ::testing::TestParamInfo<Side>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qz::server::testing

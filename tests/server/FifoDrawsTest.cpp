// The layers a first-in-first-out requisition draws are the server's, on both engines: recorded
// when it is posted whatever the client sent (the requisition window sends no source reference),
// holding the receipts they came from posted until it is unposted; a line naming a layer that is
// not posted is not audited.
#include <gtest/gtest.h>

#include <thread>

#include "DocumentFixture.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

Fields fifoLine(int hh, double sl, const std::string& date, Fields more = {}) {
    Fields f{{"HH", Value(hh)}, {"RQ", Value(date)}, {"CKID", Value(1)}, {"HPID", Value(3)},
             {"SL", Value(sl)}, {"DJ", Value(0.0)}, {"RECID", Value("x")}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

class FifoDrawsTest : public EngineDocumentFixture {
protected:
    FifoDrawsTest() : EngineDocumentFixture("qz_fifo_") {}

    // An audited receipt of `sl` units of the FIFO goods at `price`.
    wire::DocumentReply receipt(const std::string& date, double sl, double price) {
        Fields line = fifoLine(1, sl, date);
        for (auto& f : line)
            if (f.first == "DJ") f.second = Value(price);
        const auto saved = save(*conn_, "CGSHZB",
                                insertLog("pCgshzb", {{{"RQ", Value(date)}, {"GYSID", Value(7)}, {"CKID", Value(1)},
                                                       {"CGLX", Value(1)}}}),
                                insertLog("pCgsh", {line}));
        EXPECT_TRUE(saved.ok) << saved.message;
        EXPECT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
        return saved;
    }
    wire::DocumentReply requisition(const std::vector<Fields>& lines) {
        return save(*conn_, "LLZB", insertLog("pLlzb", {{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)}}}),
                    insertLog("pLl", lines));
    }
    // The recorded draws: "issue line: layer line quantity", in line order.
    std::vector<std::string> draws() {
        std::vector<std::string> out;
        for (const auto& r : rows("select IssueNo, IssueHH, LayerNo, LayerHH, SL from FifoDraws order by IssueNo, IssueHH, LayerNo").rows)
            out.push_back(r[0].asText() + "/" + r[1].asText() + ": " + r[2].asText() + "/" + r[3].asText() + " " +
                          std::to_string(int(r[4].asFloat())));
        return out;
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

TEST_P(FifoDrawsTest, AReceiptARequisitionDrewOnStaysPostedUntilTheRequisitionIsUnaudited) {
    const auto first = receipt("2026-12-01", 10, 2), second = receipt("2026-12-02", 10, 3);
    // As the requisition window saves it: no source reference; two lines of the goods, 6 each.
    const auto issue = requisition({fifoLine(1, 6, "2026-12-05"), fifoLine(2, 6, "2026-12-05")});
    ASSERT_TRUE(issue.ok) << issue.message;
    ASSERT_TRUE(audit(*conn_, "LLZB", issue.id, 0).ok);
    const std::string n = issue.number;
    EXPECT_EQ(draws(), (std::vector<std::string>{n + "/1: " + first.number + "/1 6", n + "/2: " + first.number + "/1 4",
                                                 n + "/2: " + second.number + "/1 2"}));
    for (const auto* held : {&first, &second}) {
        const auto refused = unaudit(*conn_, "CGSHZB", held->id, 1);
        EXPECT_FALSE(refused.ok) << held->number << " unaudited under an audited requisition";
        EXPECT_NE(refused.message.find("已被单据 " + n + " 引用"), std::string::npos) << refused.message;
    }
    EXPECT_DOUBLE_EQ(value("select sum(SL*Flag) from Inv_ItemList where HPID=3").asFloat(), 8) << "stock 20 - 12";

    // Unaudited, the requisition gives its layers back: the receipts may go.
    ASSERT_TRUE(unaudit(*conn_, "LLZB", issue.id, 1).ok);
    EXPECT_TRUE(draws().empty());
    ASSERT_TRUE(unaudit(*conn_, "CGSHZB", first.id, 1).ok);
    // A line naming the first receipt's layer, now not posted: not audited, nothing drawn.
    const auto named = requisition({fifoLine(1, 2, "2026-12-05", {{"SRCNO", Value(first.number)}, {"SRCSEQ", Value(1)}})});
    ASSERT_TRUE(named.ok) << named.message;
    const auto refused = audit(*conn_, "LLZB", named.id, 0);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find(first.number), std::string::npos) << refused.message;
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + named.number + "'"), 0);
    EXPECT_TRUE(draws().empty());
    ASSERT_TRUE(remove(*conn_, "LLZB", named.id).ok);
    EXPECT_TRUE(remove(*conn_, "CGSHZB", first.id).ok);
    // The first receipt gone, its requisition audited again draws on the second alone.
    ASSERT_TRUE(audit(*conn_, "LLZB", issue.id, 0).ok);
    EXPECT_EQ(draws(), (std::vector<std::string>{n + "/1: " + second.number + "/1 6", n + "/2: " + second.number + "/1 4"}));
    // Clearing the business data clears the record with the ledger it names.
    ASSERT_EQ(conn_->call("ClearData", {Value(false), Value(true)}).result.asInteger(), 1);
    EXPECT_TRUE(draws().empty());
}

// The receipt unaudited and a requisition drawing on it audited at the same moment, over and over
// (on PostgreSQL side by side): one of them is first, and never does the requisition end up drawing
// on a receipt that is no longer posted.
TEST_P(FifoDrawsTest, AnUnauditAndADrawAtOnceNeverLeaveADrawOnAnUnpostedLayer) {
    const auto layer = receipt("2026-12-01", 10, 2);
    const auto issue = requisition({fifoLine(1, 4, "2026-12-05")});
    ASSERT_TRUE(issue.ok) << issue.message;
    auto a = loginAs(databaseType_), b = loginAs(databaseType_);
    int unaudited = 0, drawn = 0;
    for (int round = 0; round < 12; ++round) {
        wire::DocumentReply off, on;
        std::thread ta([&] { off = unaudit(*a, "CGSHZB", layer.id, 1); });
        std::thread tb([&] { on = audit(*b, "LLZB", issue.id, 0); });
        ta.join();
        tb.join();
        ASSERT_TRUE(on.ok) << on.message;
        const std::int64_t draws = count("select count(*) from FifoDraws where LayerNo='" + layer.number + "'");
        if (off.ok) {
            EXPECT_EQ(draws, 0) << "round " << round << ": a draw on a receipt no longer posted";
            ++unaudited;
        } else {
            EXPECT_EQ(draws, 1) << "round " << round << ": " << off.message;
            ++drawn;
        }
        ASSERT_TRUE(unaudit(*conn_, "LLZB", issue.id, 1).ok);
        if (off.ok) ASSERT_TRUE(audit(*conn_, "CGSHZB", layer.id, 0).ok);
    }
    EXPECT_EQ(unaudited + drawn, 12);
}

INSTANTIATE_TEST_SUITE_P(Engines, FifoDrawsTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

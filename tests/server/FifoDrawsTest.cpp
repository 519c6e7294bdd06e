// The layers first-in-first-out issues draw are the server's, on both engines: recorded when an
// issue of any kind is posted whatever the client sent (the requisition window sends no source
// reference), costed by the same walk, holding the receipts they came from posted until it is
// unposted; a line naming a layer takes from it no more than is open of it.
#include <gtest/gtest.h>

#include <map>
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
                                                       {"CGLX", Value(2)}}}),
                                insertLog("pCgsh", {line}));
        EXPECT_TRUE(saved.ok) << saved.message;
        EXPECT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
        return saved;
    }
    wire::DocumentReply requisition(const std::vector<Fields>& lines, const std::string& date = "2026-12-05") {
        return save(*conn_, "LLZB", insertLog("pLlzb", {{{"RQ", Value(date)}, {"CKID", Value(1)}}}), insertLog("pLl", lines));
    }
    double refSL(const std::string& number) {
        return value("select RefSL from Inv_ItemList where DJBH='" + number + "' and HH=1").asFloat();
    }
    // The FIFO goods in warehouse 1.
    double stock() { return value("select sum(SL*Flag) from Inv_ItemList where HPID=3 and CKID=1").asFloat(); }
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

// Every kind of document that takes goods out of stock draws on the layers: a sale of 8 of a FIFO
// goods recorded nothing, so the receipt it took from was unaudited and deleted (stock -8). Each
// kind issues 4 of the FIFO goods from warehouse 1, where one receipt holds 10 at 2.00: the draw
// is recorded, the receipt can neither be unaudited nor deleted while the issue stands, and where
// the server prices the issue the ledger carries the layer's cost.
TEST_P(FifoDrawsTest, EveryIssuingKindRecordsItsDrawsAndHoldsTheReceipt) {
    sql("insert into QTKCBDLX(ID,MC,RKL) values (2,'报损出库',False)");
    const std::string day = "2026-12-05";
    auto line = [&](int hh, int hpid, double sl, Fields more = {}) {
        Fields f{{"HH", Value(hh)}, {"RQ", Value(day)}, {"CKID", Value(1)}, {"HPID", Value(hpid)}, {"SL", Value(sl)},
                 {"DJ", Value(7.0)}, {"RECID", Value("x")}};
        f.insert(f.end(), more.begin(), more.end());
        return f;
    };
    struct Case {
        const char* what;
        const char* table;
        const char* headerProvider;
        const char* lineProvider;
        Fields header;
        std::vector<Fields> lines;
        double cost;  // the issue row's CBDJ: the layer's 2 where the server prices the issue
    };
    const Case cases[] = {
        {"requisition", "LLZB", "pLlzb", "pLl", {{"CKID", Value(1)}}, {line(1, 3, 4)}, 2},
        {"sales delivery", "XSKDZB", "pXskdzb", "pXskd", {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(2)}},
         {line(1, 3, 4, {{"CBDJ", Value(7.0)}})}, 2},
        {"retail sale", "LSKDZB", "pLskdzb", "pLskd", {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(1)}},
         {line(1, 3, 4, {{"CBDJ", Value(7.0)}})}, 2},
        {"purchase return (at the price agreed with the supplier)", "CGTHZB", "pCgthzb", "pCgth",
         {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"THLX", Value(2)}}, {line(1, 3, 4)}, 7},
        {"transfer out", "CKDBZB", "pCkdbzb", "pCkdb", {{"DCCID", Value(1)}, {"DRCID", Value(2)}, {"DBTYPE", Value("CKDB")}},
         {line(1, 3, 4)}, 2},
        {"count loss", "KCPDZB", "pKcpdzb", "pKcpd", {{"CKID", Value(1)}, {"BillType", Value("KCPD")}},
         {line(1, 3, 6, {{"KCSL", Value(10.0)}})}, 2},
        {"stock adjustment down", "KCPDZB", "pKcpdzb", "pKcpd", {{"CKID", Value(1)}, {"BillType", Value("KCTZ")}},
         {line(1, 3, -4, {{"KCSL", Value(10.0)}})}, 2},
        {"opening stock entered below zero", "KCPDZB", "pKcpdzb", "pKcpd", {{"CKID", Value(1)}, {"BillType", Value("KCCS")}},
         {line(1, 3, -4)}, 2},
        {"other stock change out", "QTKCBDZB", "pQtkcbdzb", "pQtkcbd", {{"CKID", Value(1)}, {"QTKCBDLXID", Value(2)}},
         {line(1, 3, 4)}, 2},
        {"assembly's parts (at the prices the product balances)", "CKZZZB", "pCkzzzb", "pCkzz",
         {{"CKID", Value(1)}, {"BillType", Value("HPZZ")}, {"HPID", Value(1)}, {"SL", Value(1.0)}, {"DJ", Value(28.0)}},
         {line(1, 3, 4)}, 7},
        {"disassembled product", "CKZZZB", "pCkzzzb", "pCkzz",
         {{"CKID", Value(1)}, {"BillType", Value("HPCF")}, {"HPID", Value(3)}, {"SL", Value(4.0)}, {"DJ", Value(7.0)}},
         {line(1, 1, 2)}, 7},
    };
    const auto layer = receipt("2026-12-01", 10, 2);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Fields header = k.header;
        header.push_back({"RQ", Value(day)});
        const auto issue = save(*conn_, k.table, insertLog(k.headerProvider, {header}), insertLog(k.lineProvider, k.lines));
        ASSERT_TRUE(issue.ok) << issue.message;
        ASSERT_TRUE(audit(*conn_, k.table, issue.id, 0).ok);
        EXPECT_EQ(draws(), std::vector<std::string>{issue.number + "/1: " + layer.number + "/1 4"});
        EXPECT_DOUBLE_EQ(refSL(layer.number), 4) << "the layer's open position";
        EXPECT_DOUBLE_EQ(value("select CBDJ from Inv_ItemList where HPID=3 and SL*Flag<0 and DJBH='" + issue.number + "'").asFloat(),
                         k.cost);
        const auto unaudited = unaudit(*conn_, "CGSHZB", layer.id, 1);
        EXPECT_FALSE(unaudited.ok) << "the receipt unaudited under the issue";
        EXPECT_NE(unaudited.message.find(issue.number), std::string::npos) << unaudited.message;
        EXPECT_FALSE(remove(*conn_, "CGSHZB", layer.id).ok);
        EXPECT_DOUBLE_EQ(stock(), 6);
        ASSERT_TRUE(unaudit(*conn_, k.table, issue.id, 1).ok);
        EXPECT_TRUE(draws().empty());
        EXPECT_DOUBLE_EQ(refSL(layer.number), 0) << "given back";
    }
}

// The attacks on a line taken over from a receipt line (SRCNO, SRCSEQ): a line of 5 taken for 9,
// 100 taken from a line of 5 already drawn (FifoDraws said 100, stock -98, later issues cost
// 0.00), and a line naming the second receipt costed at the first one's price.
TEST_P(FifoDrawsTest, ALineTakenOverFromAReceiptLineStaysWithinItAndCostsItsPrice) {
    const auto first = receipt("2026-12-01", 5, 2), second = receipt("2026-12-02", 5, 3);
    auto naming = [](const wire::DocumentReply& r, double sl) {
        return fifoLine(1, sl, "2026-12-05", {{"SRCNO", Value(r.number)}, {"SRCSEQ", Value(1)}});
    };
    const auto nine = requisition({naming(first, 9)});
    ASSERT_TRUE(nine.ok) << nine.message;
    auto refused = audit(*conn_, "LLZB", nine.id, 0);
    EXPECT_FALSE(refused.ok) << "9 taken from a line of 5";
    EXPECT_NE(refused.message.find("未领数量 5"), std::string::npos) << refused.message;
    EXPECT_TRUE(draws().empty());
    EXPECT_DOUBLE_EQ(stock(), 10);

    const auto five = requisition({naming(first, 5)});
    ASSERT_TRUE(audit(*conn_, "LLZB", five.id, 0).ok);
    const auto hundred = requisition({naming(first, 100)});
    refused = audit(*conn_, "LLZB", hundred.id, 0);
    EXPECT_FALSE(refused.ok) << "100 taken from a line of 5 already drawn";
    EXPECT_NE(refused.message.find("未领数量 0"), std::string::npos) << refused.message;
    EXPECT_EQ(draws(), std::vector<std::string>{five.number + "/1: " + first.number + "/1 5"});
    EXPECT_DOUBLE_EQ(stock(), 5);

    // Named the second receipt: priced at 3.00 when saved and when posted, drawn from it.
    const auto named = requisition({naming(second, 2)});
    ASSERT_TRUE(named.ok) << named.message;
    EXPECT_DOUBLE_EQ(value("select DJ from LL where ZBID=" + std::to_string(named.id)).asFloat(), 3) << "as saved";
    ASSERT_TRUE(audit(*conn_, "LLZB", named.id, 0).ok);
    EXPECT_DOUBLE_EQ(value("select CBDJ from Inv_ItemList where DJBH='" + named.number + "'").asFloat(), 3);
    EXPECT_EQ(count("select count(*) from FifoDraws where IssueNo='" + named.number + "' and LayerNo='" + second.number + "'"), 1);
    EXPECT_FALSE(unaudit(*conn_, "CGSHZB", second.id, 1).ok) << "R2 unaudited under the issue that names it";
    EXPECT_FALSE(remove(*conn_, "CGSHZB", second.id).ok);
    // A later issue walks what is left: 3 of the second receipt at 3.00, not 0.00.
    const auto later = requisition({fifoLine(1, 3, "2026-12-06")}, "2026-12-06");
    ASSERT_TRUE(audit(*conn_, "LLZB", later.id, 0).ok);
    EXPECT_DOUBLE_EQ(value("select CBDJ from Inv_ItemList where DJBH='" + later.number + "'").asFloat(), 3);
    EXPECT_DOUBLE_EQ(stock(), 0);
}

// An issue reads the open layers alone and still takes the oldest first, by day and then as
// posted, whatever order the receipts were audited in; an issue of an earlier day sees the layers
// of its day only; an unaudited issue's layers are open again and drawn first.
TEST_P(FifoDrawsTest, IssuesDrawTheOldestOpenLayerFirst) {
    const auto third = receipt("2026-12-03", 10, 4), first = receipt("2026-12-01", 10, 2), second = receipt("2026-12-02", 10, 3);
    const auto a = requisition({fifoLine(1, 15, "2026-12-05")});
    ASSERT_TRUE(audit(*conn_, "LLZB", a.id, 0).ok);
    EXPECT_EQ(draws(), (std::vector<std::string>{a.number + "/1: " + first.number + "/1 10", a.number + "/1: " + second.number + "/1 5"}));
    EXPECT_DOUBLE_EQ(value("select DJ from LL where ZBID=" + std::to_string(a.id)).asFloat(), 2.33) << "(10x2 + 5x3) / 15";
    // Dated the second day: the third receipt is not yet there.
    const auto early = requisition({fifoLine(1, 8, "2026-12-02")}, "2026-12-02");
    ASSERT_TRUE(audit(*conn_, "LLZB", early.id, 0).ok);
    EXPECT_EQ(count("select count(*) from FifoDraws where IssueNo='" + early.number + "' and LayerNo='" + third.number + "'"), 0);
    EXPECT_DOUBLE_EQ(value("select sum(SL) from FifoDraws where IssueNo='" + early.number + "'").asFloat(), 5)
        << "what the second day's layers still hold";
    // The first issue unaudited: the first receipt and half the second are open again, and are
    // drawn before the third.
    ASSERT_TRUE(unaudit(*conn_, "LLZB", a.id, 1).ok);
    EXPECT_DOUBLE_EQ(refSL(first.number), 0);
    EXPECT_DOUBLE_EQ(refSL(second.number), 5);
    const auto b = requisition({fifoLine(1, 12, "2026-12-05")});
    ASSERT_TRUE(audit(*conn_, "LLZB", b.id, 0).ok);
    EXPECT_EQ(draws(), (std::vector<std::string>{early.number + "/1: " + second.number + "/1 5", b.number + "/1: " + first.number + "/1 10",
                                                 b.number + "/1: " + second.number + "/1 2"}));
    // Each layer's open position is what its draws leave.
    for (const auto* r : {&first, &second, &third})
        EXPECT_DOUBLE_EQ(refSL(r->number), value("select sum(SL) from FifoDraws where LayerNo='" + r->number + "'").asFloat())
            << r->number;
}

// A goods with many layers open: an issue reads the oldest few and more only when those fall
// short. Twenty layers of one unit each (the n-th day's at n.00): issues that end within the first
// reading, at its edge, just past it, at the last layer and beyond it draw the oldest layers in
// order and cost their average, as when every open layer was read.
TEST_P(FifoDrawsTest, AnIssueDrawsTheOldestOfManyOpenLayersWhereverItsReadingEnds) {
    std::vector<std::string> layers;
    for (int d = 1; d <= 20; ++d) layers.push_back(receipt("2026-11-" + std::string(d < 10 ? "0" : "") + std::to_string(d), 1, d).number);
    struct Case {
        double sl;
        std::size_t layers;  // the oldest ones it draws
        double cost;
    };
    for (const Case c : {Case{3, 3, 2}, Case{16, 16, 8.5}, Case{17, 17, 9}, Case{20, 20, 10.5}, Case{25, 20, 10.5}}) {
        const auto issue = requisition({fifoLine(1, c.sl, "2026-12-05")});
        ASSERT_TRUE(issue.ok) << issue.message;
        const auto posted = audit(*conn_, "LLZB", issue.id, 0);
        ASSERT_TRUE(posted.ok) << c.sl << ": " << posted.message;
        std::vector<std::string> drawn;
        for (const auto& r : rows("select LayerNo from FifoDraws where IssueNo='" + issue.number + "' order by LayerNo").rows)
            drawn.push_back(r[0].asText());
        EXPECT_EQ(drawn, std::vector<std::string>(layers.begin(), layers.begin() + std::ptrdiff_t(c.layers))) << c.sl;
        EXPECT_DOUBLE_EQ(value("select DJ from LL where ZBID=" + std::to_string(issue.id)).asFloat(), c.cost) << c.sl;
        ASSERT_TRUE(unaudit(*conn_, "LLZB", issue.id, 1).ok);
        ASSERT_TRUE(remove(*conn_, "LLZB", issue.id).ok);
    }
}

// Issues of one goods audited and unaudited by four clerks at once (on PostgreSQL side by side):
// no layer is drawn past what it holds or twice by one line, every posted issue is drawn whole,
// and each layer's open position is the sum of its draws.
TEST_P(FifoDrawsTest, ConcurrentIssuesAndUnauditsNeverOverdrawALayer) {
    std::vector<wire::DocumentReply> layers;
    for (int d = 1; d <= 6; ++d) layers.push_back(receipt("2026-12-0" + std::to_string(d), 10, d));
    std::vector<wire::DocumentReply> issues;
    for (int i = 0; i < 8; ++i) {
        issues.push_back(requisition({fifoLine(1, 3, "2026-12-08"), fifoLine(2, 2, "2026-12-08")}, "2026-12-08"));
        ASSERT_TRUE(issues.back().ok) << issues.back().message;
    }
    std::vector<std::thread> clerks;
    std::vector<std::string> failures(4);
    for (int t = 0; t < 4; ++t)
        clerks.emplace_back([&, t] {
            auto c = loginAs(databaseType_);
            const auto& x = issues[std::size_t(2 * t)];
            const auto& y = issues[std::size_t(2 * t + 1)];
            for (int round = 0; round < 6; ++round)
                for (const auto& r : {audit(*c, "LLZB", x.id, 0), audit(*c, "LLZB", y.id, 0), unaudit(*c, "LLZB", x.id, 1),
                                      audit(*c, "LLZB", x.id, 0), unaudit(*c, "LLZB", y.id, 1), unaudit(*c, "LLZB", x.id, 1)})
                    if (!r.ok && failures[std::size_t(t)].empty()) failures[std::size_t(t)] = r.message;
            if (!audit(*c, "LLZB", x.id, 0).ok || !audit(*c, "LLZB", y.id, 0).ok) failures[std::size_t(t)] += " (last audit)";
        });
    for (auto& c : clerks) c.join();
    for (const auto& f : failures) EXPECT_TRUE(f.empty()) << f;
    for (const auto& i : issues)
        EXPECT_DOUBLE_EQ(value("select sum(SL) from FifoDraws where IssueNo='" + i.number + "'").asFloat(), 5) << i.number;
    EXPECT_EQ(count("select count(*) from (select IssueNo, IssueHH, LayerNo from FifoDraws group by IssueNo, IssueHH, LayerNo "
                    "having count(*)>1) T"),
              0)
        << "a line drew one layer twice";
    for (const auto& l : layers) {
        const double drawn = value("select sum(SL) from FifoDraws where LayerNo='" + l.number + "'").asFloat();
        EXPECT_LE(drawn, 10 + 1e-9) << l.number << " overdrawn";
        EXPECT_NEAR(refSL(l.number), drawn, 1e-9) << l.number;
    }
    EXPECT_DOUBLE_EQ(stock(), 60 - 40);
}

INSTANTIATE_TEST_SUITE_P(Engines, FifoDrawsTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

// Saving, auditing, unauditing and deleting documents through the server's document methods:
// numbers drawn in the save (per prefix and month, distinct under twenty clients at once, never
// burnt by a refused save), line keys drawn by the server, each method all-or-nothing under an
// injected failure, one posting for two clients auditing at once, and refusals of a document that
// another user changed or audited.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

class DocumentMethodsTest : public DocumentFixture {
protected:
    std::int64_t counter(const std::string& key) {
        auto p = rows("select MaxNo from MaxBillNo where TableName='" + key + "'");
        return p.rows.empty() ? -1 : p.rows[0][0].asInteger();
    }
    std::int64_t ledgerRows(const std::string& number) {
        return count("select count(*) from Inv_ItemList where DJBH='" + number + "'");
    }
};

// A new receipt gets the month's first number, the ID of its digits, its lines that ID, the number
// and keys of the server's own (the client's clock key is replaced); the counter moves on.
TEST_F(DocumentMethodsTest, SaveDrawsTheNumberAndTheLineKeys) {
    // A key of that form stored by some other path is passed over.
    sql("insert into CGSH(RECID,ZBID,HH,HPID) values ('2026120001_2',1,1,1)");
    const auto first = saveReceipt(*conn_);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.number, "CS2026120001");
    EXPECT_EQ(first.id, 2026120001);
    EXPECT_EQ(first.flag, 0);
    EXPECT_EQ(first.lineKeys, (std::vector<std::string>{"2026120001_1", "2026120001_3"}));
    auto lines = rows("select RECID, ZBID, DJBH from CGSH where ZBID=2026120001 order by HH");
    ASSERT_EQ(lines.rows.size(), 2u);
    EXPECT_EQ(lines.rows[0][0].asText(), "2026120001_1");
    EXPECT_EQ(lines.rows[1][1].asInteger(), 2026120001);
    EXPECT_EQ(lines.rows[1][2].asText(), "CS2026120001");
    EXPECT_EQ(value("select DJBH from CGSHZB where ID=2026120001").asText(), "CS2026120001");
    EXPECT_EQ(counter("CS202612"), 2);
    EXPECT_EQ(saveReceipt(*conn_).number, "CS2026120002");
    EXPECT_EQ(counter("CS202612"), 3);
}

// Counters run per prefix and month: the first day of a month starts again at 0001, another
// document type counts on its own, and the prefix comes from the header table.
TEST_F(DocumentMethodsTest, NumbersRunPerPrefixAndMonth) {
    EXPECT_EQ(saveReceipt(*conn_, "2026-12-31").number, "CS2026120001");
    EXPECT_EQ(saveReceipt(*conn_, "2027-01-01").number, "CS2027010001");
    EXPECT_EQ(saveReceipt(*conn_, "2026-12-01").number, "CS2026120002");
    const auto req = save(*conn_, "LLZB", insertLog("pLlzb", {{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)}}}),
                          insertLog("pLl", {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(1.0)}}}), false, "CS");
    ASSERT_TRUE(req.ok) << req.message;
    EXPECT_EQ(req.number, "LL2026120001") << "the client's prefix does not override the type's";
    EXPECT_EQ(counter("CS202701"), 2);
    EXPECT_EQ(counter("LL202612"), 2);
}

// Twenty clients saving receipts of one month at the same moment all succeed with twenty
// different numbers, and the counter stands after the last.
TEST_F(DocumentMethodsTest, TwentyClientsSavingAtOnceGetDistinctNumbers) {
    constexpr int kClients = 20;
    std::vector<std::unique_ptr<wire::RemoteConnection>> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(login());
    std::vector<wire::DocumentReply> replies(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] { replies[std::size_t(i)] = saveReceipt(*clients[std::size_t(i)], "2026-12-05", 3); });
    for (auto& t : threads) t.join();
    std::set<std::string> numbers;
    std::set<std::string> keys;
    for (const auto& r : replies) {
        EXPECT_TRUE(r.ok) << r.message;
        numbers.insert(r.number);
        keys.insert(r.lineKeys.begin(), r.lineKeys.end());
    }
    EXPECT_EQ(numbers.size(), std::size_t(kClients));
    EXPECT_EQ(keys.size(), std::size_t(3 * kClients));
    EXPECT_EQ(counter("CS202612"), kClients + 1);
    EXPECT_EQ(count("select count(*) from CGSHZB"), kClients);
}

// A save the server refuses writes nothing and draws no number: the next good save still gets
// 0001. A line without goods names its line number; a document without lines is refused.
TEST_F(DocumentMethodsTest, ARefusedSaveBurnsNoNumber) {
    const auto header = insertLog("pCgshzb", {{{"RQ", Value("2026-12-05")}, {"GYSID", Value(7)}, {"CKID", Value(1)}}});
    const auto noGoods = save(*conn_, "CGSHZB", header,
                              insertLog("pCgsh", {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(1.0)}},
                                                  {{"HH", Value(2)}, {"HPID", Value(0)}, {"SL", Value(3.0)}}}));
    EXPECT_FALSE(noGoods.ok);
    EXPECT_EQ(noGoods.message, "明细的第2行货品编号为空，不能保存！");
    const auto noLines = save(*conn_, "CGSHZB", header, emptyLog("pCgsh"));
    EXPECT_FALSE(noLines.ok);
    EXPECT_EQ(noLines.message, "单据明细为空，不能保存！");
    const auto noDate = save(*conn_, "CGSHZB", insertLog("pCgshzb", {{{"GYSID", Value(7)}}}),
                             insertLog("pCgsh", {{{"HH", Value(1)}, {"HPID", Value(1)}}}));
    EXPECT_EQ(noDate.message, "单据日期未录入，不能保存！");
    EXPECT_EQ(count("select count(*) from CGSHZB"), 0);
    EXPECT_EQ(count("select count(*) from CGSH"), 0);
    EXPECT_EQ(counter("CS202612"), -1);
    EXPECT_EQ(saveReceipt(*conn_).number, "CS2026120001");
}

// With the number drawn at creation the save keeps it, takes the ID from its digits, and refuses
// a number that is stored already.
TEST_F(DocumentMethodsTest, ANumberDrawnAtCreationIsCheckedUnique) {
    const auto drawn = conn_->call("GetMaxBillNo", {Value("CS"), Value("2026-12-05"), Value("CS")}).result.asText();
    ASSERT_EQ(drawn, "CS2026120001");
    auto header = [&](const std::string& number) {
        return insertLog("pCgshzb", {{{"DJBH", Value(number)}, {"RQ", Value("2026-12-05")}, {"CKID", Value(1)}}});
    };
    const auto lines = insertLog("pCgsh", {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(1.0)}}});
    const auto kept = save(*conn_, "CGSHZB", header(drawn), lines, true);
    ASSERT_TRUE(kept.ok) << kept.message;
    EXPECT_EQ(kept.number, drawn);
    EXPECT_EQ(kept.id, 2026120001);
    const auto again = save(*conn_, "CGSHZB", header(drawn), lines, true);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "单号已经存在：CS2026120001");
    EXPECT_EQ(save(*conn_, "CGSHZB", header("新单"), lines, true).message, "单号格式错误！");
    EXPECT_EQ(count("select count(*) from CGSHZB"), 1);
    EXPECT_EQ(count("select count(*) from CGSH"), 1);
}

// A stored document changes with its header and lines together; lines added later get keys past
// the document's own.
TEST_F(DocumentMethodsTest, ChangingAStoredDocumentAppliesHeaderAndLines) {
    const auto saved = saveReceipt(*conn_);
    ASSERT_TRUE(saved.ok);
    const auto headers = rowsOf(*conn_, "pCgshzb", "ID", saved.id);
    const auto lines = rowsOf(*conn_, "pCgsh", "ZBID", saved.id);
    auto lineLog = changeLog("pCgsh", lines, lines.rows[0], {{"SL", Value(99.0)}});
    // The new line in the same log as the change of line 1 (columns of the packet).
    wire::ChangeRow insert{wire::UpdateKind::Insert, {}, std::vector<wire::FieldValue>(lines.columns.size())};
    insert.newValues[std::size_t(columnIndex(lines, "HH"))] = Value(3);
    insert.newValues[std::size_t(columnIndex(lines, "HPID"))] = Value(2);
    lineLog.rows.push_back(insert);
    const auto changed = save(*conn_, "CGSHZB", changeLog("pCgshzb", headers, headers.rows[0], {{"BZ", Value("改")}}), lineLog);
    ASSERT_TRUE(changed.ok) << changed.message;
    EXPECT_EQ(changed.lineKeys, std::vector<std::string>{"2026120001_3"});
    EXPECT_EQ(value("select BZ from CGSHZB").asText(), "改");
    EXPECT_DOUBLE_EQ(value("select SL from CGSH where HH=1").asFloat(), 99);
    EXPECT_EQ(value("select ZBID from CGSH where HH=3").asInteger(), saved.id);
    // Lines alone, the header named by a row without changes, then by the lines only.
    const auto again = rowsOf(*conn_, "pCgshzb", "ID", saved.id);
    const auto lines2 = rowsOf(*conn_, "pCgsh", "ZBID", saved.id);
    const auto viaHeader = save(*conn_, "CGSHZB", changeLog("pCgshzb", again, again.rows[0], {}),
                                changeLog("pCgsh", lines2, lines2.rows[2], {}, true));
    ASSERT_TRUE(viaHeader.ok) << viaHeader.message;
    const auto lines3 = rowsOf(*conn_, "pCgsh", "ZBID", saved.id);
    const auto viaLines = save(*conn_, "CGSHZB", emptyLog("pCgshzb"), changeLog("pCgsh", lines3, lines3.rows[1], {{"DJ", Value(7.0)}}));
    ASSERT_TRUE(viaLines.ok) << viaLines.message;
    EXPECT_EQ(viaLines.id, saved.id);
    EXPECT_EQ(count("select count(*) from CGSH"), 2);
    EXPECT_DOUBLE_EQ(value("select DJ from CGSH where HH=2").asFloat(), 7);
}

// A client that read the document before another user saved or audited it is refused, and its
// change is not written; lines of another document are refused too.
TEST_F(DocumentMethodsTest, ADocumentChangedOrAuditedMeanwhileIsRefused) {
    const auto saved = saveReceipt(*conn_);
    const auto other = saveReceipt(*conn_);
    auto b = login();
    const auto readByB = rowsOf(*b, "pCgshzb", "ID", saved.id);
    const auto linesByB = rowsOf(*b, "pCgsh", "ZBID", saved.id);
    const auto readByA = rowsOf(*conn_, "pCgshzb", "ID", saved.id);
    ASSERT_TRUE(save(*conn_, "CGSHZB", changeLog("pCgshzb", readByA, readByA.rows[0], {{"BZ", Value("改过")}}),
                     emptyLog("pCgsh"))
                    .ok);
    // B changes only a line; its header row names the document as B read it.
    const auto late = save(*b, "CGSHZB", changeLog("pCgshzb", readByB, readByB.rows[0], {}),
                           changeLog("pCgsh", linesByB, linesByB.rows[0], {{"SL", Value(1.0)}}));
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.message, "单据已被其他用户修改，请重新打开单据后再操作！");
    EXPECT_DOUBLE_EQ(value("select SL from CGSH where ZBID=" + std::to_string(saved.id) + " and HH=1").asFloat(), 11);
    // Audited meanwhile: no change of any kind.
    ASSERT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
    const auto fresh = rowsOf(*b, "pCgshzb", "ID", saved.id);
    const auto audited = save(*b, "CGSHZB", changeLog("pCgshzb", fresh, fresh.rows[0], {{"BZ", Value("x")}}), emptyLog("pCgsh"));
    EXPECT_EQ(audited.message, "本单据已经审核，不能修改！");
    // A line of the other receipt under this one's header.
    const auto otherLines = rowsOf(*b, "pCgsh", "ZBID", other.id);
    const auto readOther = rowsOf(*b, "pCgshzb", "ID", other.id);
    const auto wrongHeader = rowsOf(*b, "pCgshzb", "ID", saved.id);
    EXPECT_EQ(save(*b, "CGSHZB", changeLog("pCgshzb", wrongHeader, wrongHeader.rows[0], {}),
                   changeLog("pCgsh", otherLines, otherLines.rows[0], {{"SL", Value(1.0)}}))
                  .message,
              "本单据已经审核，不能修改！");
    ASSERT_TRUE(unaudit(*conn_, "CGSHZB", saved.id, 1).ok);
    const auto wrongAgain = rowsOf(*b, "pCgshzb", "ID", saved.id);
    EXPECT_EQ(save(*b, "CGSHZB", changeLog("pCgshzb", wrongAgain, wrongAgain.rows[0], {}),
                   changeLog("pCgsh", otherLines, otherLines.rows[0], {{"SL", Value(1.0)}}))
                  .message,
              "明细不属于此单据！");
    // uFlag and the ID change only through the document methods.
    EXPECT_EQ(save(*b, "CGSHZB", changeLog("pCgshzb", readOther, readOther.rows[0], {{"uFlag", Value(1)}}), emptyLog("pCgsh"))
                  .message,
              "单据的编号、审核状态只能由系统修改！");
    // A header provider of another type.
    EXPECT_EQ(save(*b, "CGSHZB", insertLog("pLlzb", {{{"RQ", Value("2026-12-05")}}}), emptyLog("pCgsh")).message,
              "单据数据不属于此单据类型：pLlzb");
    EXPECT_EQ(save(*b, "NOSUCHZB", emptyLog("pCgshzb"), emptyLog("pCgsh")).message, "不能识别的单据类型：NOSUCHZB");
}

// Audit by levels: below the company's levels only uFlag moves; reaching them posts; the expected
// level guards against a second click or a second user; unaudit returns to 0 from any level.
TEST_F(DocumentMethodsTest, AuditByLevelsPostsOnReachingThem) {
    sql("update CompanyInfo set fAuditNum=2");
    const auto saved = saveReceipt(*conn_);
    const auto first = audit(*conn_, "CGSHZB", saved.id, 0);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.flag, 1);
    EXPECT_EQ(ledgerRows(saved.number), 0);
    EXPECT_EQ(value("select AuditName from CGSHZB").asText(), "管理员");
    EXPECT_EQ(audit(*conn_, "CGSHZB", saved.id, 0).message, "单据已被其他用户修改，请重新打开单据后再操作！");
    const auto second = audit(*conn_, "CGSHZB", saved.id, 1);
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_EQ(second.flag, 2);
    EXPECT_EQ(ledgerRows(saved.number), 2);
    EXPECT_EQ(audit(*conn_, "CGSHZB", saved.id, 2).message, "本单据已经审核");
    EXPECT_EQ(remove(*conn_, "CGSHZB", saved.id).message, "本单据已经审核,不能删除。请反审后再删除单据");
    const auto back = unaudit(*conn_, "CGSHZB", saved.id, 2);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.flag, 0);
    EXPECT_EQ(ledgerRows(saved.number), 0);
    EXPECT_EQ(unaudit(*conn_, "CGSHZB", saved.id, 0).message, "本单据已经反审！");
    // Levels lowered while a document waits between them: its next audit reaches them and posts.
    sql("update CompanyInfo set fAuditNum=3");
    ASSERT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
    sql("update CompanyInfo set fAuditNum=1");
    EXPECT_EQ(audit(*conn_, "CGSHZB", saved.id, 1).message, "本单据已经审核");
    ASSERT_TRUE(unaudit(*conn_, "CGSHZB", saved.id, 1).ok);
    sql("update CompanyInfo set fAuditNum=3");
    ASSERT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
    ASSERT_TRUE(audit(*conn_, "CGSHZB", saved.id, 1).ok);
    sql("update CompanyInfo set fAuditNum=2");
    EXPECT_EQ(audit(*conn_, "CGSHZB", saved.id, 2).message, "本单据已经审核");
    sql("update CompanyInfo set fAuditNum=3");
    ASSERT_TRUE(unaudit(*conn_, "CGSHZB", saved.id, 2).ok);
    ASSERT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
    sql("update CompanyInfo set fAuditNum=2");
    const auto reached = audit(*conn_, "CGSHZB", saved.id, 1);
    ASSERT_TRUE(reached.ok) << reached.message;
    EXPECT_EQ(ledgerRows(saved.number), 2);
}

// Eight clients auditing the same document at the same moment: one succeeds, the others are told
// it changed, and its lines are posted once.
TEST_F(DocumentMethodsTest, ClientsAuditingAtOncePostOnce) {
    const auto saved = saveReceipt(*conn_, "2026-12-05", 5);
    constexpr int kClients = 8;
    std::vector<std::unique_ptr<wire::RemoteConnection>> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(login());
    std::vector<wire::DocumentReply> replies(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] { replies[std::size_t(i)] = audit(*clients[std::size_t(i)], "CGSHZB", saved.id, 0); });
    for (auto& t : threads) t.join();
    int ok = 0;
    for (const auto& r : replies) {
        if (r.ok) ++ok;
        else EXPECT_EQ(r.message, "单据已被其他用户修改，请重新打开单据后再操作！");
    }
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ledgerRows(saved.number), 5);
    EXPECT_EQ(value("select uFlag from CGSHZB").asInteger(), 1);
}

// Each method fails as a whole when one of its statements fails (a trigger stands in for a full
// disk or a constraint): the reply is a failure and the rows stand as before.
TEST_F(DocumentMethodsTest, AFailureInsideAMethodLeavesNothingHalfWritten) {
    const auto posted = saveReceipt(*conn_);
    ASSERT_TRUE(audit(*conn_, "CGSHZB", posted.id, 0).ok);
    const auto draft = saveReceipt(*conn_);
    auto state = [&] {
        return std::to_string(count("select count(*) from CGSHZB")) + "/" + std::to_string(count("select count(*) from CGSH")) +
               "/" + std::to_string(count("select count(*) from Inv_ItemList")) + "/" +
               std::to_string(count("select sum(uFlag) from CGSHZB")) + "/" + std::to_string(counter("CS202612"));
    };
    struct Case {
        const char* what;
        const char* trigger;  // SQLite: fails the statement it fires on
        std::function<wire::DocumentReply()> act;
    };
    const Case cases[] = {
        {"save: the second line fails after the header and the first line",
         "CREATE TRIGGER fail BEFORE INSERT ON CGSH WHEN NEW.HH = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [&] { return saveReceipt(*conn_); }},
        {"audit: the ledger insert fails after uFlag moved",
         "CREATE TRIGGER fail BEFORE INSERT ON Inv_ItemList BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [&] { return audit(*conn_, "CGSHZB", draft.id, 0); }},
        {"unaudit: the ledger delete fails after uFlag moved",
         "CREATE TRIGGER fail BEFORE DELETE ON Inv_ItemList BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [&] { return unaudit(*conn_, "CGSHZB", posted.id, 1); }},
        {"delete: the header fails after the lines went",
         "CREATE TRIGGER fail BEFORE DELETE ON CGSHZB BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [&] { return remove(*conn_, "CGSHZB", draft.id); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string before = state();
        native(k.trigger);
        const auto reply = k.act();
        native("DROP TRIGGER fail");
        EXPECT_FALSE(reply.ok);
        EXPECT_NE(reply.message.find("disk full"), std::string::npos) << reply.message;
        EXPECT_EQ(state(), before);
    }
    // Without the failure each works.
    EXPECT_TRUE(remove(*conn_, "CGSHZB", draft.id).ok);
    EXPECT_EQ(count("select count(*) from CGSH where ZBID=" + std::to_string(draft.id)), 0);
    EXPECT_TRUE(unaudit(*conn_, "CGSHZB", posted.id, 1).ok);
}

}  // namespace
}  // namespace qz::server::testing

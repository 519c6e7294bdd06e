// What each document type's audit writes into the stock ledger: every row of the posting table,
// checked against the ledger after a save and an audit, and nothing left after the unaudit.
#include <gtest/gtest.h>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

// One expected ledger row, with its fields in the order ledgerOf selects them. flag is 1 for stock
// in and -1 for stock out, and je is sl x dj in every case below.
struct Posted {
    // Only the expected rows fill billType. ledgerOf leaves it null and keeps the ledger's text in
    // billTypes_ instead.
    const char* billType;
    int flag;
    int hpid, hh;
    double sl, dj, cbdj, je;
    int custVend, ckid, f1, ygid;
};

// One document type's save input, and the ledger rows its audit must produce.
struct Case {
    const char* what;
    const char* headerTable;
    const char* headerProvider;
    const char* lineProvider;
    const char* prefix;
    Fields header;               // besides RQ
    std::vector<Fields> lines;   // besides ZBID, RQ
    std::vector<Posted> posted;  // in ledger order
};

class DocumentPostingTest : public DocumentFixture {
protected:
    // Reads the ledger rows of one document number, ordered by ID so that they come back in
    // posting order. The bill type cannot live in a const char* built from a temporary row, so
    // each text goes into billTypes_, parallel to the returned vector.
    std::vector<Posted> ledgerOf(const std::string& number) {
        std::vector<Posted> out;
        auto p = rows("select BillType,Flag,HPID,HH,SL,DJ,CBDJ,JE,CustVendID,CKID,F1,YGID from Inv_ItemList where DJBH='" +
                      number + "' order by ID");
        for (const auto& r : p.rows)
            out.push_back({nullptr, int(r[1].asInteger()), int(r[2].asInteger()), int(r[3].asInteger()), r[4].asFloat(),
                           r[5].asFloat(), r[6].asFloat(), r[7].asFloat(), int(r[8].asInteger()), int(r[9].asInteger()),
                           int(r[10].asInteger()), int(r[11].asInteger())});
        // This appends, it does not replace: callers clear billTypes_ before each call.
        for (std::size_t i = 0; i < p.rows.size(); ++i) billTypes_.push_back(p.rows[i][0].asText());
        return out;
    }
    // Indexed like the vector ledgerOf returns, but only while it is cleared before every call.
    std::vector<std::string> billTypes_;
};

// Builds a line's HH, HPID, SL and DJ, then appends `more` without checking for names already
// present. Callers therefore pass only other columns, such as CBDJ, KCSL, SX1 or SRCNO.
Fields line(int hh, int hpid, double sl, double dj, Fields more = {}) {
    Fields f{{"HH", Value(hh)}, {"HPID", Value(hpid)}, {"SL", Value(sl)}, {"DJ", Value(dj)}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

TEST_F(DocumentPostingTest, EachDocumentTypePostsItsRowsAndUnauditTakesThemAway) {
    // The two other-stock-change cases below name these types: the one naming type 1 posts flag 1,
    // the one naming type 2 posts flag -1.
    sql("insert into QTKCBDLX(ID,MC,RKL) values (1,'盘盈入库',True)");
    sql("insert into QTKCBDLX(ID,MC,RKL) values (2,'报损出库',False)");
    onlyCashAccount();  // the purchase return's refund in cash
    const Case cases[] = {
        {"purchase receipt: in, supplier, purchase type", "CGSHZB", "pCgshzb", "pCgsh", "CS",
         {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"CGLX", Value(2)}, {"YGID", Value(5)}},
         {line(1, 1, 10, 2), line(2, 2, 5, 3)},
         {{"CS", 1, 1, 1, 10, 2, 2, 20, 7, 1, 2, 5}, {"CS", 1, 2, 2, 5, 3, 3, 15, 7, 1, 2, 5}}},
        {"purchase return: out, return type", "CGTHZB", "pCgthzb", "pCgth", "CT",
         {{"GYSID", Value(7)}, {"CKID", Value(2)}, {"THLX", Value(1)}, {"YGID", Value(5)}, {"SFKFSID", Value(1)},
          {"ZHID", Value(1)}},
         {line(1, 1, 4, 2.5)},
         {{"CT", -1, 1, 1, 4, 2.5, 2.5, 10, 7, 2, 1, 5}}},
        {"sales delivery: out at cost, customer, sales type", "XSKDZB", "pXskdzb", "pXskd", "XS",
         {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(2)}, {"YGID", Value(5)}},
         {line(1, 2, 3, 9, {{"CBDJ", Value(4.0)}})},
         {{"XS", -1, 2, 1, 3, 9, 4, 27, 9, 1, 2, 5}}},
        {"sales return: in at cost", "XSTHZB", "pXsthzb", "pXsth", "XT",
         {{"KHID", Value(9)}, {"CKID", Value(1)}, {"THLX", Value(2)}, {"YGID", Value(5)}},
         {line(1, 2, 1, 9, {{"CBDJ", Value(4.0)}})},
         {{"XT", 1, 2, 1, 1, 9, 4, 9, 9, 1, 2, 5}}},
        {"retail sale: out as PS", "LSKDZB", "pLskdzb", "pLskd", "LS",
         {{"KHID", Value(9)}, {"CKID", Value(2)}, {"XSLX", Value(1)}, {"YGID", Value(5)}},
         {line(1, 1, 2, 6, {{"CBDJ", Value(2.0)}})},
         {{"PS", -1, 1, 1, 2, 6, 2, 12, 9, 2, 1, 5}}},
        {"requisition: out to the employee", "LLZB", "pLlzb", "pLl", "LL", {{"CKID", Value(1)}, {"YGID", Value(5)}},
         {line(1, 1, 2, 3), line(2, 2, 1, 4)},
         {{"LL", -1, 1, 1, 2, 3, 3, 6, 0, 1, 0, 5}, {"LL", -1, 2, 2, 1, 4, 4, 4, 0, 1, 0, 5}}},
        {"requisition return: in", "TLZB", "pTlzb", "pTl", "TL", {{"CKID", Value(2)}, {"YGID", Value(5)}},
         {line(1, 1, 2, 3)},
         {{"TL", 1, 1, 1, 2, 3, 3, 6, 0, 2, 0, 5}}},
        {"product receipt: in as CJ, no employee", "CPJCZB", "pCpjczb", "pCpjc", "CP", {{"CKID", Value(1)}, {"YGID", Value(5)}},
         {line(1, 3, 5, 7)},
         {{"CJ", 1, 3, 1, 5, 7, 7, 35, 0, 1, 0, 0}}},
        {"transfer: every line in and out, kind as bill type", "CKDBZB", "pCkdbzb", "pCkdb", "DB",
         {{"DCCID", Value(1)}, {"DRCID", Value(2)}, {"DBTYPE", Value("CKDB")}},
         {line(1, 1, 2, 3), line(2, 2, 4, 1)},
         {{"CKDB", 1, 1, 1, 2, 3, 3, 6, 0, 2, 0, 0},
          {"CKDB", 1, 2, 2, 4, 1, 1, 4, 0, 2, 0, 0},
          {"CKDB", -1, 1, 1, 2, 3, 3, 6, 0, 1, 0, 0},
          {"CKDB", -1, 2, 2, 4, 1, 1, 4, 0, 1, 0, 0}}},
        {"stock count: counted minus book quantity, equal lines skipped", "KCPDZB", "pKcpdzb", "pKcpd", "PD",
         {{"CKID", Value(1)}, {"BillType", Value("KCPD")}},
         {line(1, 1, 8, 2, {{"KCSL", Value(10.0)}}), line(2, 2, 5, 2, {{"KCSL", Value(5.0)}}),
          line(3, 3, 4, 1, {{"KCSL", Value(1.0)}})},
         {{"KCPD", 1, 1, 1, -2, 2, 2, -4, 0, 1, 0, 0}, {"KCPD", 1, 3, 3, 3, 1, 1, 3, 0, 1, 0, 0}}},
        {"stock adjustment: the quantity as it stands", "KCPDZB", "pKcpdzb", "pKcpd", "PD",
         {{"CKID", Value(2)}, {"BillType", Value("KCTZ")}},
         {line(1, 1, -3, 2, {{"KCSL", Value(10.0)}})},
         {{"KCTZ", 1, 1, 1, -3, 2, 2, -6, 0, 2, 0, 0}}},
        {"other stock change of an inbound type", "QTKCBDZB", "pQtkcbdzb", "pQtkcbd", "QB",
         {{"CKID", Value(1)}, {"QTKCBDLXID", Value(1)}, {"CRLX", Value(2)}},
         {line(1, 2, 6, 1.5)},
         {{"QB", 1, 2, 1, 6, 1.5, 1.5, 9, 0, 1, 0, 0}}},
        {"other stock change of an outbound type", "QTKCBDZB", "pQtkcbdzb", "pQtkcbd", "QB",
         {{"CKID", Value(1)}, {"QTKCBDLXID", Value(2)}, {"CRLX", Value(1)}},
         {line(1, 2, 6, 1.5)},
         {{"QB", -1, 2, 1, 6, 1.5, 1.5, 9, 0, 1, 0, 0}}},
        {"assembly: the product in as line 1, the parts out", "CKZZZB", "pCkzzzb", "pCkzz", "ZZ",
         {{"CKID", Value(2)}, {"BillType", Value("HPZZ")}, {"HPID", Value(3)}, {"SL", Value(1.0)}, {"DJ", Value(30.0)}},
         {line(1, 1, 2, 5), line(2, 2, 4, 5)},
         {{"HPZZ", 1, 3, 1, 1, 30, 30, 30, 0, 2, 0, 0},
          {"HPZZ", -1, 1, 1, 2, 5, 5, 10, 0, 2, 0, 0},
          {"HPZZ", -1, 2, 2, 4, 5, 5, 20, 0, 2, 0, 0}}},
        {"disassembly: the product out, the parts in", "CKZZZB", "pCkzzzb", "pCkzz", "ZZ",
         {{"CKID", Value(2)}, {"BillType", Value("HPCF")}, {"HPID", Value(3)}, {"SL", Value(1.0)}, {"DJ", Value(30.0)}},
         {line(1, 1, 2, 5)},
         {{"HPCF", -1, 3, 1, 1, 30, 30, 30, 0, 2, 0, 0}, {"HPCF", 1, 1, 1, 2, 5, 5, 10, 0, 2, 0, 0}}},
        {"purchase order: only uFlag", "CGDDZB", "pCgddzb", "pCgdd", "CD", {{"GYSID", Value(7)}}, {line(1, 1, 2, 3)}, {}},
        {"requisition of purchase (lines without own key): only uFlag", "CGSQZB", "pCgsqzb", "pCgsq", "CQ", {},
         {line(1, 1, 2, 3)}, {}},
    };
    // Each case saves, audits and reads back its ledger, then unaudits. Ledger rows are always
    // selected by the document's own number, so one case's rows never reach another's.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Fields header = k.header;
        // RQ is appended here to the header and to every line, so the case table leaves it out.
        header.push_back({"RQ", Value("2026-12-05")});
        std::vector<Fields> lines;
        // The loop variable is a copy, so appending RQ leaves k.lines unchanged.
        for (Fields l : k.lines) {
            l.push_back({"RQ", Value("2026-12-05")});
            lines.push_back(l);
        }
        const auto saved = save(*conn_, k.headerTable, insertLog(k.headerProvider, {header}), insertLog(k.lineProvider, lines));
        ASSERT_TRUE(saved.ok) << saved.message;
        // The two-letter prefix is the document type's, and it need not match the ledger bill
        // type. Both stock cases number as PD, and a retail sale numbered LS posts PS.
        EXPECT_EQ(saved.number.substr(0, 2), k.prefix);
        // The last argument is the document's audit level before the step: 0 when auditing here,
        // and 1 for the unaudit below, matching the flag 1 the audit reports.
        const auto audited = audit(*conn_, k.headerTable, saved.id, 0);
        ASSERT_TRUE(audited.ok) << audited.message;
        EXPECT_EQ(audited.flag, 1);
        // ledgerOf appends to billTypes_, so the texts left from the previous case must go first;
        // otherwise index i would not be ledger row i.
        billTypes_.clear();
        const auto got = ledgerOf(saved.number);
        // ASSERT rather than EXPECT: the loop below indexes both vectors with the same i, and
        // stopping on a size mismatch keeps those indexes in range.
        ASSERT_EQ(got.size(), k.posted.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("ledger row " + std::to_string(i + 1));
            const Posted& want = k.posted[i];
            // billTypes_ holds std::string, so == compares the text of the expected const char*,
            // not the pointer.
            EXPECT_EQ(billTypes_[i], want.billType);
            EXPECT_EQ(got[i].flag, want.flag);
            EXPECT_EQ(got[i].hpid, want.hpid);
            EXPECT_EQ(got[i].hh, want.hh);
            // The expected values (2.5 x 4 = 10, 1.5 x 6 = 9) are exact in double arithmetic, so
            // EXPECT_DOUBLE_EQ's few-ULP tolerance is never needed.
            EXPECT_DOUBLE_EQ(got[i].sl, want.sl);
            EXPECT_DOUBLE_EQ(got[i].dj, want.dj);
            EXPECT_DOUBLE_EQ(got[i].cbdj, want.cbdj);
            EXPECT_DOUBLE_EQ(got[i].je, want.je);
            EXPECT_EQ(got[i].custVend, want.custVend);
            EXPECT_EQ(got[i].ckid, want.ckid);
            EXPECT_EQ(got[i].f1, want.f1);
            EXPECT_EQ(got[i].ygid, want.ygid);
        }
        // Unaudit starts from level 1, the flag the audit just set, and must remove every ledger
        // row carrying this number.
        const auto back = unaudit(*conn_, k.headerTable, saved.id, 1);
        ASSERT_TRUE(back.ok) << back.message;
        EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + saved.number + "'"), 0);
    }
}

// The company's goods attributes travel from the lines into the ledger; others stay empty.
TEST_F(DocumentPostingTest, AttributeColumnsTheCompanyUsesArePosted) {
    // Only attributes 1 and 4 get names; attribute 2 stays unnamed, so the SX2 value sent on the
    // line must not reach the ledger.
    sql("update CompanyInfo set HP_SX1='颜色', HP_SX4='长度'");
    // No RQ is added to the line here; the header's RQ is the only date sent.
    const auto saved = save(*conn_, "CGSHZB",
                            insertLog("pCgshzb", {{{"RQ", Value("2026-12-05")}, {"GYSID", Value(7)}, {"CKID", Value(1)}}}),
                            insertLog("pCgsh", {line(1, 1, 1, 1, {{"SX1", Value("红")}, {"SX2", Value("大")}, {"SX4", Value(2.5)}})}));
    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_TRUE(audit(*conn_, "CGSHZB", saved.id, 0).ok);
    auto p = rows("select SX1, SX2, SX4 from Inv_ItemList where DJBH='" + saved.number + "'");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0][0].asText(), "红");
    // SX2 was sent as text on the line but belongs to no named attribute, so the ledger keeps it
    // null.
    EXPECT_TRUE(p.rows[0][1].isNull());
    EXPECT_DOUBLE_EQ(p.rows[0][2].asFloat(), 2.5);
}

// Two postings differ from the letter of the posting table on purpose. A stock count posts the
// amount of its difference (difference x price), so that a ledger row's amount goes with its
// quantity: posting the counted quantity x price would value a shortage of 2 as a gain of 16. An
// other stock change posts its lines' goods attributes as every other document does, so that
// stock by attribute stays whole.
TEST_F(DocumentPostingTest, StockCountPostsTheDifferencesAmountAndOtherChangesTheirAttributes) {
    // Attribute names are set for the second half of this test, which checks that a stock change
    // carries SX1 and SX4.
    sql("update CompanyInfo set HP_SX1='颜色', HP_SX4='长度'");
    sql("insert into QTKCBDLX(ID,MC,RKL) values (1,'盘盈入库',True)");
    // The line counts 8 against a book quantity (KCSL) of 10, so the posted difference is 8 - 10 =
    // -2 and its amount -2 x 2 = -4.
    const auto stockCount = save(*conn_, "KCPDZB",
                            insertLog("pKcpdzb", {{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)}, {"BillType", Value("KCPD")}}}),
                            insertLog("pKcpd", {line(1, 1, 8, 2, {{"KCSL", Value(10.0)}, {"RQ", Value("2026-12-05")}})}));
    ASSERT_TRUE(stockCount.ok) << stockCount.message;
    ASSERT_TRUE(audit(*conn_, "KCPDZB", stockCount.id, 0).ok);
    auto p = rows("select SL, JE from Inv_ItemList where DJBH='" + stockCount.number + "'");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(p.rows[0][0].asFloat(), -2);
    EXPECT_DOUBLE_EQ(p.rows[0][1].asFloat(), -4) << "difference x price, not counted quantity x price (16)";

    // Type 1 is the inbound type inserted above. No CRLX is sent here, unlike the table-driven
    // case.
    const auto change = save(*conn_, "QTKCBDZB",
                             insertLog("pQtkcbdzb", {{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)}, {"QTKCBDLXID", Value(1)}}}),
                             insertLog("pQtkcbd", {line(1, 2, 6, 1.5, {{"SX1", Value("红")}, {"SX4", Value(2.5)}, {"RQ", Value("2026-12-05")}})}));
    ASSERT_TRUE(change.ok) << change.message;
    ASSERT_TRUE(audit(*conn_, "QTKCBDZB", change.id, 0).ok);
    // p is reused; the earlier result is no longer needed.
    p = rows("select SX1, SX4 from Inv_ItemList where DJBH='" + change.number + "'");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0][0].asText(), "红");
    EXPECT_DOUBLE_EQ(p.rows[0][1].asFloat(), 2.5);
}

// A first-in-first-out requisition line consumes the receipt row it was taken from: audit adds its
// quantity to that row's RefSL, unaudit gives it back, and posting again never adds twice.
TEST_F(DocumentPostingTest, FifoRequisitionAdjustsTheSourceReceiptRowOnce) {
    const auto receipt = save(*conn_, "CGSHZB",
                              insertLog("pCgshzb", {{{"RQ", Value("2026-12-01")}, {"GYSID", Value(7)}, {"CKID", Value(1)}}}),
                              insertLog("pCgsh", {line(1, 1, 10, 2), line(2, 3, 10, 2), line(3, 3, 10, 2)}));
    ASSERT_TRUE(receipt.ok) << receipt.message;
    // The receipt is audited before fAuditNum is raised, so it posts at once and its ledger rows,
    // RefSL included, exist before the requisition.
    ASSERT_TRUE(audit(*conn_, "CGSHZB", receipt.id, 0).ok);
    const auto req = save(*conn_, "LLZB", insertLog("pLlzb", {{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)}}}),
                          insertLog("pLl", {line(1, 3, 4, 2, {{"SRCNO", Value(receipt.number)}, {"SRCSEQ", Value(3)}}),
                                            line(2, 1, 2, 2, {{"SRCNO", Value(receipt.number)}, {"SRCSEQ", Value(1)}})}));
    ASSERT_TRUE(req.ok) << req.message;
    // refOf reads RefSL from the receipt's ledger row for receipt line hh.
    auto refOf = [&](int hh) {
        return value("select RefSL from Inv_ItemList where DJBH='" + receipt.number + "' and HH=" + std::to_string(hh)).asFloat();
    };
    // Two audit levels from here on. The requisition posts only when its last level is reached, so
    // the first audit must leave RefSL untouched.
    sql("update CompanyInfo set fAuditNum=2");
    ASSERT_TRUE(audit(*conn_, "LLZB", req.id, 0).ok);
    EXPECT_DOUBLE_EQ(refOf(3), 0) << "not posted at the first of two levels";
    ASSERT_TRUE(audit(*conn_, "LLZB", req.id, 1).ok);
    EXPECT_DOUBLE_EQ(refOf(3), 4);
    EXPECT_DOUBLE_EQ(refOf(1), 0) << "goods costed by moving average consume nothing";
    // Levels raised after posting: the next audit posts again, the quantity stays taken once.
    sql("update CompanyInfo set fAuditNum=3");
    // With three levels, auditing from level 2 posts again. RefSL stays 4 rather than 8, and the
    // ledger still holds exactly one row per requisition line.
    ASSERT_TRUE(audit(*conn_, "LLZB", req.id, 2).ok);
    EXPECT_DOUBLE_EQ(refOf(3), 4);
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + req.number + "'"), 2);
    // Unauditing from level 3, the posting level, returns the 4 taken, so RefSL is back at 0.
    ASSERT_TRUE(unaudit(*conn_, "LLZB", req.id, 3).ok);
    EXPECT_DOUBLE_EQ(refOf(3), 0);
    // Unaudited from a level that had not posted: nothing to give back.
    ASSERT_TRUE(audit(*conn_, "LLZB", req.id, 0).ok);
    // With fAuditNum still 3, level 1 never posted, so this unaudit has nothing to return and
    // RefSL must not drop below 0.
    ASSERT_TRUE(unaudit(*conn_, "LLZB", req.id, 1).ok);
    EXPECT_DOUBLE_EQ(refOf(3), 0);
}

// A count saved as 'CS' or 'XS' posted purchase receipts and sales, a transfer saved as 'CS' FIFO
// layers: the ledger bill type of a count, transfer or assembly is one of its kinds, spelt as the
// server spells it; any other is refused by the save, and by the audit of a header changed since.
TEST_F(DocumentPostingTest, LedgerBillTypesAreTheKindsOfTheDocumentType) {
    // One kind sent in one kind field of a document type, and what the ledger must show for it.
    struct KindCase {
        const char* table;
        const char* headerProvider;
        const char* lineProvider;
        Fields header;  // besides RQ and the kind
        const char* field;
        const char* kind;
        const char* posted;  // the ledger's bill type; null: refused
    };
    // Shared headers for the three kinds of document. The assembly header carries its own product
    // (HPID 3, 1 at 30), as the assembly requires.
    const Fields stockCount{{"CKID", Value(1)}}, transfer{{"DCCID", Value(1)}, {"DRCID", Value(2)}},
        assembly{{"CKID", Value(2)}, {"HPID", Value(3)}, {"SL", Value(1.0)}, {"DJ", Value(30.0)}};
    // The accepted kinds are trimmed and upper-cased before posting: "kccs " posts KCCS and "ckdb"
    // posts CKDB. A kind belonging to another document type, such as CS, XS or LL, is refused.
    const KindCase cases[] = {
        {"KCPDZB", "pKcpdzb", "pKcpd", stockCount, "BillType", "CS", nullptr},
        {"KCPDZB", "pKcpdzb", "pKcpd", stockCount, "BillType", "XS", nullptr},
        {"KCPDZB", "pKcpdzb", "pKcpd", stockCount, "BillType", "", nullptr},
        {"KCPDZB", "pKcpdzb", "pKcpd", stockCount, "BillType", "KCTZ", "KCTZ"},
        {"KCPDZB", "pKcpdzb", "pKcpd", stockCount, "BillType", "kccs ", "KCCS"},
        {"CKDBZB", "pCkdbzb", "pCkdb", transfer, "DBTYPE", "CS", nullptr},
        {"CKDBZB", "pCkdbzb", "pCkdb", transfer, "DBTYPE", "ckdb", "CKDB"},
        {"CKDBZB", "pCkdbzb", "pCkdb", transfer, "DBTYPE", "SCLL", "SCLL"},
        {"CKZZZB", "pCkzzzb", "pCkzz", assembly, "BillType", "LL", nullptr},
        {"CKZZZB", "pCkzzzb", "pCkzz", assembly, "BillType", "HPCF", "HPCF"},
    };
    for (const KindCase& k : cases) {
        // The kind is quoted in the trace so that a blank kind, or one with a trailing space,
        // stays visible.
        SCOPED_TRACE(std::string(k.table) + " " + k.field + " '" + k.kind + "'");
        Fields header = k.header;
        header.push_back({"RQ", Value("2026-12-05")});
        header.push_back({k.field, Value(k.kind)});
        const auto saved = save(*conn_, k.table, insertLog(k.headerProvider, {header}),
                                insertLog(k.lineProvider, {line(1, 1, 2, 5, {{"RQ", Value("2026-12-05")}})}));
        // The save must succeed exactly when the case expects a posted bill type.
        EXPECT_EQ(saved.ok, k.posted != nullptr) << saved.message;
        if (!k.posted) {
            // A refused case goes no further: the message must carry the invalid-kind text, and
            // nothing is audited.
            EXPECT_NE(saved.message.find("单据类别无效"), std::string::npos) << saved.message;
            continue;
        }
        ASSERT_TRUE(audit(*conn_, k.table, saved.id, 0).ok);
        // DISTINCT must give a single value: every ledger row of the document, on both the in and
        // out sides, carries the same kind.
        const auto kinds = rows("select distinct BillType from Inv_ItemList where DJBH='" + saved.number + "'");
        ASSERT_EQ(kinds.rows.size(), 1u);
        EXPECT_EQ(kinds.rows[0][0].asText(), k.posted);
    }
    // A saved count whose kind became 'CS' afterwards (by the administrator's SQL) is not posted.
    const auto saved = save(*conn_, "KCPDZB", insertLog("pKcpdzb", {{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)},
                                                                    {"BillType", Value("KCTZ")}}}),
                            insertLog("pKcpd", {line(1, 1, 2, 5, {{"RQ", Value("2026-12-05")}})}));
    ASSERT_TRUE(saved.ok) << saved.message;
    // This change in the table bypasses the save's check, so only the audit can catch it.
    sql("update KCPDZB set BillType='CS' where ID=" + std::to_string(saved.id));
    const auto audited = audit(*conn_, "KCPDZB", saved.id, 0);
    EXPECT_FALSE(audited.ok);
    EXPECT_NE(audited.message.find("单据类别无效：CS"), std::string::npos) << audited.message;
    // The count covers the whole ledger, not just this number. No case in the loop above posted CS
    // either.
    EXPECT_EQ(count("select count(*) from Inv_ItemList where BillType='CS'"), 0);
    // The header's uFlag must still read 0: the refused audit left the document unaudited.
    EXPECT_EQ(count("select uFlag from KCPDZB where ID=" + std::to_string(saved.id)), 0);
}

}  // namespace
}  // namespace qz::server::testing

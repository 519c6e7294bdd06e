// Every document that moves money names its payment method and account, on both engines: a sales
// return refunded in cash was audited with no account (XSJE 30, ZHID 0) and the cash book showed
// the 30 under no account; a purchase return and a purchase payment the same. An account left
// empty is the method's own; without a method, or a method without an account, the save is
// refused with the text of the document's window. One table over the money documents.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Fields goodsLine(bool cost) {
    Fields f{{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"CKID", Value(1)}, {"HPID", Value(1)}, {"SL", Value(10.0)},
             {"DJ", Value(3.0)}, {"NZK", Value(1.0)}, {"RECID", Value("x")}};
    if (cost) f.push_back({"CBDJ", Value(1.0)});
    return f;
}
Fields classLine() { return {{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"SRZCLBID", Value(1)}, {"JE", Value(30.0)}, {"RECID", Value("x")}}; }

// A document that moves 30 (its header and lines), the same document moving nothing (where it can),
// and the refusals of its window.
struct MoneyDocument {
    const char* what;
    const char* table;
    const char* headerProvider;
    const char* lineProvider;
    Fields header;       // moves money
    Fields movesNothing;  // replaces fields of header so that no money moves; empty: it always moves money
    std::vector<Fields> lines;
    const char* noMethod;
    const char* noAccount;
    const char* cashColumn;  // what the cash book reads: 30 after the save
};

const MoneyDocument kDocuments[] = {
    {"cash purchase", "CGSHZB", "pCgshzb", "pCgsh",
     {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"CGLX", Value(1)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}, {"XFJE", Value(30.0)}},
     {{"XFJE", Value(0.0)}}, {goodsLine(false)}, "结算方式不能为空！", "付款账户不能为空！", "XFJE"},
    {"purchase return refunded in cash", "CGTHZB", "pCgthzb", "pCgth",
     {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"THLX", Value(1)}}, {{"THLX", Value(2)}}, {goodsLine(false)},
     "结算方式不能为空！", "收款账户不能为空！", "XFJE"},
    {"cash sale", "XSKDZB", "pXskdzb", "pXskd",
     {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(1)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}, {"XSJE", Value(30.0)}},
     {{"XSJE", Value(0.0)}}, {goodsLine(true)}, "结算方式不能为空！", "收款账户不能为空！", "XSJE"},
    {"retail sale", "LSKDZB", "pLskdzb", "pLskd",
     {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(1)}, {"XSJE", Value(30.0)}}, {{"XSJE", Value(0.0)}},
     {goodsLine(true)}, "收款方式不能为空！", "收款账户不能为空！", "XSJE"},
    {"sales return refunded in cash", "XSTHZB", "pXsthzb", "pXsth",
     {{"KHID", Value(9)}, {"CKID", Value(1)}, {"THLX", Value(1)}}, {{"THLX", Value(2)}}, {goodsLine(true)},
     "付款方式不能为空！", "退款账户不能为空！", "XSJE"},
    {"purchase payment", "CGFKZB", "pCgfkzb", "pCgfk", {{"GYSID", Value(7)}, {"FKLX", Value(2)}, {"JE", Value(30.0)}},
     {{"JE", Value(0.0)}}, {}, "付款方式不能为空！", "付款账户不能为空！", "FKJE"},
    {"sales receipt", "XSSKZB", "pXsskzb", "pXssk", {{"KHID", Value(9)}, {"FKLX", Value(2)}, {"JE", Value(30.0)}}, {}, {},
     "收款方式不能为空！", "收款账户不能为空！", "FKJE"},
    {"expense", "FYKZZB", "pFykzzb", "pFykz", {{"GYSID", Value(7)}, {"JE", Value(30.0)}}, {}, {classLine()}, "付款方式不能为空！",
     "付款账户不能为空！", "JE"},
    {"other income", "QTSRZB", "pQtsrzb", "pQtsr", {{"KHID", Value(9)}, {"JE", Value(30.0)}}, {}, {classLine()}, "收款方式不能为空！",
     "收款账户不能为空！", "JE"},
};

class CashAccountTest : public EngineDocumentFixture {
protected:
    CashAccountTest() : EngineDocumentFixture("qz_cash_") {}
    void SetUp() override {
        EngineDocumentFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"SFKFS", "ZH", "SRZCLB"}) sql(std::string("delete from ") + t);
        sql("insert into ZH(ID,MC) values (1,'现金柜')");
        sql("insert into ZH(ID,MC) values (2,'工行')");
        sql("insert into SFKFS(ID,MC,ZHID) values (1,'现金',1)");  // with its own account
        sql("insert into SFKFS(ID,MC,ZHID) values (2,'支票',0)");  // without one
        sql("insert into SRZCLB(ID,BH,MC,SRL) values (1,'01','杂费',0)");
    }

    wire::DocumentReply saveNew(const MoneyDocument& d, const Fields& changes) {
        Fields header{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}};
        header.insert(header.end(), d.header.begin(), d.header.end());
        for (const auto& c : changes) {
            auto it = std::find_if(header.begin(), header.end(), [&](const auto& f) { return f.first == c.first; });
            if (it == header.end()) header.push_back(c);
            else it->second = c.second;
        }
        return saveAsSent(*conn_, d.table, insertLog(d.headerProvider, {header}), insertLog(d.lineProvider, d.lines));
    }
    Value stored(const MoneyDocument& d, const std::string& column, std::int64_t id) {
        return value("select " + column + " from " + d.table + " where ID=" + std::to_string(id));
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

TEST_P(CashAccountTest, MoneyMovesOnlyThroughAnAccount) {
    for (const MoneyDocument& d : kDocuments) {
        SCOPED_TRACE(d.what);
        struct Case {
            const char* what;
            Fields changes;
            const char* refusal;  // none: saved
            std::int64_t account;  // the account stored when saved
        };
        const Case cases[] = {
            {"no method, no account", {}, d.noMethod, 0},
            {"no method, an account", {{"ZHID", Value(2)}}, d.noMethod, 0},
            {"a method without its own account", {{"SFKFSID", Value(2)}}, d.noAccount, 0},
            {"a method of no row", {{"SFKFSID", Value(9)}, {"ZHID", Value(1)}}, "不存在", 0},
            {"an account of no row", {{"SFKFSID", Value(1)}, {"ZHID", Value(9)}}, "不存在", 0},
            {"the method's own account taken", {{"SFKFSID", Value(1)}}, nullptr, 1},
            {"the account chosen kept", {{"SFKFSID", Value(1)}, {"ZHID", Value(2)}}, nullptr, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto reply = saveNew(d, c.changes);
            if (c.refusal) {
                EXPECT_FALSE(reply.ok) << "stored as " << reply.number;
                EXPECT_TRUE(contains(reply.message, c.refusal)) << reply.message;
                EXPECT_EQ(count(std::string("select count(*) from ") + d.table), 0);
                continue;
            }
            ASSERT_TRUE(reply.ok) << reply.message;
            EXPECT_EQ(stored(d, "ZHID", reply.id).asInteger(), c.account);
            EXPECT_DOUBLE_EQ(stored(d, d.cashColumn, reply.id).asFloat(), 30) << "the cash book reads another amount";
            ASSERT_TRUE(remove(*conn_, d.table, reply.id).ok);
        }
        // Moving nothing, a document needs no account.
        if (!d.movesNothing.empty()) {
            const auto reply = saveNew(d, d.movesNothing);
            ASSERT_TRUE(reply.ok) << reply.message;
            EXPECT_EQ(stored(d, "ZHID", reply.id).asInteger(), 0);
            ASSERT_TRUE(remove(*conn_, d.table, reply.id).ok);
        }
    }
}

// The attack as it was made: a sales return refunded in cash with its account left empty is
// refused; with the cash method it is audited and its 30 is the cash account's.
TEST_P(CashAccountTest, ARefundInCashIsTheAccountsAfterItsAudit) {
    const MoneyDocument& refund = kDocuments[4];
    ASSERT_STREQ(refund.table, "XSTHZB");
    EXPECT_FALSE(saveNew(refund, {{"SFKFSID", Value(0)}, {"ZHID", Value(0)}}).ok);
    const auto saved = saveNew(refund, {{"SFKFSID", Value(1)}});
    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_TRUE(audit(*conn_, "XSTHZB", saved.id, 0).ok);
    EXPECT_EQ(count("select count(*) from XSTHZB where uFlag=1 and XSJE<>0 and (ZHID=0 or ZHID is null)"), 0);
    EXPECT_DOUBLE_EQ(value("select sum(XSJE) from XSTHZB where uFlag=1 and ZHID=1").asFloat(), 30);
}

INSTANTIATE_TEST_SUITE_P(Engines, CashAccountTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

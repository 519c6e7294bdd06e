// Values no column should hold, sent as a clerk's client could send them, on both engines: blobs
// and texts where a short text or a number belongs, a quantity that is not a number (stored as
// NULL on SQLite and posted so), an assembly whose product and quantity went unchecked, and a
// number with a blank that made a second document of the same visible number.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "DocumentFixture.h"
#include "server/db/Database.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ValueRefusalTest : public EngineDocumentFixture {
protected:
    ValueRefusalTest() : EngineDocumentFixture("qz_val_") {}


    // An assembly of goods 1 from two of goods 2, with the header's fields replaced by `changes`.
    wire::DocumentReply saveAssembly(const Fields& changes) {
        Fields header{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"BillType", Value("HPZZ")},
                      {"CKID", Value(1)},      {"HPID", Value(1)},          {"SL", Value(5.0)},
                      {"DJ", Value(2.0)}};
        for (const auto& [name, value] : changes)
            for (auto& f : header)
                if (f.first == name) f.second = value;
        return save(*conn_, "CKZZZB", insertLog("pCkzzzb", {header}),
                    insertLog("pCkzz", {{{"HH", Value(1)}, {"HPID", Value(2)}, {"SL", Value(2.0)}, {"DJ", Value(1.0)}}}));
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

TEST_P(ValueRefusalTest, DocumentsRefuseValuesNoColumnHolds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string what;
        Fields header, line;
        std::string message;          // part of the refusal on SQLite
        std::string postgresMessage;  // on PostgreSQL
    };
    const std::vector<Case> cases = {
        {"a blob of 5,000,000 bytes in a VARCHAR(40)", {{"BZ", Value(Blob{std::string(5'000'000, 'b')})}}, {},
         "BZ 是文字字段，不能保存二进制数据", "文字字段不能保存二进制数据"},
        {"a text where the price belongs", {}, {{"DJ", Value("abc")}}, "DJ", "数据格式无效：“abc”"},
        {"a quantity that is not a number", {}, {{"SL", Value(nan)}}, db::kInvalidNumber, db::kInvalidNumber},
        {"a price that is not a number", {}, {{"DJ", Value(nan)}}, db::kInvalidNumber, db::kInvalidNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fields line{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(10.0)}, {"DJ", Value(3.0)}, {"RECID", Value("x")}};
        for (const auto& f : c.line)
            for (auto& l : line)
                if (l.first == f.first) l.second = f.second;
        Fields header{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)}, {"CKID", Value(1)},
                      {"CGLX", Value(2)}};
        for (const auto& f : c.header) header.push_back(f);
        const auto reply = save(*conn_, "CGSHZB", insertLog("pCgshzb", {header}), insertLog("pCgsh", {line}));
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(contains(reply.message, GetParam() == 0 ? c.message : c.postgresMessage)) << reply.message;
        EXPECT_EQ(count("select count(*) from CGSHZB"), 0);
        EXPECT_EQ(count("select count(*) from CGSH"), 0);
    }
    EXPECT_EQ(count("select count(*) from Inv_ItemList"), 0);
}

// The product of an assembly went unchecked: a quantity of -1000 and goods 999999 were saved and
// posted.
TEST_P(ValueRefusalTest, AnAssemblysHeaderIsCheckedLikeALine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Fields header;
        std::string message;
    };
    const Case cases[] = {
        {{{"SL", Value(-1000.0)}}, "表头的数量不能为负数"},
        {{{"HPID", Value(999999)}}, "表头的货品不存在"},
        {{{"DJ", Value(-2.0)}}, "表头的单价不能为负数"},
        {{{"SL", Value(1e300)}}, "超出范围"},
        {{{"SL", Value(nan)}}, db::kInvalidNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.front().first + " " + c.header.front().second.asText());
        const auto reply = saveAssembly(c.header);
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(contains(reply.message, c.message)) << reply.message;
    }
    EXPECT_EQ(count("select count(*) from CKZZZB"), 0);

    const auto saved = saveAssembly({});
    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_TRUE(audit(*conn_, "CKZZZB", saved.id, 0).ok);
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + saved.number + "' and HPID=1 and SL=5"), 1);
}

// A number and the same number with a blank after it were two documents of one visible number.
TEST_P(ValueRefusalTest, ANumberWithABlankIsRefused) {
    const auto first = saveReceipt(*conn_);
    const auto second = saveReceipt(*conn_);
    ASSERT_TRUE(first.ok && second.ok) << first.message << second.message;
    const auto read = rowsOf(*conn_, "pCgshzb", "ID", second.id);
    ASSERT_EQ(read.rows.size(), 1u);
    for (const std::string& number : {first.number + " ", " " + first.number, second.number + "\t", second.number + "\xE3\x80\x80"}) {
        SCOPED_TRACE(number);
        const auto reply = save(*conn_, "CGSHZB", changeLog("pCgshzb", read, read.rows[0], {{"DJBH", Value(number)}}),
                                emptyLog("pCgsh"));
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(contains(reply.message, "单号不能含有空格")) << reply.message;
    }
    EXPECT_EQ(value("select DJBH from CGSHZB where ID=" + std::to_string(second.id)).asText(), second.number);
}

// Master data written by a provider's change log and by client SQL with a bound value: a blob of
// 100,000 bytes in a supplier's VARCHAR(12) code, a text in a goods' price.
TEST_P(ValueRefusalTest, ProviderAppliesAndBoundValuesAreChecked) {
    const auto suppliers = rowsOf(*conn_, "pGys", "ID", 7);
    ASSERT_EQ(suppliers.rows.size(), 1u);
    const Value bigBlob(Blob{std::string(100'000, 'c')});
    const auto applied =
        conn_->applyUpdates({{changeLog("pGys", suppliers, suppliers.rows[0], {{"BH", bigBlob}})}, 0});
    EXPECT_FALSE(applied.committed);
    ASSERT_EQ(applied.errors.size(), 1u);
    EXPECT_TRUE(contains(applied.errors[0].message, "不能保存二进制数据")) << applied.errors[0].message;

    wire::ExecuteRequest bound{"pTmp", "update GYS set BH=? where ID=7", {bigBlob}};
    EXPECT_NE(errorOf([&] { conn_->execute(bound); }), "");
    bound.params = {Value(std::string(100'000, 'c'))};
    EXPECT_NE(errorOf([&] { conn_->execute(bound); }), "");
    bound.commandText = "update HP set JJ=? where ID=1";
    bound.params = {Value("abc")};
    EXPECT_NE(errorOf([&] { conn_->execute(bound); }), "");
    bound.params = {Value(std::numeric_limits<double>::quiet_NaN())};
    EXPECT_TRUE(contains(errorOf([&] { conn_->execute(bound); }), db::kInvalidNumber));
    EXPECT_EQ(value("select BH from GYS where ID=7").asText(), "G7");
    EXPECT_EQ(value("select count(*) from HP where ID=1 and JJ=0").asInteger(), 1);
}

// A blob written into a text column was kept as its bytes on SQLite and as its hex escape on
// PostgreSQL. A text column holds texts: a blob there is refused on both engines, short or long,
// in a sized text or a long one, by a change log or by a bound value, inserted or updated.
TEST_P(ValueRefusalTest, ABlobInATextColumnIsRefused) {
    sql("insert into YG(ID,BH,XM) values (90,'Y90','甲')");
    const auto suppliers = rowsOf(*conn_, "pGys", "ID", 7);
    ASSERT_EQ(suppliers.rows.size(), 1u);
    const Value blob(Blob{"abc"});
    struct Case {
        const char* what;
        std::function<std::string()> write;
    };
    const auto bound = [&](const char* text) {
        return [&, text] { return errorOf([&] { conn_->execute({"pTmp", text, {blob}}); }); };
    };
    const Case cases[] = {
        {"a change log into VARCHAR(12)",
         [&] {
             const auto applied = conn_->applyUpdates({{changeLog("pGys", suppliers, suppliers.rows[0], {{"MC", blob}})}, 0});
             return applied.errors.empty() ? std::string() : applied.errors[0].message;
         }},
        {"an update of a VARCHAR", bound("update GYS set BZ=? where ID=7")},
        {"an insert into a VARCHAR", bound("insert into GYS(ID,BH,MC) values (91,'G91',?)")},
        {"an update of a long text", bound("update YG set GRJL=? where ID=90")},
        {"an insert into a long text", bound("insert into YG(ID,BH,XM,GRJL) values (92,'Y92','乙',?)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(contains(c.write(), "不能保存二进制数据"));
    }
    EXPECT_EQ(value("select count(*) from GYS where ID=91").asInteger(), 0);
    EXPECT_EQ(value("select count(*) from YG where ID=92 or GRJL is not null").asInteger(), 0);
    for (const char* column : {"MC", "BZ"})
        EXPECT_EQ(value(std::string("select ") + column + " from GYS where ID=7").asText(),
                  suppliers.rows[0][std::size_t(columnIndex(suppliers, column))].asText())
            << column;
}

INSTANTIATE_TEST_SUITE_P(Engines, ValueRefusalTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing

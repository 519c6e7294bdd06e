// Statements beyond the translator's limits (nesting, height of the tree, size, copies made for
// select aliases) fail with an error that names the limit, instead of overflowing the stack of
// the thread that translates them; statements within the limits still run.
#include <gtest/gtest.h>

#include <string>

#include "server/db/Database.h"
#include "server/db/JetAst.h"
#include "server/db/ResultText.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

std::string repeated(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * std::size_t(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string nested(int levels) { return "select " + repeated("(", levels) + "1" + repeated(")", levels) + " as X"; }

std::string chain(const std::string& op, int terms) {
    std::string s = "1";
    for (int i = 1; i < terms; ++i) s += op + "1";
    return s;
}

class StatementLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<Database>(dir_.file("t.db"), true);
        db_->executeNative("CREATE TABLE T(A INTEGER, B VARCHAR(10) COLLATE JET); INSERT INTO T VALUES (1, 'x');");
    }

    std::string errorOf(const std::string& sql) {
        try {
            db_->query(sql);
        } catch (const TranslateError& e) {
            return e.what();
        }
        return "(no error)";
    }

    qz::testing::TempDir dir_{"qzlimits"};
    std::unique_ptr<Database> db_;
};

TEST_F(StatementLimitsTest, TooDeepOrTooLargeStatementsFailWithTheirLimit) {
    const std::string nesting = "嵌套超过 " + std::to_string(kMaxNesting) + " 层";
    const std::string height = "的嵌套超过 " + std::to_string(kMaxTreeHeight) + " 层（连续的运算";
    struct Case {
        std::string sql;
        std::string error;
    } cases[] = {
        {nested(6000) + " from T", nesting},
        {"select " + chain("+", 9500) + " as X", height},
        {"select " + chain(" and ", 5000) + " as X", height},
        {"select " + chain(" & ", 2000) + " as X", height},
        {"select " + repeated("-", 5000) + "1 as X", nesting},
        {"select A from T where " + repeated("not ", 5000) + "A = 1", nesting},
        {"select " + repeated("abs(", 3000) + "1" + repeated(")", 3000) + " as X", nesting},
        {"select " + repeated("(select ", 500) + "1" + repeated(")", 500) + " as X", nesting},
        {"select * from " + repeated("(", 3000) + "T" + repeated(")", 3000), nesting},
        {"select * from T" + repeated(" inner join T on 1=1", 1500), height},
        // calls around a long chain of operators count with it
        {"select " + repeated("abs(", 150) + chain("+", 900) + repeated(")", 150) + " as X", height},
        {"select 'x' as X from T where B = '" + std::string(kMaxStatementBytes, 'y') + "'", "字节"},
        {"select 1" + repeated(",1", int(kMaxStatementTokens)) + " from T", "个词"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.substr(0, 80));
        EXPECT_NE(errorOf(c.sql).find(c.error), std::string::npos) << errorOf(c.sql);
    }
    // a select alias stands for its expression: copies that double at each alias are refused
    std::string doubling = "select 1 as A0";
    for (int i = 1; i < 40; ++i) doubling += ", A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + " as A" + std::to_string(i);
    EXPECT_NE(errorOf(doubling + " from T").find("字段别名代表的表达式超过"), std::string::npos);
    // the connection goes on serving
    EXPECT_EQ(formatResultSet(db_->query("select A, B from T")), "A\tB\n1\tx\n");
}

TEST_F(StatementLimitsTest, LargeStatementsWithinTheLimitsRun) {
    EXPECT_EQ(formatResultSet(db_->query(nested(150) + " from T")), "X\n1\n");
    EXPECT_EQ(formatResultSet(db_->query("select " + chain("+", 900) + " as X from T")), "X\n900\n");
    // every stage walks a tree 820 high under 30 nested calls (SQLite's own parser takes about 33)
    EXPECT_EQ(formatResultSet(db_->query("select " + repeated("abs(", 30) + chain("+", 790) + repeated(")", 30) +
                                         " as X from T where " + repeated("abs(", 30) + chain("+", 790) +
                                         repeated(")", 30) + " > 0")),
              "X\n790\n");
    std::string in = "select count(*) as n from T where A in (1";
    for (int i = 2; i <= 20000; ++i) in += "," + std::to_string(i);
    EXPECT_EQ(formatResultSet(db_->query(in + ")")), "n\n1\n");
    std::string doubling = "select 1 as A0";
    for (int i = 1; i < 10; ++i) doubling += ", A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + " as A" + std::to_string(i);
    EXPECT_EQ(db_->query(doubling + " from T").rows.at(0).at(9).asInteger(), 512);
    // a restored memo is one long literal: 3 MB of text runs and comes back whole
    const std::string memo(3'000'000, 'm');
    EXPECT_EQ(db_->query("select '" + memo + "' as M from T").rows.at(0).at(0).asText(), memo);
}

}  // namespace
}  // namespace qz::db

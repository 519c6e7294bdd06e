// Every function the translator knows, over the text, number and date columns of a table that
// holds rows, on both engines: a user whose account set lives on the database server gets the
// answers of a file set. Caught: 货品资料 → 增加 on PostgreSQL failed at "select max(Val(BH)) from
// HP" (the columns' case-insensitive collation refuses text searches), and InStr, Format and the
// date parts of a text column failed the same way; CInt, CLng and Abs of a text were refused.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/db/JetFunctions.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

// Two goods: texts with a number at their start, a Chinese name, blanks, dates kept as text, and
// numbers that round half to even.
constexpr const char* kRows[] = {
    "insert into HP(ID,BH,PM,GG,SX,HPLBID,BZ,SX1) values (1,'12a','甲Ab',' x y ',2.5,3,'2024-03-05 08:09:10','0012')",
    "insert into HP(ID,BH,PM,GG,SX,HPLBID,BZ,SX1) values (2,'7','abc','3.5e1z',-1.5,65,'2023/12/31','-2.5')",
};

struct Case {
    const char* function;  // the function the case is about
    const char* expression;
    const char* expected;  // each row's value, "|" between rows; <null> for null
};

// The values of one row each (an aggregate) or of both rows in ID order.
const Case kCases[] = {
    {"count", "count(BH)", "2"},
    {"sum", "sum(BH)", "19"},
    {"avg", "avg(BH)", "9.5"},
    {"max", "max(Val(BH))", "12"},
    {"min", "min(BH)", "12a"},
    {"iif", "iif(SX > 0, BH, SX)", "12a|-1.5"},
    {"switch", "switch(HPLBID = 3, PM, HPLBID = 65, 'x')", "甲Ab|x"},
    {"isnull", "iif(isnull(SX2), 'none', 'set')", "none|none"},
    {"isnull", "isnull(SX2, 0)", "0|0"},
    {"nz", "nz(SX2)", "0|0"},
    {"nz", "nz(SX2, PM)", "甲Ab|abc"},
    {"year", "year(BZ)", "2024|2023"},
    {"year", "year(BH)", "<null>|1900"},
    {"month", "month(BZ)", "3|12"},
    {"day", "day(BZ)", "5|31"},
    {"hour", "hour(BZ)", "8|0"},
    {"minute", "minute(BZ)", "9|0"},
    {"second", "second(BZ)", "10|0"},
    {"weekday", "weekday(BZ)", "3|1"},
    {"cdate", "cdate(BZ)", "2024-03-05 08:09:10|2023-12-31"},
    {"cdate", "cdate(HPLBID)", "1900-01-02|1900-03-05"},
    {"datevalue", "datevalue(BZ)", "2024-03-05 08:09:10|2023-12-31"},
    {"now", "iif(Now() >= Date(), 'y', 'n')", "y|y"},
    {"date", "iif(Date() > #2000-01-01#, 'y', 'n')", "y|y"},
    {"left", "left(PM, 2)", "甲A|ab"},
    {"left", "left(SX, 2)", "2.|-1"},
    {"right", "right(BH, 1)", "a|7"},
    {"mid", "mid(PM, 2, 2)", "Ab|bc"},
    {"mid", "mid(HPLBID, 1, 1)", "3|6"},
    {"len", "len(PM)", "3|3"},
    {"len", "len(SX)", "3|4"},
    {"ucase", "ucase(PM)", "甲AB|ABC"},
    {"lcase", "lcase(PM)", "甲ab|abc"},
    {"trim", "trim(GG)", "x y|3.5e1z"},
    {"ltrim", "ltrim(GG)", "x y |3.5e1z"},
    {"rtrim", "rtrim(GG)", " x y|3.5e1z"},
    {"instr", "instr(PM, 'b')", "3|2"},
    {"instr", "instr(BH, 'a')", "3|0"},
    {"chr", "chr(len(PM) + 62)", "A|A"},
    {"strcomp", "strcomp(BH, '7')", "-1|0"},
    {"strcomp", "strcomp(PM, 'ABC', 1)", "1|0"},
    {"format", "format(SX, '0.00')", "2.50|-1.50"},
    {"format", "format(BZ, 'yyyy-mm-dd')", "2024-03-05|2023-12-31"},
    {"format", "format(BH, '0.0')", "12a|7.0"},
    {"cstr", "cstr(SX)", "2.5|-1.5"},
    {"str", "str(HPLBID)", "3|65"},
    {"val", "val(BH)", "12|7"},
    {"val", "val(GG)", "0|3.5"},
    {"abs", "abs(BH)", "12|7"},
    {"abs", "abs(SX)", "2.5|1.5"},
    {"cdbl", "cdbl(BH)", "12|7"},
    {"ccur", "ccur(SX1)", "12|-2.5"},
    {"clng", "clng(SX)", "2|-2"},
    {"cint", "cint(SX1)", "12|-2"},
    {"int", "int(SX1)", "12|-3"},
    {"fix", "fix(SX)", "2|-1"},
    {"round", "round(SX)", "2|-2"},
    {"round", "round(SX1, 1)", "12|-2.5"},
    {"cbool", "iif(cbool(HPLBID - 3), 'y', 'n')", "n|y"},
    {"cbool", "iif(cbool(SX1), 'y', 'n')", "y|y"},
};

bool isAggregate(const std::string& f) { return f == "count" || f == "sum" || f == "avg" || f == "max" || f == "min"; }

std::string rendered(const Value& v) {
    if (v.isNull()) return "<null>";
    if (v.type() == Value::Type::Boolean) return v.asBoolean() ? "1" : "0";
    return v.asText();
}

class TranslatedFunctions : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            db_ = std::make_unique<Database>(qz::testing::newPgAccountSetForTest("qz_fn_"), 10);
        } else {
            const std::string file = (dir_.path() / "QzData.mdb").string();
            schema::createAccountSet(file);
            db_ = std::make_unique<Database>(file);
        }
        db_->execute("delete from HP");
        for (const char* row : kRows) db_->execute(row);
    }

    qz::testing::TempDir dir_{"qzfunctions"};
    std::unique_ptr<Database> db_;
};

TEST_P(TranslatedFunctions, EveryFunctionGivesTheSameAnswersOnAColumnThatHoldsRows) {
    std::set<std::string> covered;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expression);
        covered.insert(c.function);
        const std::string sql = std::string("select ") + c.expression + " as v from HP" +
                                (isAggregate(c.function) ? "" : " order by ID");
        std::string got;
        try {
            for (const auto& row : db_->query(sql).rows) got += (got.empty() ? "" : "|") + rendered(row.at(0));
        } catch (const std::exception& e) {
            got = std::string("error: ") + e.what();
        }
        EXPECT_EQ(got, c.expected) << sql;
    }
    for (const JetFunction& f : jetFunctions()) EXPECT_TRUE(covered.count(std::string(f.name))) << "no case for " << f.name;
}

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

INSTANTIATE_TEST_SUITE_P(Engines, TranslatedFunctions, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::db

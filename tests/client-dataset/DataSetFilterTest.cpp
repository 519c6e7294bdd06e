// The filter expression on an in-memory dataset: a table of expressions and the rows they keep.
#include <gtest/gtest.h>

#include <set>

#include "client/dataset/ClientDataSet.h"

namespace qz::client {
namespace {

// One fixture record. A default Value() leaves the field null, so BZ is null on rows 2 and 4, and
// MC and SL are null on row 5.
struct Row {
    int id;
    Value mc, sl, rq, zt, bz;
};

// Builds a six-field dataset and posts five rows before each test. Every expected ID set below is
// worked out against these rows.
class DataSetFilterTest : public ::testing::Test {
protected:
    // Fields are declared first, then createDataSet runs, then each row goes through append,
    // setValue per field, and post.
    void SetUp() override {
        ds.addField("ID", FieldKind::Integer);
        ds.addField("MC", FieldKind::String, 20);
        ds.addField("SL", FieldKind::Float);
        ds.addField("RQ", FieldKind::Date);
        ds.addField("ZT", FieldKind::Boolean);
        ds.addField("BZ", FieldKind::String, 20);
        ds.createDataSet();
        // Row 4 has a Chinese name and a negative SL. Row 5 has no MC or SL, and its BZ holds an
        // apostrophe for the doubled-quote case.
        const Row rows[] = {
            {1, Value("Apple"), Value(10.5), Value("2024-01-05"), Value(true), Value("x")},
            {2, Value("apricot"), Value(3.0), Value("2024-02-01"), Value(false), Value()},
            {3, Value("Banana"), Value(0.0), Value(), Value(false), Value("y")},
            {4, Value("苹果"), Value(-2.0), Value("2024-01-31"), Value(true), Value()},
            {5, Value(), Value(), Value("2023-12-31"), Value(false), Value("it's")},
        };
        for (const Row& r : rows) {
            ds.append();
            ds.fieldByName("ID").setValue(Value(r.id));
            ds.fieldByName("MC").setValue(r.mc);
            ds.fieldByName("SL").setValue(r.sl);
            ds.fieldByName("RQ").setValue(r.rq);
            ds.fieldByName("ZT").setValue(r.zt);
            ds.fieldByName("BZ").setValue(r.bz);
            ds.post();
        }
    }

    // Walks from first to eof under whatever filter is active and leaves the cursor at eof. A set
    // makes row order irrelevant to the comparisons.
    std::set<int> shown() {
        std::set<int> out;
        for (ds.first(); !ds.eof(); ds.next()) out.insert(int(ds.fieldByName("ID").asInteger()));
        return out;
    }

    ClientDataSet ds{"cdsFilter"};
};

TEST_F(DataSetFilterTest, ExpressionsKeepTheirRows) {
    // The expectations show the first option ignores case and the second turns off the
    // trailing-star partial match. 'Ap*' keeps row 1 by default, rows 1 and 2 when ignoring case,
    // and no row when partial compare is off.
    struct Case {
        const char* expression;
        std::set<int> expected;
        FilterOptions options = {};
    } cases[] = {
        {"ID = 2", {2}},
        {"ID <> 2", {1, 3, 4, 5}},
        {"SL > 3", {1}},
        {"SL >= 3", {1, 2}},
        {"SL < 0", {4}},
        {"SL <= 0", {3, 4}},
        {"MC = 'Apple'", {1}},
        {"MC = 'apple'", {}},
        {"MC = 'apple'", {1}, {true, false}},
        {"MC = 'Ap*'", {1}},
        {"MC = 'Ap*'", {1, 2}, {true, false}},
        {"MC = 'Ap*'", {}, {false, true}},
        {"MC <> 'Ap*'", {2, 3, 4, 5}},
        {"MC like 'a%'", {2}},
        {"MC like '%an%'", {3}},
        {"MC like '_pple'", {1}},
        {"MC not like 'A%'", {2, 3, 4, 5}},
        {"mc LIKE 'A%' or mc like 'B%'", {1, 3}},
        {"BZ is null", {2, 4}},
        {"BZ is not null", {1, 3, 5}},
        {"BZ = NULL", {2, 4}},
        {"BZ <> NULL", {1, 3, 5}},
        {"MC = ''", {5}},
        {"SL = NULL", {5}},
        {"SL <> 3", {1, 3, 4, 5}},
        {"RQ >= '2024-01-01' and RQ < '2024-02-01'", {1, 4}},
        {"RQ = '2024-01-31'", {4}},
        {"ZT", {1, 4}},
        {"ZT = True", {1, 4}},
        {"not ZT", {2, 3, 5}},
        {"ID = 1 or ID = 3 and SL > 5", {1}},
        {"(ID = 1 or ID = 3) and SL < 5", {3}},
        {"not (ID = 1 or ID = 2)", {3, 4, 5}},
        {"ID in (1, 3, 9)", {1, 3}},
        {"ID not in (1, 3)", {2, 4, 5}},
        {"upper(MC) = 'APPLE'", {1}},
        {"MC = '苹果'", {4}},
        {"SL * 2 > 20", {1}},
        {"SL + 1 = 4", {2}},
        {"-SL = 2", {4}},
        {"BZ = 'it''s'", {5}},
        {"[MC] = 'Banana'", {3}},
        {"year(RQ) = 2023", {5}},
        {"month(RQ) = 1 and day(RQ) > 10", {4}},
        {"substring(MC, 2, 3) = 'ppl'", {1}},
        {"trim(' ' + MC) = 'Banana'", {3}},
        {"ID > 1.5", {2, 3, 4, 5}},
        {"  ", {1, 2, 3, 4, 5}},
    };
    // Row 1 of "ID = 1 or ID = 3 and SL > 5" shows that and binds tighter than or. Row 3 fails
    // because its SL is 0. "ID > 1.5" compares an integer with a float, and a blank expression
    // keeps every row.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expression) + (c.options.caseInsensitive ? " (ignoring case)" : "") +
                     (c.options.noPartialCompare ? " (no partial)" : ""));
        // Filtering is switched off first, so the options and text are set while unfiltered.
        // Switching on then applies them, and recordCount must equal the visible rows.
        ds.setFiltered(false);
        ds.setFilterOptions(c.options);
        ds.setFilter(c.expression);
        ds.setFiltered(true);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(ds.recordCount(), int(c.expected.size()));
    }
}

// A failing setFilter throws DataSetError and keeps both the previous text and the current view,
// rows 4 and 5.
TEST_F(DataSetFilterTest, ABadExpressionIsRefusedAndTheOldFilterStays) {
    ds.setFilter("ID > 3");
    ds.setFiltered(true);
    for (const char* bad : {"ID =", "ID = 'open", "NOPE = 1", "ID = 1 and", "frobnicate(ID)", "ID = 1)", "ID # 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ds.setFilter(bad), DataSetError);
        EXPECT_EQ(ds.filter(), "ID > 3");
        EXPECT_EQ(shown(), (std::set<int>{4, 5}));
    }
    // Not filtered, the text waits; switching on checks it.
    ds.setFiltered(false);
    // While unfiltered, the text is stored unchecked. The error only surfaces at
    // setFiltered(true), and filtered stays false.
    ds.setFilter("ID =");
    EXPECT_THROW(ds.setFiltered(true), DataSetError);
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ds.recordCount(), 5);
}

// The expression and the event must both accept a row. "SL >= 0" keeps rows 1 to 3 and ZT keeps
// rows 1 and 4, so only row 1 shows. Changing either one while filtered updates the view without
// toggling.
TEST_F(DataSetFilterTest, TheRecordEventFiltersWithTheExpression) {
    ds.setFilter("SL >= 0");
    ds.setOnFilterRecord([](ClientDataSet& d, bool& accept) { accept = d.fieldByName("ZT").asBoolean(); });
    EXPECT_EQ(shown(), (std::set<int>{1, 2, 3, 4, 5})) << "not filtered yet";
    ds.setFiltered(true);
    EXPECT_EQ(shown(), std::set<int>{1});
    ds.setFilter("");
    EXPECT_EQ(shown(), (std::set<int>{1, 4}));
    ds.setOnFilterRecord(nullptr);
    EXPECT_EQ(shown(), (std::set<int>{1, 2, 3, 4, 5}));
}

// Switching the filter on moves from the last row to record 1, at bof. Setting row 2's SL to -1
// and posting drops it from the view but not from the data.
TEST_F(DataSetFilterTest, FilteringMovesToTheFirstRowAndAPostedRowThatFailsLeavesTheView) {
    ds.last();
    ds.setFilter("SL >= 0");
    ds.setFiltered(true);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.bof());
    ASSERT_TRUE(ds.locate("ID", {Value(2)}));
    ds.edit();
    ds.fieldByName("SL").setAsFloat(-1);
    ds.post();
    EXPECT_EQ(shown(), (std::set<int>{1, 3}));
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
}

// count skips nulls, so SL counts 4 because row 5 is null. Under the ZT filter only rows 1 and 4
// pass, and BZ counts 1 because row 4's BZ is null.
TEST_F(DataSetFilterTest, AggregatesCountOnlyTheRowsThatPass) {
    EXPECT_DOUBLE_EQ(ds.sum("SL"), 10.5 + 3 + 0 - 2);
    EXPECT_EQ(ds.count("SL"), 4);
    ds.setFilter("ZT");
    ds.setFiltered(true);
    EXPECT_DOUBLE_EQ(ds.sum("SL"), 10.5 - 2);
    EXPECT_EQ(ds.count("BZ"), 1);
}

// In these cases % matches any run, even an empty one, and _ matches exactly one character, a
// Chinese character included. "%%" still matches "abc".
TEST(LikeMatchTest, Wildcards) {
    struct Case {
        const char* text;
        const char* pattern;
        bool caseInsensitive, expected;
    } cases[] = {
        {"abc", "abc", false, true},   {"abc", "a%", false, true},   {"abc", "%c", false, true},
        {"abc", "%b%", false, true},   {"abc", "a_c", false, true},  {"abc", "a_", false, false},
        {"abc", "ABC", false, false},  {"abc", "ABC", true, true},   {"", "%", false, true},
        {"张三丰", "张_丰", false, true}, {"张三丰", "%丰", false, true}, {"abc", "%%", false, true},
        {"a%c", "a%c", false, true},
    };
    // The text and pattern are printed on failure because the cases carry no trace.
    for (const auto& c : cases) EXPECT_EQ(likeMatch(c.text, c.pattern, c.caseInsensitive), c.expected) << c.text << " " << c.pattern;
}

}  // namespace
}  // namespace qz::client

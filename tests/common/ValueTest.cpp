/*
 * Checks how a Value converts between its types. A default Value is null and reads as 0, false,
 * empty text and serial 0. Integer conversion rounds half to even and saturates, and text must be
 * a whole number or it gives 0. The last test requires every FieldKind to have a distinct,
 * non-empty name.
 */
#include "common/FieldKind.h"
#include "common/Value.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace qz {
namespace {

TEST(ValueTest, NullReadsAsZeroFalseAndEmpty) {
    const Value v;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.asInteger(), 0);
    EXPECT_EQ(v.asFloat(), 0);
    EXPECT_FALSE(v.asBoolean());
    EXPECT_EQ(v.asText(), "");
    EXPECT_EQ(v.asDateSerial(), 0);
}

TEST(ValueTest, AsText) {
    EXPECT_EQ(Value(3.0).asText(), "3");
    // As a double, 0.1 + 0.2 is 0.30000000000000004, so the text carries fewer digits than an
    // exact round trip would need.
    EXPECT_EQ(Value(0.1 + 0.2).asText(), "0.3");
    // Large magnitudes switch to exponent form with a capital E and no plus sign.
    EXPECT_EQ(Value(1e20).asText(), "1E20");
    // This magnitude is 2^53 + 1, which no double holds, so the integer must be formatted
    // directly.
    EXPECT_EQ(Value(std::int64_t{-9007199254740993}).asText(), "-9007199254740993");
    EXPECT_EQ(Value(true).asText(), "True");
    EXPECT_EQ(Value(false).asText(), "False");
    EXPECT_EQ(Value(DateTime{45322}).asText(), "2024-01-31");
    // A fractional serial adds a time of day: .5 prints as 12:00:00, and a whole serial prints the
    // date alone.
    EXPECT_EQ(Value(DateTime{45322.5}).asText(), "2024-01-31 12:00:00");
    // Blob bytes come back unchanged, embedded NUL included, hence the three-byte strings.
    EXPECT_EQ(Value(Blob{std::string("a\0b", 3)}).asText(), std::string("a\0b", 3));
}

TEST(ValueTest, AsIntegerRoundsHalfToEven) {
    struct Case {
        Value value;
        std::int64_t expected;
    };
    // Halves go to the even neighbour (2.5 → 2, 3.5 → 4, -2.5 → -2), 1e30 clamps to the int64
    // maximum, and text with trailing letters gives 0 and not its numeric prefix.
    const Case cases[] = {
        {Value(2.5), 2},
        {Value(3.5), 4},
        {Value(-2.5), -2},
        {Value(2.6), 3},
        {Value(1e30), std::numeric_limits<std::int64_t>::max()},
        {Value("12"), 12},
        {Value(" -7 "), -7},
        {Value("+8"), 8},
        {Value("9007199254740993"), 9007199254740993},  // not through a double
        {Value("2.6"), 3},
        {Value("abc"), 0},
        {Value("12abc"), 0},
        {Value(true), 1},
        {Value(DateTime{45322.75}), 45323},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.asInteger(), c.expected) << c.value.asText();
}

TEST(ValueTest, AsBoolean) {
    struct Case {
        Value value;
        bool expected;
    };
    // Any text that parses as a nonzero number is true, "2.5" included; text that does not parse
    // is false.
    const Case cases[] = {
        {Value("True"), true}, {Value("true"), true}, {Value("1"), true},   {Value("-1"), true},  {Value("2.5"), true},
        {Value("False"), false}, {Value("0"), false}, {Value(""), false},    {Value("abc"), false},
        {Value(0.5), true},    {Value(0.0), false},  {Value(-3), true},     {Value(0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.asBoolean(), c.expected) << c.value.asText();
}

TEST(ValueTest, AsFloatAndDateSerial) {
    EXPECT_EQ(Value("1.5").asFloat(), 1.5);
    // Only '.' works as the decimal separator; "1,5" does not parse and gives 0.
    EXPECT_EQ(Value("1,5").asFloat(), 0);
    EXPECT_EQ(Value(true).asFloat(), 1);
    EXPECT_EQ(Value(DateTime{45322.5}).asFloat(), 45322.5);
    EXPECT_EQ(Value("2024-01-31").asDateSerial(), 45322);
    EXPECT_EQ(Value("2024-01-31 12:00").asDateSerial(), 45322.5);
    // An impossible calendar date gives 0, the same as null.
    EXPECT_EQ(Value("2024-02-30").asDateSerial(), 0);
    EXPECT_EQ(Value(45322.25).asDateSerial(), 45322.25);
    EXPECT_EQ(Value(45322).asDateSerial(), 45322);
}

TEST(FieldKindTest, EveryKindHasItsOwnName) {
    std::set<std::string_view> names;
    // The loop covers only the integers from Unknown to DateTime, so it relies on the kinds being
    // contiguous with DateTime last.
    for (int k = static_cast<int>(FieldKind::Unknown); k <= static_cast<int>(FieldKind::DateTime); ++k) {
        const std::string_view name = fieldKindName(static_cast<FieldKind>(k));
        EXPECT_FALSE(name.empty());
        // insert reports false for a name already taken by another kind.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
}

}  // namespace
}  // namespace qz

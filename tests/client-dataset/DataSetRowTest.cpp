// The packed form of a dataset row gives back every value with its type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/dataset/DataSetRow.h"

namespace qz::client {
namespace {

TEST(DataSetRowTest, EveryValueComesBackWithItsType) {
    // The integers sit on both sides of the 8- and 32-bit limits and include the 64-bit minimum.
    // The floats include whole numbers such as 3.0 and 4294967296.0, which must come back as Float
    // rather than an integer. There are also an empty and a 300-byte string, a blob with a zero
    // byte, and fractional and negative DateTimes.
    const std::vector<Value> values = {
        Value(),
        Value(std::int64_t{0}),
        Value(std::int64_t{127}),
        Value(std::int64_t{-128}),
        Value(std::int64_t{128}),
        Value(std::int64_t{-129}),
        Value(std::int64_t{std::numeric_limits<std::int32_t>::max()}),
        Value(std::int64_t{std::numeric_limits<std::int32_t>::min()}),
        Value(std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(3.0),
        Value(-2.5),
        Value(1e300),
        Value(4294967296.0),
        Value(true),
        Value(false),
        Value(""),
        Value("短文本"),
        Value(std::string(300, 'x')),
        Value(Blob{std::string("\0\xFF\x10", 3)}),
        Value(DateTime{45000}),
        Value(DateTime{45000.5}),
        Value(DateTime{-1.25}),
    };
    const PackedRow row = PackedRow::pack(values);
    ASSERT_EQ(row.columnCount(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row.get(i), values[i]);
        // Value equality alone is not enough here; the type must also survive packing.
        EXPECT_EQ(row.get(i).type(), values[i].type());
        EXPECT_EQ(row.isNull(i), values[i].isNull());
    }
    EXPECT_EQ(row.unpack(), values);
    // Reading past the stored columns gives null rather than failing, and unpack with a larger
    // count returns that many values.
    EXPECT_TRUE(row.get(values.size()).isNull()) << "beyond the stored columns";
    EXPECT_EQ(row.unpack(values.size() + 2).size(), values.size() + 2);
}

TEST(DataSetRowTest, NegativeZeroStaysNegative) {
    const PackedRow row = PackedRow::pack(std::vector<Value>{Value(-0.0)});
    // -0.0 compares equal to 0.0, so only signbit shows whether the sign was kept.
    EXPECT_TRUE(std::signbit(row.get(0).asFloat()));
}

TEST(DataSetRowTest, ReplacingAValueKeepsTheOthersAndCopiesAreIndependent) {
    const PackedRow row = PackedRow::pack(std::vector<Value>{Value(1), Value("a"), Value(2.5)});
    // with returns a new row and leaves the original untouched. An index past the end grows the
    // row: with(4) on three columns gives five, with column 3 null.
    const PackedRow changed = row.with(1, Value("longer text"));
    EXPECT_EQ(changed.unpack(), (std::vector<Value>{Value(1), Value("longer text"), Value(2.5)}));
    EXPECT_EQ(row.get(1), Value("a"));
    const PackedRow grown = row.with(4, Value(true));
    EXPECT_EQ(grown.columnCount(), 5u);
    EXPECT_TRUE(grown.get(3).isNull());
    PackedRow copy = row;
    copy = copy.with(0, Value(9));
    EXPECT_EQ(row.get(0), Value(1));
    // A default row is empty, and reading it yields null.
    EXPECT_TRUE(PackedRow().empty());
    EXPECT_TRUE(PackedRow().get(0).isNull());
}

}  // namespace
}  // namespace qz::client

#include "client/dataset/DataSetValue.h"

namespace qz::client {
namespace {

// Sorting many texts uses keys; they must order exactly as the comparison does.
TEST(TextSortKeyTest, KeysOrderAsTheComparison) {
    const std::vector<std::string> texts = {"",     "a",   "A",    "ab",   "aB",  "Ab",  "b",    "B",  "a b", "a-b",
                                            "张三", "张",  "李四", "李",   "abc", "ABC", "z",    "~",  "1",   "10",
                                            "9",    "é",   "Ω",    "😀",   "\xFF", "a\xFF", "张a", "张A", "A张",
                                            "\x7F", "€",  "a€",   "、",   "丂",  "\xEE\x80\x80", "\xF0\x9F"};
    // For every pair in both case modes, comparing the sort keys must give the same sign as
    // compareText.
    for (bool ci : {false, true})
        for (const auto& a : texts)
            for (const auto& b : texts) {
                const int byCompare = compareText(a, b, ci);
                const int byKey = textSortKey(a, ci).compare(textSortKey(b, ci));
                // std::string::compare promises only a sign, so the key result is reduced to -1, 0
                // or 1. This means compareText must return exactly one of those three values.
                EXPECT_EQ(byCompare, byKey < 0 ? -1 : byKey > 0 ? 1 : 0) << "'" << a << "' '" << b << "' ci=" << ci;
            }
}

}  // namespace
}  // namespace qz::client

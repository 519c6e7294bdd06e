/*
 * Tests floatToText, which prints a double with at most 15 significant digits, in fixed notation
 * from 1E-4 up to below 1E15 and as a mantissa with an E exponent outside that range. It also
 * tests textToFloat, which accepts only a whole decimal number with blanks trimmed. A random round
 * trip checks that printing and reading agree to that precision.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace qz {
namespace {

TEST(NumberTextTest, FloatToTextFollowsThePlatformGeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
    // Negative zero prints as 0, values with more digits are rounded to 15 significant digits, and
    // the exponent is written without a plus sign or leading zeros, as in 1E15 and 2.5E-300.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {123.456, "123.456"},
        {1234567.5, "1234567.5"},
        {1.23456789012345678, "1.23456789012346"},
        {999999999999999.0, "999999999999999"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {9.999999999999999e14, "1E15"},  // 15 digits round up into the next decade
        {1e20, "1E20"},
        {-1.2345678901234567e25, "-1.23456789012346E25"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-5"},
        {1.5e-5, "1.5E-5"},
        {-1.5e-7, "-1.5E-7"},
        {2.5e-300, "2.5E-300"},
    };
    for (const Case& c : cases) EXPECT_EQ(floatToText(c.value), c.text) << c.text;
}

TEST(NumberTextTest, TextToFloatAcceptsOnlyWholeNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    const Case valid[] = {
        {"1.5", 1.5}, {"-2", -2}, {"+3", 3}, {" 4 ", 4}, {"1e3", 1000}, {"1E-2", 0.01}, {".5", 0.5}, {"7.", 7}, {"1E15", 1e15},
    };
    // Surrounding blanks, a leading sign, a missing digit on one side of the point, and an
    // exponent are all accepted.
    for (const Case& c : valid) EXPECT_EQ(textToFloat(c.text), c.value) << c.text;

    // Rejected: empty or blank text, words, special values, trailing characters, a comma, inner
    // blanks, doubled signs, an exponent without digits or without a mantissa, hexadecimal, and a
    // point alone.
    for (const char* text : {"", " ", "abc", "1.5x", "1,5", "1 5", "inf", "nan", "-inf", "--1", "+-1", "- 1", "1e", "e5",
                             "0x10", "."}) {
        EXPECT_EQ(textToFloat(text), std::nullopt) << text;
    }
}

TEST(NumberTextTest, TextRoundTripsToFifteenDigits) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 5000; ++i) {
        // Mantissas in (-10, 10) scaled by 10^-30 to 10^30 cover both fixed and exponent notation.
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        const std::string text = floatToText(v);
        const auto back = textToFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Fifteen digits keep the value within a relative error of 1e-14, and printing the value
        // read back must give the same text again.
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << text;
        EXPECT_EQ(floatToText(*back), text);
    }
}

}  // namespace
}  // namespace qz

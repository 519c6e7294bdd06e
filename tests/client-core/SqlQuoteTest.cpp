/*
 * Checks the helpers that turn client values into SQL literal text. Strings get single quotes with
 * each inner quote doubled, and LIKE patterns get their wildcards and the backslash escaped.
 * Numbers are written without the process locale, and text that is not a plain decimal number is
 * refused with SqlValueError, as are non-finite doubles.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "client/core/SqlQuote.h"

using namespace qz::client;

// Each inner quote is doubled and the whole string is wrapped, so the empty string becomes two
// quotes and an injected quote, as in a'; drop, stays inside the literal.
TEST(SqlQuote, QuotesDoubled) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {"O'Brien", "'O''Brien'"},
        {"''", "''''''"},
        {"计量单位", "'计量单位'"},
        {"a'; drop table HP; --", "'a''; drop table HP; --'"},
    };
    for (const auto& c : cases) EXPECT_EQ(sqlQuote(c.in), c.out) << c.in.toStdString();
}

TEST(SqlQuote, QuoteList) {
    EXPECT_EQ(sqlQuoteList({"CS", "K'D"}), "'CS','K''D'");
    // An empty list gives an empty string, not a pair of quotes.
    EXPECT_EQ(sqlQuoteList({}), "");
}

// Percent, underscore and backslash each get a backslash, quotes are doubled, and % is added by
// match kind. For example, 50% with Contains becomes '%50\%%', and Exact adds no %.
TEST(SqlQuote, LikeEscapesWildcards) {
    struct Case {
        QString in;
        LikeMatch match;
        QString out;
    } cases[] = {
        {"abc", LikeMatch::Contains, R"('%abc%' escape '\')"},
        {"50%", LikeMatch::Contains, R"('%50\%%' escape '\')"},
        {"a_b", LikeMatch::StartsWith, R"('a\_b%' escape '\')"},
        {R"(c:\x)", LikeMatch::EndsWith, R"('%c:\\x' escape '\')"},
        {"it's", LikeMatch::Exact, R"('it''s' escape '\')"},
    };
    for (const auto& c : cases) EXPECT_EQ(sqlLike(c.in, c.match), c.out) << c.in.toStdString();
}

TEST(SqlQuote, NumbersIgnoreLocale) {
    // A locale with a decimal comma must not leak into SQL.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale may return null, so "C" is kept as a fallback that can still be restored at the
    // end.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        double in;
        QString out;
    } cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {1.5, "1.5"}, {-2.25, "-2.25"}, {1234567.0, "1234567"}, {0.1, "0.1"}, {1e20, "1e+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(sqlNumber(c.in), c.out) << c.in;
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(sqlNumber(std::int64_t{-42}), "-42");
    EXPECT_THROW(sqlNumber(std::numeric_limits<double>::infinity()), SqlValueError);
}

TEST(SqlQuote, NumberTextAcceptsOnlyNumbers) {
    struct Case {
        QString in, out;
    } good[] = {{"12", "12"}, {" 7 ", "7"}, {"-3", "-3"}, {"+4", "4"}, {"007", "7"}, {"1.50", "1.5"}, {".5", "0.5"}};
    for (const auto& c : good) EXPECT_EQ(sqlNumberText(c.in), c.out) << c.in.toStdString();
    // The bad inputs include fullwidth digits, hex, a decimal comma, a lone sign and nan or inf,
    // so only plain decimal text passes, and it comes back in canonical form ("007" gives 7, ".5"
    // gives 0.5).
    for (QString bad : {"", " ", "1 or 1=1", "1;drop table HP", "abc", "1,5", "0x10", "１２", "-", "nan", "inf"})
        EXPECT_THROW(sqlNumberText(bad), SqlValueError) << bad.toStdString();
    EXPECT_EQ(sqlNumberList({"1", " 2"}), "1,2");
    EXPECT_THROW(sqlNumberList({"1", "x"}), SqlValueError);
}

/*
 * Checks how field values become text and back. Numbers are formatted by pattern, and an edit
 * format is derived from a display format by dropping grouping. Dates convert to and from serial
 * day numbers, where day 0 is 1899-12-30 and the fraction is the time of day. Typed dates and
 * numbers are parsed, and a Value gets its display and edit text from its FieldFormat.
 */
#include <gtest/gtest.h>

#include "client/dataset/DisplayText.h"
#include "common/DateTime.h"

using namespace qz;
using namespace qz::client;

namespace {

// Builds a civil date-time and returns its serial; for example, 2024-01-31 18:00 gives 45322.75.
double serial(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
    CivilDateTime c;
    c.year = y, c.month = m, c.day = d, c.hour = hh, c.minute = nn, c.second = ss;
    return serialFromCivil(c);
}

}  // namespace

// "0" forces a digit and "#" only shows a significant one, so 0 under "#,#.##" is empty. Sections
// split by ";" cover positive, negative and zero values. An empty format prints the shortest text,
// such as 0.3 for 0.1+0.2.
TEST(DisplayText, NumberFormats) {
    struct Case {
        double value;
        const char* format;
        QString text;
    } cases[] = {
        {1234, "#,0.##", "1,234"},
        {1234.5, "#,0.##", "1,234.5"},
        {0, "#,#.##", ""},
        {0, "#,0.##", "0"},
        {1234.5, "#,0.00", "1,234.50"},
        {-1234.5, "#,0.00", "-1,234.50"},
        {2.675, "0.00", "2.68"},    // half away from zero on the decimal value
        {-2.675, "0.00", "-2.68"},
        {0.125, "0.##", "0.13"},
        {1.5, "0.#", "1.5"},
        {1234567.891, "#,0.000", "1,234,567.891"},
        {12.3456, "#,#.###", "12.346"},
        {5, "0.##", "5"},
        {1234.5, "￥,0.00", "￥1,234.50"},
        {-1, "0.00;(0.00);零", "(1.00)"},
        {0, "0.00;(0.00);零", "零"},
        {3, "0\" 件\"", "3 件"},
        {1e15, "", "1E15"},
        {0.1 + 0.2, "", "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
}

TEST(DisplayText, EditFormatDropsGrouping) {
    struct Case {
        QString display, edit;
        double value;
        QString edited;
    } cases[] = {
        {"#,0.00", "#0.00", 1234.5, "1234.50"},
        {"#,0.##", "#0.##", 1234, "1234"},
        {"#,#.###", "##.###", 1234.5678, "1234.568"},
        {"0.00", "0.00", -0.5, "-0.50"},
        {"", "", 0.25, "0.25"},
    };
    for (const auto& c : cases) {
        // The derived edit format is the display format with its "," removed, for example
        // "#,#.###" becomes "##.###".
        EXPECT_EQ(editFormatOf(c.display), c.edit) << c.display.toStdString();
        EXPECT_EQ(formatNumber(c.value, editFormatOf(c.display)), c.edited) << c.display.toStdString();
    }
}

TEST(DisplayText, DateTexts) {
    const double d = serial(2024, 1, 31);
    const double dt = serial(2024, 1, 31, 9, 5, 7);
    EXPECT_EQ(dateText(d), "2024-01-31");
    // dateText drops the time, while defaultDateTimeText shows it only when the time is not
    // midnight.
    EXPECT_EQ(dateText(dt), "2024-01-31");
    EXPECT_EQ(dateTimeText(dt), "2024-01-31 09:05:07");
    EXPECT_EQ(defaultDateTimeText(d), "2024-01-31");
    EXPECT_EQ(defaultDateTimeText(dt), "2024-01-31 09:05:07");
    EXPECT_EQ(dateText(QDate(2008, 2, 29)), "2008-02-29");
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2008, 2, 29), QTime(23, 59, 59))), "2008-02-29 23:59:59");
    // In formatDate, "m" alone is the unpadded month, while "mm" after "hh" means minutes: 9:05
    // gives "09:05".
    EXPECT_EQ(formatDate(dt, "yyyy年m月d日 hh:mm"), "2024年1月31日 09:05");
}

TEST(DisplayText, SerialsRoundTrip) {
    EXPECT_EQ(toSerial(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(toSerial(QDate(2024, 1, 31)), 45322);
    // An invalid QDate gives 0, the same serial as 1899-12-30.
    EXPECT_EQ(toSerial(QDate()), 0);
    EXPECT_EQ(dateOfSerial(45322.75), QDate(2024, 1, 31));
    EXPECT_EQ(dateTimeOfSerial(45322.75), QDateTime(QDate(2024, 1, 31), QTime(18, 0)));
    EXPECT_DOUBLE_EQ(toSerial(QDateTime(QDate(2024, 1, 31), QTime(18, 0))), 45322.75);
}

TEST(DisplayText, ParsesDatesAndNumbers) {
    EXPECT_EQ(dateSerialOfText("2024-01-31"), 45322);
    EXPECT_EQ(dateSerialOfText("2024-1-5"), serial(2024, 1, 5));
    // Only year-month-day with dashes is read, and one-digit parts are allowed. Numbers are
    // trimmed, but grouping commas and full-width digits are refused, and each failure returns an
    // empty result.
    EXPECT_FALSE(dateSerialOfText("31.01.2024"));
    EXPECT_FALSE(dateSerialOfText(""));
    EXPECT_EQ(parseNumberText(" 12.5 "), 12.5);
    EXPECT_EQ(parseNumberText("-3"), -3);
    EXPECT_FALSE(parseNumberText("1,234"));
    EXPECT_FALSE(parseNumberText("１２"));
    EXPECT_FALSE(parseNumberText("abc"));
}

TEST(DisplayText, FieldTexts) {
    struct Case {
        const char* name;
        Value value;
        FieldFormat format;
        QString display, edit;
    } cases[] = {
        {"null", Value(), {FieldKind::Float, "#,0.00", "0.00", "", false}, "", ""},
        {"float by format", Value(1234.5), {FieldKind::Float, "#,0.00", "0.00", "", false}, "1,234.50", "1234.50"},
        {"edit falls back to display format", Value(1234.5), {FieldKind::Float, "#,0.00", "", "", false}, "1,234.50", "1,234.50"},
        {"float without format", Value(0.1), {FieldKind::Float, "", "", "", false}, "0.1", "0.1"},
        {"currency without format", Value(-1234.5), {FieldKind::Currency, "", "", "", true}, "￥-1,234.50", "-1234.50"},
        {"integer", Value(std::int64_t{12345}), {FieldKind::Integer, "", "", "", false}, "12345", "12345"},
        {"integer by format", Value(std::int64_t{12345}), {FieldKind::Integer, "#,0", "0", "", false}, "12,345", "12345"},
        {"tick", Value(true), {FieldKind::Boolean, "", "", "√;", false}, "√", "√"},
        {"no tick", Value(false), {FieldKind::Boolean, "", "", "√;", false}, "", ""},
        {"yes", Value(true), {FieldKind::Boolean, "", "", "是;否", false}, "是", "是"},
        {"no", Value(false), {FieldKind::Boolean, "", "", "是;否", false}, "否", "否"},
        {"boolean default", Value(true), {FieldKind::Boolean, "", "", "", false}, "True", "True"},
        {"date", Value(DateTime{serial(2024, 1, 31)}), {FieldKind::Date, "", "", "", false}, "2024-01-31", "2024-01-31"},
        {"date as text", Value("2024-01-31"), {FieldKind::Date, "", "", "", false}, "2024-01-31", "2024-01-31"},
        {"date-time", Value(DateTime{serial(2024, 1, 31, 10)}), {FieldKind::DateTime, "", "", "", false},
         "2024-01-31 10:00:00", "2024-01-31 10:00:00"},
        {"date-time at midnight", Value(DateTime{serial(2024, 1, 31)}), {FieldKind::DateTime, "", "", "", false},
         "2024-01-31", "2024-01-31"},
        {"date by display format", Value(DateTime{serial(2024, 1, 31, 10)}), {FieldKind::DateTime, "yyyy-mm", "", "", false},
         "2024-01", "2024-01-31 10:00:00"},
        {"time", Value(DateTime{serial(1899, 12, 30, 17, 30)}), {FieldKind::Time, "", "", "", false}, "17:30:00", "17:30:00"},
        {"text", Value("0012"), {FieldKind::String, "", "", "", false}, "0012", "0012"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayText(c.value, c.format), c.display) << c.name;
        EXPECT_EQ(editText(c.value, c.format), c.edit) << c.name;
    }
}

/*
 * Tests the day-serial calendar helpers. A serial counts whole days from serial 0 and carries the
 * time of day as its fraction. A table of known serials is checked against canonicalDateText, and
 * every serial in the supported range is walked to prove that civilFromSerial advances one civil
 * day per step and that serialFromCivil inverts it. Further cases pin rounding to the nearest
 * second, the date-only and time-only texts, the text forms the parser accepts and writes back,
 * and texts both parsers must reject with nullopt.
 */
#include "common/DateTime.h"

#include <gtest/gtest.h>

#include <tuple>

namespace qz {
namespace {

// One second as a fraction of a day, so 30 * kSecond adds half a minute to a serial.
constexpr double kSecond = 1.0 / 86400;

TEST(DateTimeTest, KnownSerialsGiveTheirDates) {
    struct Case {
        double serial;
        const char* text;
    };
    const Case cases[] = {
        {0, "1899-12-30"},
        {2, "1900-01-01"},
        {61, "1900-03-01"},  // 1900 is not a leap year
        {36526, "2000-01-01"},
        {36585, "2000-02-29"},
        {45322, "2024-01-31"},
        {45322.5, "2024-01-31 12:00:00"},
        {45322.75 + 30 * kSecond, "2024-01-31 18:00:30"},
        {-1.25, "1899-12-29 06:00:00"},  // negative: the day, then the time as an absolute fraction
        {-0.5, "1899-12-30 12:00:00"},
        {-693593, "0001-01-01"},
        {2958465, "9999-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonicalDateText(c.serial), c.text) << c.serial;
        // The parser is compared with serialFromCivil(civilFromSerial(serial)) rather than with
        // the raw serial, because a fraction such as 30 * kSecond need not be a whole number of
        // seconds in binary.
        EXPECT_EQ(parseDateText(c.text), serialFromCivil(civilFromSerial(c.serial))) << c.text;
    }
}

TEST(DateTimeTest, ConsecutiveSerialsAreConsecutiveCivilDays) {
    // Starts one day before the first checked serial, so the very first step is compared too.
    CivilDateTime prev = civilFromSerial(-693594);
    // Each serial must be exactly one day after the previous one: within a month, into the next
    // month, or from the last day of a year to the first day of the next.
    for (int serial = -693593; serial <= 2958465; ++serial) {
        const CivilDateTime c = civilFromSerial(serial);
        const bool nextDay = c.year == prev.year && c.month == prev.month && c.day == prev.day + 1;
        const bool nextMonth = c.year == prev.year && c.month == prev.month + 1 && c.day == 1;
        const bool nextYear = c.year == prev.year + 1 && c.month == 1 && c.day == 1 && prev.month == 12 && prev.day == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << serial << ": " << canonicalDateText(serial);
        // ASSERT rather than EXPECT, so a broken calendar stops at the first bad serial instead of
        // reporting millions of failures.
        ASSERT_EQ(serialFromCivil(c), serial) << canonicalDateText(serial);
        prev = c;
    }
}

TEST(DateTimeTest, TimeRoundsToTheNearestSecond) {
    const double day = 45322;  // 2024-01-31
    // 86399.9996 seconds rounds to 86400, which carries into the next day and leaves no time part,
    // so only the date is printed.
    EXPECT_EQ(canonicalDateText(day + 86399.9996 * kSecond), "2024-02-01");
    EXPECT_EQ(canonicalDateText(day + 86399.4 * kSecond), "2024-01-31 23:59:59");
    EXPECT_EQ(canonicalDateText(day + 43200.6 * kSecond), "2024-01-31 12:00:01");
    // A time that rounds to midnight prints as the date alone.
    EXPECT_EQ(canonicalDateText(day + 0.4 * kSecond), "2024-01-31");
    // Truncation gives day -1, and the absolute fraction of 86399.9 seconds rounds up to a whole
    // day, which carries the date one day forward even though the serial is negative.
    EXPECT_EQ(canonicalDateText(-1 - 86399.9 * kSecond), "1899-12-30");
    // The time-only text wraps to midnight when rounding reaches a full day.
    EXPECT_EQ(canonicalTimeText(day + 86399.9996 * kSecond), "00:00:00");
}

TEST(DateTimeTest, CivilRoundTripsThroughSerial) {
    // Years at both ends of the range and around serial 0, each in the middle of July, with
    // seconds at the start, middle and end of the day.
    for (int year : {1, 1899, 1900, 1970, 2024, 9999}) {
        for (int second : {0, 1, 3599, 43200, 86399}) {
            // Splits the second of the day into hours, minutes and seconds; for example, 3599
            // gives 0:59:59 and 86399 gives 23:59:59.
            const CivilDateTime c{year, 7, 15, second / 3600, second / 60 % 60, second % 60};
            const CivilDateTime back = civilFromSerial(serialFromCivil(c));
            EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
                      std::tie(c.year, c.month, c.day, c.hour, c.minute, c.second))
                << year << " " << second;
        }
    }
}

TEST(DateTimeTest, PartialTexts) {
    EXPECT_EQ(canonicalTimeText(45322.5), "12:00:00");
    EXPECT_EQ(dateOnlyText(45322.5), "2024-01-31");
    // A negative serial keeps its truncated day, as in the known-serial table.
    EXPECT_EQ(dateOnlyText(-1.25), "1899-12-29");
}

TEST(DateTimeTest, AcceptedFormsAreCanonicalised) {
    struct Case {
        const char* text;
        const char* canonical;
    };
    const Case cases[] = {
        {"2024-01-31", "2024-01-31"},
        {"2024-1-5", "2024-01-05"},
        {"2024/01/31", "2024-01-31"},
        {"  2024-01-31  ", "2024-01-31"},
        {"2024-01-31 00:00:00", "2024-01-31"},
        {"2024-01-31 10:00", "2024-01-31 10:00:00"},
        {"2024-01-31 9:5:7", "2024-01-31 09:05:07"},
        {"2024/1/31 23:59:59", "2024-01-31 23:59:59"},
        {"2024-02-29", "2024-02-29"},
        {"2000-02-29", "2000-02-29"},
        {"10:30", "1899-12-30 10:30:00"},
        {"8:15:30", "1899-12-30 08:15:30"},
    };
    // Separators and single digits are normalised, a midnight time is dropped from the output, and
    // a time given alone is placed on day serial 0.
    for (const Case& c : cases) EXPECT_EQ(canonicalizeDateText(c.text), c.canonical) << c.text;
}

TEST(DateTimeTest, ImpossibleOrMalformedTextsAreRejected) {
    // Each text fails for one reason: empty or blank, a day past the end of its month, 29 February
    // in a year that is not a leap year, a month or day of zero, a year that is not four digits,
    // mixed or other separators, trailing text, hour 24, minute or second 60, an hour without
    // minutes, a dangling colon, or a T separator.
    for (const char* text : {"", "   ", "abc", "2024-02-30", "2023-02-29", "1900-02-29", "2024-13-01", "2024-00-10",
                             "2024-04-31", "2024-01-00", "24-01-31", "02024-01-31", "2024-01/31", "2024.01.31",
                             "2024-01-31x", "2024-01-31 24:00", "2024-01-31 10:60", "2024-01-31 10:00:60",
                             "2024-01-31 10", "2024-01-31 10:", "2024-01-31T10:00", "10:61", "25:00", "10:00:"}) {
        // Both entry points must refuse the same texts.
        EXPECT_EQ(parseDateText(text), std::nullopt) << text;
        EXPECT_EQ(canonicalizeDateText(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace qz

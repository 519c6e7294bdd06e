#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "client/core/DateCn.h"

using namespace qz::client;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

const QDate kFirstDay(1901, 1, 1);
const QDate kLastDay(2050, 12, 31);

}  // namespace

// A wrong row or a wrong walk over the lunar table shows clerks a wrong lunar date.
TEST(DateCn, LunarDatesOfKnownDays) {
    struct Case {
        QDate date;
        int code;
        int lunarYear;
        const char* monthName;
        const char* dayName;
    } cases[] = {
        {{1901, 1, 1}, 1111, 1900, "冬月", "十一"},   // the first day of the tables
        {{1901, 2, 18}, 1230, 1900, "腊月", "三十"},
        {{1901, 2, 19}, 101, 1901, "正月", "初一"},
        {{1999, 12, 31}, 1124, 1999, "冬月", "廿四"},  // across the Gregorian new year
        {{2000, 1, 1}, 1125, 1999, "冬月", "廿五"},
        {{2000, 1, 7}, 1201, 1999, "腊月", "初一"},
        {{2000, 2, 4}, 1229, 1999, "腊月", "廿九"},
        {{2000, 2, 5}, 101, 2000, "正月", "初一"},
        {{2024, 2, 9}, 1230, 2023, "腊月", "三十"},
        {{2024, 2, 10}, 101, 2024, "正月", "初一"},
        {{2020, 5, 23}, -401, 2020, "闰四", "初一"},   // leap months
        {{2020, 6, 20}, -429, 2020, "闰四", "廿九"},
        {{2020, 6, 21}, 501, 2020, "五月", "初一"},
        {{2023, 3, 21}, 230, 2023, "二月", "三十"},
        {{2023, 3, 22}, -201, 2023, "闰二", "初一"},
        {{2023, 4, 20}, 301, 2023, "三月", "初一"},
        {{1984, 11, 23}, -1001, 1984, "闰十", "初一"},
        {{2033, 12, 22}, -1101, 2033, "闰冬", "初一"},  // a leap 11th month that runs into January
        {{2034, 1, 1}, -1111, 2033, "闰冬", "十一"},
        {{2034, 1, 20}, 1201, 2033, "腊月", "初一"},
        {{2049, 12, 31}, 1207, 2049, "腊月", "初七"},
        {{2050, 1, 1}, 1208, 2049, "腊月", "初八"},    // 1 January in month 12
        {{2050, 1, 23}, 101, 2050, "正月", "初一"},
        {{2050, 4, 21}, -301, 2050, "闰三", "初一"},
        {{2050, 12, 31}, 1118, 2050, "冬月", "十八"},  // the last day of the tables
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarDateCode(c.date), c.code);
        EXPECT_EQ(LunarMonth(c.date), c.code / 100);
        EXPECT_EQ(LunarDay(c.date), std::abs(c.code) % 100);
        EXPECT_EQ(LunarYear(c.date), c.lunarYear);
        EXPECT_EQ(LunarMonthName(c.date), u(c.monthName));
        EXPECT_EQ(LunarDayName(c.date), u(c.dayName));
    }
}

// Walks every day of 1901-2050: each lunar date appears once (so that a lunar date leads back to
// one Gregorian day), days count up to 29 or 30, months follow in order with a leap month right
// after the month it repeats, and the leap months are the published ones.
TEST(DateCn, EveryDayOfTheTablesFollowsOn) {
    std::map<std::tuple<int, int, int>, QDate> back;
    std::map<int, int> leapMonths;  // lunar year -> leap month
    int previous = LunarDateCode(kFirstDay);
    int previousYear = LunarYear(kFirstDay);
    back[{previousYear, previous / 100, previous % 100}] = kFirstDay;
    for (QDate d = kFirstDay.addDays(1); d <= kLastDay; d = d.addDays(1)) {
        const int code = LunarDateCode(d);
        const int year = LunarYear(d);
        ASSERT_NE(code, 0) << d.toString(Qt::ISODate).toStdString();
        const int day = std::abs(code) % 100, month = code / 100;
        const int prevDay = std::abs(previous) % 100, prevMonth = previous / 100;
        if (day != 1) {
            ASSERT_EQ(day, prevDay + 1) << d.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(month, prevMonth) << d.toString(Qt::ISODate).toStdString();
        } else {
            ASSERT_TRUE(prevDay == 29 || prevDay == 30) << d.toString(Qt::ISODate).toStdString();
            if (month < 0) {
                ASSERT_EQ(-month, prevMonth) << "a leap month repeats the month before it";
                leapMonths[year] = -month;
            } else {
                ASSERT_EQ(month, std::abs(prevMonth) % 12 + 1) << d.toString(Qt::ISODate).toStdString();
            }
            ASSERT_EQ(year, month == 1 ? previousYear + 1 : previousYear) << d.toString(Qt::ISODate).toStdString();
        }
        ASSERT_TRUE(back.emplace(std::make_tuple(year, month, day), d).second)
            << "two days share a lunar date: " << d.toString(Qt::ISODate).toStdString();
        previous = code;
        previousYear = year;
    }
    EXPECT_EQ(back.size(), static_cast<size_t>(kFirstDay.daysTo(kLastDay) + 1));
    EXPECT_EQ(back.at({2000, 1, 1}), QDate(2000, 2, 5));
    EXPECT_EQ(back.at({2023, -2, 1}), QDate(2023, 3, 22));
    EXPECT_EQ(back.at({1900, 11, 11}), kFirstDay);
    EXPECT_EQ(back.at({2050, 11, 18}), kLastDay);

    const std::map<int, int> published = {
        {1903, 5},  {1906, 4},  {1909, 2},  {1911, 6},  {1914, 5},  {1917, 2}, {1919, 7},  {1922, 5},
        {1925, 4},  {1928, 2},  {1930, 6},  {1933, 5},  {1936, 3},  {1938, 7}, {1941, 6},  {1944, 4},
        {1947, 2},  {1949, 7},  {1952, 5},  {1955, 3},  {1957, 8},  {1960, 6}, {1963, 4},  {1966, 3},
        {1968, 7},  {1971, 5},  {1974, 4},  {1976, 8},  {1979, 6},  {1982, 4}, {1984, 10}, {1987, 6},
        {1990, 5},  {1993, 3},  {1995, 8},  {1998, 5},  {2001, 4},  {2004, 2}, {2006, 7},  {2009, 5},
        {2012, 4},  {2014, 9},  {2017, 6},  {2020, 4},  {2023, 2},  {2025, 6}, {2028, 5},  {2031, 3},
        {2033, 11}, {2036, 6},  {2039, 5},  {2042, 2},  {2044, 7},  {2047, 5}, {2050, 3},
    };
    EXPECT_EQ(leapMonths, published);
}

// Dates the tables do not cover give code 0 and no names, instead of reading past the tables.
TEST(DateCn, DatesOutsideTheTablesHaveNoLunarDate) {
    for (const QDate& d : {QDate(1900, 1, 1), QDate(1900, 12, 31), QDate(2051, 1, 1), QDate(2051, 6, 15), QDate()}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarDateCode(d), 0);
        EXPECT_EQ(LunarMonth(d), 0);
        EXPECT_EQ(LunarDay(d), 0);
        EXPECT_EQ(LunarMonthName(d), "");
        EXPECT_EQ(LunarDayName(d), "");
        EXPECT_EQ(LunarHoliday(d), "");
        EXPECT_EQ(SolarTermName(d), "");
        EXPECT_EQ(GanZhiOf(GanZhiKind::Year, QDateTime(d, QTime(12, 0))), "");
        EXPECT_EQ(GanZhiOf(GanZhiKind::Month, QDateTime(d, QTime(12, 0))), "");
    }
    EXPECT_EQ(LunarYear(QDate(2051, 1, 1)), 2051);
    EXPECT_EQ(SolarTermIndex(1900, 1, 6), 0);
    EXPECT_EQ(SolarTermIndex(2051, 1, 5), 0);
    EXPECT_EQ(SolarTermIndex(2000, 13, 6), 0);
    EXPECT_EQ(SolarTermIndex(2000, 0, 6), 0);
    // The day and hour names are plain counting and hold for any date.
    EXPECT_EQ(GanZhiOf(GanZhiKind::Day, QDateTime(QDate(1900, 1, 1), QTime(12, 0))), u("甲戌"));
    EXPECT_EQ(GanZhiOf(GanZhiKind::Day, QDateTime(QDate(1899, 12, 31), QTime(12, 0))), u("癸酉"));
}

// A wrong byte of the term table puts a term on the wrong day.
TEST(DateCn, SolarTerms) {
    struct Case {
        QDate date;
        int index;
        const char* name;
    } cases[] = {
        {{1901, 1, 6}, 1, "小寒"},  {{1901, 1, 21}, 2, "大寒"}, {{2000, 1, 6}, 1, "小寒"},
        {{2000, 2, 4}, 3, "立春"},  {{2000, 3, 20}, 6, "春分"}, {{2000, 6, 21}, 12, "夏至"},
        {{2000, 12, 21}, 24, "冬至"}, {{2000, 1, 7}, 0, ""},    {{2000, 2, 5}, 0, ""},
        {{2021, 12, 21}, 24, "冬至"}, {{2050, 12, 22}, 24, "冬至"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(SolarTermIndex(c.date.year(), c.date.month(), c.date.day()), c.index);
        EXPECT_EQ(SolarTermName(c.date), u(c.name));
    }
    // Two terms a month, in order, every year.
    for (int year = 1901; year <= 2050; ++year) {
        int expected = 1;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            const int index = SolarTermIndex(d.year(), d.month(), d.day());
            if (index == 0) continue;
            ASSERT_EQ(index, expected) << d.toString(Qt::ISODate).toStdString();
            ++expected;
        }
        ASSERT_EQ(expected, 25) << year;
    }
}

TEST(DateCn, Festivals) {
    struct Case {
        QDate date;
        const char* lunar;
        const char* solar;
    } cases[] = {
        {{2000, 2, 4}, "除夕", ""},         // 腊月廿九, the day before 1-1
        {{2024, 2, 9}, "除夕", ""},         // 腊月三十
        {{2000, 2, 5}, "春节", ""},
        {{2000, 2, 19}, "元宵节", ""},
        {{2000, 6, 6}, "端午节", ""},
        {{2000, 9, 12}, "中秋节", ""},
        {{2000, 1, 14}, "腊八节", ""},
        {{2000, 1, 30}, "小年", ""},
        {{2000, 1, 1}, "", "元旦"},
        {{2000, 10, 1}, "", "国庆节"},
        {{2000, 12, 20}, "", "澳门回归纪念"},
        {{2006, 8, 30}, "", ""},           // 闰七月初七: a leap month keeps no festival
        {{2006, 9, 7}, "", ""},            // 闰七月十五
        {{2006, 7, 31}, "七夕节", ""},      // 七月初七 of the same year
        {{2050, 12, 31}, "", ""},          // the next day lies outside the tables
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarHoliday(c.date), u(c.lunar));
        EXPECT_EQ(SolarHoliday(c.date), u(c.solar));
    }
}

TEST(DateCn, MonthLengthsAndDayCounts) {
    EXPECT_EQ(MonthDaysOf(2000, 2), 29);
    EXPECT_EQ(MonthDaysOf(1900, 2), 28);
    EXPECT_EQ(MonthDaysOf(2024, 2), 29);
    EXPECT_EQ(MonthDaysOf(2023, 2), 28);
    EXPECT_EQ(MonthDaysOf(2023, 12), 31);
    EXPECT_EQ(MonthDaysOf(2023, 13), 0);
    EXPECT_EQ(DaysBetweenMonths(1900, 1, 1900, 1), 0);
    EXPECT_EQ(DaysBetweenMonths(1900, 1, 1900, 3), 59);
    EXPECT_EQ(DaysBetweenMonths(1900, 1, 2000, 1), 36524);
    EXPECT_EQ(DaysBetweenMonths(2000, 1, 1900, 1), -36524);
    EXPECT_EQ(DayOfYearOf(QDate(2000, 12, 31)), 366);
    EXPECT_EQ(DayOfYearOf(QDate(2001, 3, 1)), 60);
}

TEST(DateCn, StemsBranchesAndAnimals) {
    EXPECT_EQ(GanZhiName(1), u("甲子"));
    EXPECT_EQ(GanZhiName(1864 - 1863), u("甲子"));
    EXPECT_EQ(GanZhiName(10), u("癸酉"));
    EXPECT_EQ(GanZhiName(60), u("癸亥"));
    EXPECT_EQ(GanZhiName(0), u("癸亥"));
    EXPECT_EQ(GanZhiName(61), u("甲子"));
    EXPECT_EQ(GanZhiName(-1), u("壬戌"));

    EXPECT_EQ(ZodiacName(1900), u("鼠"));
    EXPECT_EQ(ZodiacName(2000), u("龙"));
    EXPECT_EQ(ZodiacName(2023), u("兔"));
    EXPECT_EQ(ZodiacName(3), u("猪"));

    const std::pair<int, int> hours[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 2}, {3, 3}, {11, 7}, {12, 7},
                                         {21, 12}, {22, 12}, {23, 1}, {24, 0}};
    for (auto [hour, index] : hours) EXPECT_EQ(HourBranchIndex(hour), index) << hour;
    EXPECT_EQ(HourBranchName(0), u("子"));
    EXPECT_EQ(HourBranchName(12), u("午"));
    EXPECT_EQ(HourBranchName(22), u("亥"));
    EXPECT_EQ(HourBranchName(24), "");
}

TEST(DateCn, StemBranchOfYearDayAndHour) {
    auto at = [](int y, int m, int d, int h) { return QDateTime(QDate(y, m, d), QTime(h, 30)); };
    struct Case {
        QDateTime when;
        GanZhiKind kind;
        const char* name;
    } cases[] = {
        {at(2000, 2, 4, 12), GanZhiKind::Year, "己卯"},  // the lunar year changes at 1-1
        {at(2000, 2, 5, 12), GanZhiKind::Year, "庚辰"},
        {at(1901, 1, 1, 12), GanZhiKind::Year, "庚子"},
        {at(2050, 12, 31, 12), GanZhiKind::Year, "庚午"},
        {at(1900, 1, 1, 12), GanZhiKind::Day, "甲戌"},
        {at(2000, 1, 1, 12), GanZhiKind::Day, "戊午"},
        {at(2000, 2, 5, 12), GanZhiKind::Day, "癸巳"},
        // Hours: the 子 hour of a 甲 or 己 day is 甲子, of a 壬 day 庚子; 亥 of a 壬 day is 辛亥.
        {at(1900, 1, 1, 0), GanZhiKind::Hour, "甲子"},   // 甲戌 day
        {at(1900, 1, 6, 0), GanZhiKind::Hour, "甲子"},   // 己卯 day
        {at(1900, 1, 9, 0), GanZhiKind::Hour, "庚子"},   // 壬午 day
        {at(1900, 1, 9, 22), GanZhiKind::Hour, "辛亥"},
        {at(1900, 1, 9, 12), GanZhiKind::Hour, "丙午"},
        {at(1900, 1, 8, 23), GanZhiKind::Hour, "庚子"},  // from 23:00 the 子 hour of the next day
        {at(2000, 2, 5, 0), GanZhiKind::Hour, "壬子"},   // 癸 day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(GanZhiOf(c.kind, c.when), u(c.name));
    }
    EXPECT_EQ(GanZhiOf(GanZhiKind::Day, at(1900, 1, 9, 12)), u("壬午"));
    EXPECT_EQ(GanZhiOf(GanZhiKind::Day, at(1900, 1, 6, 12)), u("己卯"));
}

// The month's name follows the lunar month: 正月 of 2000 is 戊寅; every day of a lunar month has one
// name, the next ordinary month the next name, and a leap month the name of the month it repeats.
// (January days of an 11th month are named as the 11th month, not as the 12th.)
TEST(DateCn, StemBranchOfMonthFollowsTheLunarMonth) {
    auto month = [](int y, int m, int d) { return GanZhiOf(GanZhiKind::Month, QDateTime(QDate(y, m, d), QTime(12, 0))); };
    EXPECT_EQ(month(2000, 2, 5), u("戊寅"));
    EXPECT_EQ(month(2000, 3, 5), u("戊寅")) << "正月三十";
    EXPECT_EQ(month(2000, 3, 6), u("己卯"));
    EXPECT_EQ(month(1999, 12, 31), u("丙子"));
    EXPECT_EQ(month(2000, 1, 1), u("丙子"));
    EXPECT_EQ(month(2000, 1, 7), u("丁丑"));
    EXPECT_EQ(month(2023, 3, 22), month(2023, 3, 21)) << "闰二月 is named as 二月";

    int cycle = 0;  // 1-60 index of the name of the current month
    auto indexOf = [](const QString& name) {
        for (int n = 1; n <= 60; ++n)
            if (GanZhiName(n) == name) return n;
        return 0;
    };
    for (QDate d = kFirstDay; d <= kLastDay; d = d.addDays(1)) {
        const int code = LunarDateCode(d);
        const int n = indexOf(month(d.year(), d.month(), d.day()));
        ASSERT_NE(n, 0) << d.toString(Qt::ISODate).toStdString();
        if (d == kFirstDay) {
            // the first day only sets the name to follow
        } else if (std::abs(code) % 100 != 1) {
            ASSERT_EQ(n, cycle) << d.toString(Qt::ISODate).toStdString();
        } else if (code < 0) {
            ASSERT_EQ(n, cycle) << d.toString(Qt::ISODate).toStdString();
        } else {
            ASSERT_EQ(n, cycle % 60 + 1) << d.toString(Qt::ISODate).toStdString();
        }
        cycle = n;
    }
}

// DateCn: the Chinese calendar of the client, for the Gregorian years 1901 to 2050. Converts a
// Gregorian date into its lunar date (a code month * 100 + day, negative in a leap month, 0 outside
// the years of the tables) and names it: lunar month and day, the 24 solar terms, lunar and
// Gregorian festivals, zodiac animals and the stem-branch names of year, month, day and hour.
// Everything is computed locally from the tables of DateCnTables.h.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace qz::client {

// Days of the Gregorian month (February 29 in leap years); 0 for a month outside 1-12.
int MonthDaysOf(int year, int month);
// Days from the first of y1-m1 up to the first of y2-m2 (negative when y2-m2 comes first).
int DaysBetweenMonths(int y1, int m1, int y2, int m2);
// 1-based day of the year.
int DayOfYearOf(const QDate& date);

// True for the dates the tables cover (1901-01-01 to 2050-12-31).
bool InLunarRange(const QDate& date);

// month * 100 + day; -(month * 100 + day) in a leap month; 0 outside 1901-2050.
int LunarDateCode(const QDate& date);
// The Gregorian year, less 1 while the day still belongs to the previous lunar year.
int LunarYear(const QDate& date);
// code div 100: the lunar month, negative in a leap month; 0 outside the tables.
int LunarMonth(const QDate& date);
// The lunar day 1-30; 0 outside the tables.
int LunarDay(const QDate& date);
// "正月" ... "腊月"; in a leap month "闰" + month name ("闰四"); "" outside the tables.
QString LunarMonthName(const QDate& date);
// "初一" ... "三十"; "" outside the tables.
QString LunarDayName(const QDate& date);
// 除夕 on the day before lunar 1-1, else the festival of a day of an ordinary month, else "".
QString LunarHoliday(const QDate& date);

// 1-24 (小寒 = 1) when a solar term falls on the day, else 0 (also outside 1901-2050).
int SolarTermIndex(int year, int month, int day);
QString SolarTermName(const QDate& date);
// The Gregorian festival or commemoration day, else "".
QString SolarHoliday(const QDate& date);

// The animal of (year - 4) mod 12 (鼠 for 1900, 2020).
QString ZodiacName(int year);
// Stem (n mod 10, 0 the tenth) and branch (n mod 12, 0 the twelfth): 1 is 甲子, 60 癸亥.
QString GanZhiName(int n);
// 23 and 0 -> 1 (子), 1-2 -> 2 (丑), ..., 21-22 -> 12 (亥); any other value 0.
int HourBranchIndex(int hour);
// The branch of HourBranchIndex; "" for 0.
QString HourBranchName(int hour);

enum class GanZhiKind { Year = 0, Month = 1, Day = 2, Hour = 3 };
// The stem-branch name of the date's lunar year, lunar month, day or hour (from 23:00 the hour
// counts to the next day). The month is named by the lunar month, a leap month as the month it
// repeats; year and month are "" outside the tables.
QString GanZhiOf(GanZhiKind kind, const QDateTime& when);

}  // namespace qz::client

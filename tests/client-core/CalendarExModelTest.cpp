/*
 * Exercises CalendarExModel through its public calls: most tests build the model from a QDateTime,
 * with that date selected, and read back the month grid, the selection, the look of day cells and
 * the lunar values. The grid has a title row 0 and day rows below it. There, MonthOffset turns a
 * column and row into a day number, and 0 marks an empty cell. The setter tests count OnChange
 * calls and the rebuild flag passed with each. CalendarLabelsFor is checked on its own as a
 * function that formats the perpetual calendar lines for a date and an hour.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/core/CalendarExModel.h"

using namespace qz::client;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// Minute 30 and a default hour of 10 give each date a time of day, so a test can check that date
// changes keep it.
QDateTime at(int y, int m, int d, int h = 10) { return QDateTime(QDate(y, m, d), QTime(h, 30)); }

}  // namespace

// Day 1 sits under its weekday, every day of the month shows once, the rest stays empty.
TEST(CalendarExModel, MonthLayout) {
    // Worked first case: 2000-01-01 is a Saturday, column 6 from a Sunday start, and 6 + (-5) + 0
    // = 1 puts day 1 there; from Monday the same day is column 5, hence -4.
    struct Case {
        int year, month, startOfWeek;
        int offset;  // the cell (col, row) shows col + offset + (row - 1) * 7
    } cases[] = {
        {2000, 1, 0, -5},  // 2000-01-01 is a Saturday: last column of the first row
        {2000, 1, 1, -4},  // weeks from Monday: column 5
        {2000, 10, 0, 1},  // 2000-10-01 is a Sunday
        {2000, 10, 1, -5},
        {2000, 2, 0, -1},  // a Tuesday
        {2015, 2, 0, 1},   // 28 days from a Sunday fill four rows exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " from " << c.startOfWeek);
        // The model starts with the 1st of the month selected, which the last check in the loop
        // relies on.
        CalendarExModel m(at(c.year, c.month, 1));
        m.SetStartOfWeek(c.startOfWeek);
        EXPECT_EQ(m.MonthOffset(), c.offset);
        std::set<int> days;
        // Row 0 holds the weekday titles, so the day rows start at 1.
        for (int row = 1; row < CalendarExModel::kRows; ++row) {
            for (int col = 0; col < CalendarExModel::kColumns; ++col) {
                const int day = m.CellDay(col, row);
                if (day == 0) {
                    EXPECT_EQ(m.CellText(col, row), "");
                    continue;
                }
                // insert reports false for a day already seen, so no day may appear in two cells.
                EXPECT_TRUE(days.insert(day).second);
                // dayOfWeek runs from 1 for Monday to 7 for Sunday, and % 7 maps Sunday to 0; e.g.
                // from Monday (1), column 5 must hold weekday 6, a Saturday such as 2000-01-01.
                EXPECT_EQ(QDate(c.year, c.month, day).dayOfWeek() % 7, (c.startOfWeek + col) % 7) << day;
                EXPECT_EQ(m.CellText(col, row), QString::number(day));
            }
        }
        // With no duplicates, as many days as the month is long means each day of the month
        // appears.
        EXPECT_EQ(static_cast<int>(days.size()), m.CurrentMonthLength());
        EXPECT_EQ(m.CellDay(m.SelectedCol(), m.SelectedRow()), 1);
    }
}

TEST(CalendarExModel, WeekdayTitlesStartWithStartOfWeek) {
    CalendarExModel m(at(2000, 1, 1));
    EXPECT_EQ(m.CellText(0, 0), u("周日"));
    EXPECT_EQ(m.CellText(6, 0), u("周六"));
    m.SetStartOfWeek(1);
    EXPECT_EQ(m.CellText(0, 0), u("周一"));
    EXPECT_EQ(m.CellText(6, 0), u("周日"));
    EXPECT_EQ(m.CellDay(3, 0), 0) << "titles are no days";
}

// Setting a part keeps the others valid: a clerk on the 31st who picks February sees the 29th.
TEST(CalendarExModel, SettingYearMonthAndDay) {
    CalendarExModel m(at(2000, 1, 31));
    int changes = 0, rebuilds = 0;
    // The flag tells whether the grid was rebuilt; adding the bool counts the true ones.
    m.OnChange = [&](bool rebuilt) {
        ++changes;
        rebuilds += rebuilt;
    };
    EXPECT_TRUE(m.UseCurrentDate());
    // From 31 January the day is cut to the new month's length: 29 in the leap year 2000.
    EXPECT_TRUE(m.SetMonth(2));
    EXPECT_EQ(m.SelectedDate().date(), QDate(2000, 2, 29));
    EXPECT_EQ(m.SelectedDate().time(), QTime(10, 30)) << "the time stays";
    EXPECT_FALSE(m.UseCurrentDate()) << "a change turns following today off";
    EXPECT_TRUE(m.SetYear(2001));
    EXPECT_EQ(m.SelectedDate().date(), QDate(2001, 2, 28)) << "29 February of a common year";
    // 2001-02-01 is a Thursday, column 4 from Sunday, so this gives 2 - ((4 + 1) % 7) = -3, the
    // same as 1 - 4 under the MonthLayout rule.
    EXPECT_EQ(m.MonthOffset(), 2 - ((QDate(2001, 2, 1).dayOfWeek() % 7 + 1) % 7));
    EXPECT_TRUE(m.SetDay(15));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(rebuilds, 2) << "a new day in the same month does not rebuild";

    // Values outside the limits are ignored and fire nothing.
    EXPECT_FALSE(m.SetDay(0));
    // SetDay rejects 29 in February 2001 instead of cutting it as SetMonth does.
    EXPECT_FALSE(m.SetDay(29));
    EXPECT_FALSE(m.SetMonth(0));
    EXPECT_FALSE(m.SetMonth(13));
    EXPECT_FALSE(m.SetYear(0));
    EXPECT_FALSE(m.SetDay(15)) << "the same day is no change";
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(m.SelectedDate().date(), QDate(2001, 2, 15));

    m.SetSelectedDate(at(2010, 7, 4, 15));
    EXPECT_EQ(changes, 4) << "setting the whole date tells the window too";
    EXPECT_EQ(rebuilds, 3);
    EXPECT_EQ(m.MonthOffset(), 2 - ((QDate(2010, 7, 1).dayOfWeek() % 7 + 1) % 7));
    m.SetSelectedDate(QDateTime());
    EXPECT_EQ(changes, 4) << "an invalid date is ignored";

    CalendarExModel leap(at(2000, 3, 31));
    leap.SetMonth(2);
    EXPECT_EQ(leap.Day(), 29);
    CalendarExModel common(at(2001, 3, 31));
    common.SetMonth(2);
    EXPECT_EQ(common.Day(), 28);
}

// FollowToday moves the selection to the given date and returns true while UseCurrentDate is on;
// after a user setter it returns false and leaves the date alone.
TEST(CalendarExModel, FollowsTodayUntilTheUserPicks) {
    CalendarExModel m(at(2000, 1, 31));
    int changes = 0;
    m.OnChange = [&](bool) { ++changes; };
    EXPECT_TRUE(m.FollowToday(QDate(2000, 2, 1)));
    EXPECT_EQ(m.SelectedDate().date(), QDate(2000, 2, 1));
    EXPECT_TRUE(m.UseCurrentDate());
    EXPECT_EQ(changes, 1);
    m.SetDay(10);
    EXPECT_FALSE(m.FollowToday(QDate(2000, 2, 2)));
    EXPECT_EQ(m.SelectedDate().date(), QDate(2000, 2, 10));
}

// CanSelectCell admits only day cells, and read-only blocks those too until SetUpdating(true).
TEST(CalendarExModel, ReadOnlyGridSelectsOnlyWhileRebuilding) {
    CalendarExModel m(at(2000, 2, 5));
    const int col = m.SelectedCol(), row = m.SelectedRow();
    EXPECT_TRUE(m.CanSelectCell(col, row));
    EXPECT_FALSE(m.CanSelectCell(0, 0)) << "a title";
    // 2000-02-01 is a Tuesday, so the Sunday and Monday cells of row 1 are empty.
    EXPECT_FALSE(m.CanSelectCell(0, 1)) << "2000-02 begins on a Tuesday";
    m.SetReadOnly(true);
    EXPECT_FALSE(m.CanSelectCell(col, row));
    m.SetUpdating(true);
    EXPECT_TRUE(m.CanSelectCell(col, row));
}

// What a day cell shows below its number: term first, then lunar festival, then Gregorian
// festival, else the lunar month on day 1 and the lunar day otherwise.
TEST(CalendarExModel, LowerTextOfDayCells) {
    // In these cases the red flag goes with terms, festivals, lunar day 1 and 初二 and 初三 of the
    // first lunar month but not of a leap month. The day color follows the weekday alone: Saturday
    // and Sunday get their own, other days Font.
    struct Case {
        QDate date;
        const char* text;
        bool red;
        CalendarExModel::DayColor color;
    } cases[] = {
        {{2000, 1, 6}, "小寒", true, CalendarExModel::DayColor::Font},
        {{2000, 2, 4}, "立春", true, CalendarExModel::DayColor::Font},  // also 除夕: terms come first
        {{2000, 2, 5}, "春节", true, CalendarExModel::DayColor::Saturday},
        {{2000, 2, 6}, "初二", true, CalendarExModel::DayColor::Sunday},
        {{2000, 2, 7}, "初三", true, CalendarExModel::DayColor::Font},
        {{2000, 2, 8}, "初四", false, CalendarExModel::DayColor::Font},
        {{2000, 3, 6}, "二月", true, CalendarExModel::DayColor::Font},  // lunar day 1
        {{2000, 1, 1}, "元旦", true, CalendarExModel::DayColor::Saturday},
        {{2023, 3, 22}, "闰二", true, CalendarExModel::DayColor::Font},
        {{2023, 3, 23}, "初二", false, CalendarExModel::DayColor::Font},  // 1-2 of a leap month is not red
        {{1900, 6, 10}, "", false, CalendarExModel::DayColor::Sunday},  // outside the tables: the number only
        {{2051, 1, 3}, "", false, CalendarExModel::DayColor::Font},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // The selected cell is the date's own, so no search for its column is needed.
        CalendarExModel m(QDateTime(c.date, QTime(9, 0)));
        const CalendarExModel::CellLook look = m.CellLookOf(m.SelectedCol(), m.SelectedRow());
        EXPECT_EQ(look.day, c.date.day());
        EXPECT_EQ(look.lowerText, u(c.text));
        EXPECT_EQ(look.lowerRed, c.red);
        EXPECT_EQ(look.dayColor, c.color);
    }
}

// 2000-01-01 falls in the 11th month of lunar 1999, so the year values follow 1999, not 2000.
TEST(CalendarExModel, SelectedDateInLunarTerms) {
    CalendarExModel m(at(2000, 1, 1));
    EXPECT_EQ(m.CalLunarYear(), 1999);
    EXPECT_EQ(m.CalLunarMonth(), 11);
    EXPECT_EQ(m.CalLunarDay(), 25);
    EXPECT_EQ(m.YearGanZhi(), u("己卯"));
    EXPECT_EQ(m.MonthGanZhi(), u("丙子"));
    EXPECT_EQ(m.DayGanZhi(), u("戊午"));
    EXPECT_EQ(m.ZodiacOfYear(), u("兔")) << "the animal of the lunar year";
    EXPECT_EQ(CalendarExModel::HourGanZhi(at(2000, 1, 1, 0)), u("壬子"));
    // LeapYear and MonthLength follow the Gregorian century rule: 1900 and 2100 are common years,
    // 2000 is leap.
    EXPECT_TRUE(CalendarExModel::LeapYear(2000));
    EXPECT_FALSE(CalendarExModel::LeapYear(1900));
    EXPECT_EQ(CalendarExModel::MonthLength(2100, 2), 28);
}

TEST(CalendarExModel, LabelsOfThePerpetualCalendar) {
    const CalendarLabels spring = CalendarLabelsFor(QDate(2000, 2, 5), 0);
    EXPECT_EQ(spring.gregorian, u("公历：2000 年 2 月 5 日"));
    EXPECT_EQ(spring.lunar, u("农历：2000 年 1 月 1 日"));
    EXPECT_EQ(spring.lunarYear, u("庚辰年 （龙年）"));
    EXPECT_EQ(spring.lunarMonth, u("戊寅月"));
    EXPECT_EQ(spring.lunarDay, u("癸巳日"));
    EXPECT_EQ(spring.lunarHour, u("壬子时"));

    const CalendarLabels leap = CalendarLabelsFor(QDate(2023, 3, 22), 13);
    EXPECT_EQ(leap.lunar, u("农历：2023 年 闰2 月 1 日"));
    EXPECT_EQ(leap.lunarYear, u("癸卯年 （兔年）"));

    const CalendarLabels eve = CalendarLabelsFor(QDate(2000, 2, 4), 23);
    EXPECT_EQ(eve.lunar, u("农历：1999 年 12 月 29 日"));
    EXPECT_EQ(eve.lunarHour, u("壬子时")) << "23:00 is the 子 hour of the next (癸) day";
}

/*
 * Keeps a selected date and time and derives a 7-column month grid from it. RebuildMonth computes
 * offset_, and every cell and selected-cell getter reads day numbers through it. Year, month and
 * day setters all go through change, which rebuilds only when the month moves and then fires
 * OnChange. Lunar days, terms, festivals and gan-zhi names come from the DateCn helpers.
 */
#include "client/core/CalendarExModel.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>

#include "client/core/DateCn.h"

namespace qz::client {

namespace {

// 0 = Sunday ... 6 = Saturday.
int weekdayOf(const QDate& date) { return date.dayOfWeek() % 7; }

}  // namespace

CalendarExModel::CalendarExModel(const QDateTime& now) : selected_(now) {
    if (!selected_.isValid()) selected_ = QDateTime::currentDateTime();
    RebuildMonth();
}

void CalendarExModel::SetSelectedDate(const QDateTime& value) {
    if (!value.isValid()) return;
    selected_ = value;
    RebuildMonth();
    if (OnChange) OnChange(true);
}

// An invalid or unchanged date returns false and fires nothing. Any accepted change turns
// useCurrentDate_ off, so later FollowToday calls do nothing.
bool CalendarExModel::change(const QDate& date) {
    if (!date.isValid() || date == selected_.date()) return false;
    const bool rebuild = date.year() != Year() || date.month() != Month();
    selected_.setDate(date);
    useCurrentDate_ = false;
    if (rebuild) RebuildMonth();
    if (OnChange) OnChange(rebuild);
    return true;
}

bool CalendarExModel::SetYear(int value) {
    if (value < 1 || value > 9999) return false;
    return change(QDate(value, Month(), std::min(Day(), MonthLength(value, Month()))));
}

bool CalendarExModel::SetMonth(int value) {
    if (value < 1 || value > 12) return false;
    return change(QDate(Year(), value, std::min(Day(), MonthLength(Year(), value))));
}

bool CalendarExModel::SetDay(int value) {
    if (value < 1 || value > CurrentMonthLength()) return false;
    return change(QDate(Year(), Month(), value));
}

void CalendarExModel::SetStartOfWeek(int value) {
    if (value < 0 || value > 6 || value == startOfWeek_) return;
    startOfWeek_ = value;
    RebuildMonth();
}

// Unlike change, this leaves useCurrentDate_ on, so the selection keeps following later days.
bool CalendarExModel::FollowToday(const QDate& today) {
    if (!useCurrentDate_ || !today.isValid() || today == selected_.date()) return false;
    const bool rebuild = today.year() != Year() || today.month() != Month();
    selected_.setDate(today);
    if (rebuild) RebuildMonth();
    if (OnChange) OnChange(rebuild);
    return true;
}

void CalendarExModel::RebuildMonth() {
    // Weekday of day 1 counted 1 (Sunday) to 7, as the platform's DayOfWeek.
    const int firstWeekday = weekdayOf(QDate(Year(), Month(), 1)) + 1;
    // Column c of row 1 shows day c + offset, so day 1 sits in column 1 - offset. Example: day 1
    // is a Wednesday (firstWeekday 4) and startOfWeek_ is 0, so offset = 2 - 4 = -2 and day 1
    // lands in column 3. A remainder of 0 means day 1 is the weekday before the start. It would
    // then fall in column -1, so offset -5 moves it to column 6. The offset thus ranges from -5 to
    // 1.
    offset_ = 2 - ((firstWeekday - startOfWeek_ + 7) % 7);
    if (offset_ == 2) offset_ = -5;
}

int CalendarExModel::CellDay(int col, int row) const {
    if (col < 0 || col >= kColumns || row < 1 || row >= kRows) return 0;
    const int day = col + offset_ + (row - 1) * 7;
    return day >= 1 && day <= CurrentMonthLength() ? day : 0;
}

QString CalendarExModel::CellText(int col, int row) const {
    if (row == 0 && col >= 0 && col < kColumns) {
        const int weekday = (startOfWeek_ + col) % 7;  // 0 = Sunday
        // QLocale numbers weekdays 1 = Monday to 7 = Sunday, so Sunday's 0 is mapped to 7.
        return QLocale(QLocale::Chinese, QLocale::China).dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
    }
    const int day = CellDay(col, row);
    return day == 0 ? QString() : QString::number(day);
}

CalendarExModel::CellLook CalendarExModel::CellLookOf(int col, int row) const {
    CellLook look;
    look.day = CellDay(col, row);
    if (look.day == 0) return look;
    const QDate date(Year(), Month(), look.day);
    const int weekday = weekdayOf(date);
    look.dayColor = weekday == 0 ? DayColor::Sunday : weekday == 6 ? DayColor::Saturday : DayColor::Font;
    if (!InLunarRange(date)) return look;

    const int code = LunarDateCode(date);
    // A solar term wins over a lunar festival, which wins over a solar festival. The first
    // non-empty one is shown in red and ends the search.
    for (const QString& special : {SolarTermName(date), LunarHoliday(date), SolarHoliday(date)}) {
        if (!special.isEmpty()) {
            look.lowerText = special;
            look.lowerRed = true;
            return look;
        }
    }
    // The lunar day is the last two digits of the code's magnitude. On day 1 the month name
    // replaces the day name and is red, as are the codes 102 and 103.
    const bool firstDay = std::abs(code) % 100 == 1;
    look.lowerText = firstDay ? LunarMonthName(date) : LunarDayName(date);
    look.lowerRed = firstDay || code == 102 || code == 103;
    return look;
}

bool CalendarExModel::CanSelectCell(int col, int row) const {
    if (CellDay(col, row) == 0) return false;
    return updating_ || !readOnly_;
}

// Day - offset = col + (row - 1) * 7, never negative (offset is at most 1).
int CalendarExModel::SelectedCol() const { return (Day() - offset_) % 7; }

// Example: offset -2 and day 10 give row (10 + 2) / 7 + 1 = 2 and col 12 % 7 = 5. Check:
// CellDay(5, 2) = 5 - 2 + 7 = 10.
int CalendarExModel::SelectedRow() const { return (Day() - offset_) / 7 + 1; }

int CalendarExModel::MonthLength(int year, int month) { return MonthDaysOf(year, month); }

bool CalendarExModel::LeapYear(int year) { return MonthDaysOf(year, 2) == 29; }

QString CalendarExModel::YearGanZhi() const { return GanZhiOf(GanZhiKind::Year, selected_); }
QString CalendarExModel::MonthGanZhi() const { return GanZhiOf(GanZhiKind::Month, selected_); }
QString CalendarExModel::DayGanZhi() const { return GanZhiOf(GanZhiKind::Day, selected_); }
QString CalendarExModel::HourGanZhi(const QDateTime& when) { return GanZhiOf(GanZhiKind::Hour, when); }
QString CalendarExModel::ZodiacOfYear() const { return ZodiacName(CalLunarYear()); }
int CalendarExModel::CalLunarYear() const { return LunarYear(selected_.date()); }
int CalendarExModel::CalLunarMonth() const { return LunarMonth(selected_.date()); }
int CalendarExModel::CalLunarDay() const { return LunarDay(selected_.date()); }

CalendarLabels CalendarLabelsFor(const QDate& date, int hour) {
    CalendarLabels labels;
    const QDateTime when(date, QTime(hour >= 0 && hour <= 23 ? hour : 0, 0));
    labels.gregorian = QStringLiteral("公历：%1 年 %2 月 %3 日").arg(date.year()).arg(date.month()).arg(date.day());
    const int month = LunarMonth(date);
    const QString monthText = month < 0 ? QStringLiteral("闰%1").arg(-month) : QString::number(month);
    labels.lunar = QStringLiteral("农历：%1 年 %2 月 %3 日").arg(LunarYear(date)).arg(monthText).arg(LunarDay(date));
    labels.lunarYear = QStringLiteral("%1年 （%2年）").arg(GanZhiOf(GanZhiKind::Year, when), ZodiacName(LunarYear(date)));
    labels.lunarMonth = GanZhiOf(GanZhiKind::Month, when) + QStringLiteral("月");
    labels.lunarDay = GanZhiOf(GanZhiKind::Day, when) + QStringLiteral("日");
    labels.lunarHour = GanZhiOf(GanZhiKind::Hour, when) + QStringLiteral("时");
    return labels;
}

}  // namespace qz::client

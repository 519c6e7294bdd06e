/*
 * Computes Chinese calendar values from per-year tables. LunarDateCode walks the lunar months of a
 * Gregorian year from one table row. Every lunar name and holiday, and the year and month
 * stem-branches, come from that code. Solar terms come from one byte per month, Gregorian
 * festivals from a fixed list, and the day and hour stem-branches from a day count starting at
 * 1900-01-01.
 */
#include "client/core/DateCn.h"

#include <array>
#include <cstdlib>

#include "client/core/DateCnTables.h"

namespace qz::client {

namespace {

using datecn::kFirstTableYear;
using datecn::kLastTableYear;

constexpr std::array<const char*, 12> kMonthNames = {"正", "二", "三", "四", "五", "六",
                                                     "七", "八", "九", "十", "冬", "腊"};
constexpr std::array<const char*, 30> kDayNames = {
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
constexpr std::array<const char*, 10> kStems = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::array<const char*, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                   "午", "未", "申", "酉", "戌", "亥"};
constexpr std::array<const char*, 12> kAnimals = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                                  "马", "羊", "猴", "鸡", "狗", "猪"};
constexpr std::array<const char*, 24> kTermNames = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

struct Festival {
    int month, day;
    const char* name;
};

// Festivals of ordinary (not leap) lunar months; 除夕 is found from the next day.
constexpr Festival kLunarFestivals[] = {
    {1, 1, "春节"},   {1, 15, "元宵节"}, {5, 5, "端午节"}, {7, 7, "七夕节"}, {7, 15, "中元节"},
    {8, 15, "中秋节"}, {9, 9, "重阳节"},  {12, 8, "腊八节"}, {12, 24, "小年"},
};

constexpr Festival kSolarFestivals[] = {
    {1, 1, "元旦"},          {2, 14, "情人节"},        {3, 8, "妇女节"},       {3, 12, "植树节"},
    {4, 1, "愚人节"},        {5, 1, "劳动节"},         {5, 4, "青年节"},       {5, 12, "护士节"},
    {6, 1, "儿童节"},        {7, 1, "建党节"},         {8, 1, "建军节"},       {8, 8, "父亲节"},
    {9, 9, "毛泽东逝世纪念"}, {9, 10, "教师节"},        {9, 28, "孔子诞辰"},     {10, 1, "国庆节"},
    {10, 6, "老人节"},       {10, 24, "联合国日"},     {11, 12, "孙中山诞辰纪念"}, {12, 20, "澳门回归纪念"},
    {12, 25, "圣诞节"},      {12, 26, "毛泽东诞辰纪念"},
};

QString u8(const char* text) { return QString::fromUtf8(text); }

// The remainder in 0 .. divisor - 1, also for negative n.
int floorMod(int n, int divisor) { return ((n % divisor) + divisor) % divisor; }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12, any year).
long long dayNumber(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of the counted year.
    // dayNumber(1970, 1, 1) gives y 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    const long long y = month <= 2 ? year - 1 : year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

QString festivalOf(const Festival* first, const Festival* last, int month, int day) {
    for (const Festival* f = first; f != last; ++f)
        if (f->month == month && f->day == day) return u8(f->name);
    return {};
}

}  // namespace

int MonthDaysOf(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int DaysBetweenMonths(int y1, int m1, int y2, int m2) {
    // Both counts start on day 1 of their month. From 1900-01 to 1900-03 the result is 31 + 28 =
    // 59.
    return static_cast<int>(dayNumber(y2, m2, 1) - dayNumber(y1, m1, 1));
}

int DayOfYearOf(const QDate& date) { return date.dayOfYear(); }

bool InLunarRange(const QDate& date) {
    return date.isValid() && date.year() >= kFirstTableYear && date.year() <= kLastTableYear;
}

int LunarDateCode(const QDate& date) {
    if (!InLunarRange(date)) return 0;
    const int year = date.year();
    const unsigned char* row = datecn::kLunarYearTable[year - kFirstTableYear];
    // Bit 7 of the first byte chooses 12 or 11 for the lunar month that is running on 1 January.
    // The low seven bits give its day on that date.
    const int firstMonth = (row[0] & 0x80) ? 12 : 11;
    const int firstDay = row[0] & 0x7F;
    // Sixteen length bits are read most significant first: if bit i is set, month i of the walk
    // has 30 days, otherwise 29.
    const unsigned lengthBits = static_cast<unsigned>(row[1]) << 8 | row[2];
    const int leapMonth = row[3];
    auto lengthOf = [lengthBits](int i) { return (lengthBits >> (15 - i)) & 1u ? 30 : 29; };

    const int t = date.dayOfYear() - 1;
    int r = lengthOf(0) - firstDay;  // days of month 0 after 1 January
    if (t <= r) {
        // The month running on 1 January counts as a leap month when the previous year's 31
        // December has a negative code. That call cannot recurse again, because t on 31 December
        // is always past month 0.
        const bool leap = year > kFirstTableYear && LunarDateCode(QDate(year - 1, 12, 31)) < 0;
        const int code = firstMonth * 100 + firstDay + t;
        return leap ? -code : code;
    }
    int number = firstMonth;  // negative for the repeated leap month
    for (int i = 1; i < 16; ++i) {
        // Gets the next month number. After leapMonth comes its repeat, -leapMonth, and then
        // counting resumes from abs(number). With leapMonth 4 this gives 4, -4, 5.
        if (number == leapMonth) number = -leapMonth;
        else number = std::abs(number) % 12 + 1;
        // r is the t of the last day before month i, so t - r is the day within month i, from 1 to
        // 29 or 30.
        if (t <= r + lengthOf(i)) {
            const int code = std::abs(number) * 100 + (t - r);
            return number < 0 ? -code : code;
        }
        r += lengthOf(i);
    }
    return 0;  // not reached: 16 months cover more than a year
}

int LunarYear(const QDate& date) {
    if (!date.isValid()) return 0;
    // A January or February date that is still in lunar month 11 or 12 belongs to the previous
    // lunar year. Outside the tables the month is 0, so the year is returned unchanged.
    return date.month() < std::abs(LunarMonth(date)) ? date.year() - 1 : date.year();
}

int LunarMonth(const QDate& date) { return LunarDateCode(date) / 100; }

int LunarDay(const QDate& date) { return std::abs(LunarDateCode(date)) % 100; }

QString LunarMonthName(const QDate& date) {
    const int month = LunarMonth(date);
    if (month == 0) return {};
    if (month < 0) return u8("闰") + u8(kMonthNames[-month - 1]);
    return u8(kMonthNames[month - 1]) + u8("月");
}

QString LunarDayName(const QDate& date) {
    const int day = LunarDay(date);
    return day == 0 ? QString() : u8(kDayNames[day - 1]);
}

QString LunarHoliday(const QDate& date) {
    const int code = LunarDateCode(date);
    if (code == 0) return {};
    // This is checked first because the last day of month 12 can be day 29 or 30, so it cannot be
    // in the festival list. On 2050-12-31 the next day is outside the tables, so no 除夕 is given.
    if (LunarDateCode(date.addDays(1)) == 101) return u8("除夕");
    // Days of a leap month get no festival: 5-5 of a leap fifth month is not 端午节.
    if (code < 0) return {};
    return festivalOf(std::begin(kLunarFestivals), std::end(kLunarFestivals), code / 100, code % 100);
}

int SolarTermIndex(int year, int month, int day) {
    if (year < kFirstTableYear || year > kLastTableYear || month < 1 || month > 12) return 0;
    const unsigned char byte = datecn::kSolarTermTable[year - kFirstTableYear][month - 1];
    // Before the 15th, the month's first term (odd index) falls 15 minus the high nibble. From the
    // 15th on, its second term (even index) falls 15 plus the low nibble. January therefore gives
    // 1 (小寒) and 2 (大寒).
    if (day < 15) return day == 15 - (byte >> 4) ? 2 * month - 1 : 0;
    return day == 15 + (byte & 0x0F) ? 2 * month : 0;
}

QString SolarTermName(const QDate& date) {
    if (!date.isValid()) return {};
    const int index = SolarTermIndex(date.year(), date.month(), date.day());
    return index == 0 ? QString() : u8(kTermNames[index - 1]);
}

QString SolarHoliday(const QDate& date) {
    if (!date.isValid()) return {};
    return festivalOf(std::begin(kSolarFestivals), std::end(kSolarFestivals), date.month(), date.day());
}

// For 2020: floorMod(2016, 12) = 0, which is 鼠.
QString ZodiacName(int year) { return u8(kAnimals[floorMod(year - 4, 12)]); }

QString GanZhiName(int n) {
    return u8(kStems[floorMod(n - 1, 10)]) + u8(kBranches[floorMod(n - 1, 12)]);
}

int HourBranchIndex(int hour) {
    if (hour == 23 || hour == 0) return 1;
    // Each branch covers two hours that start at an odd hour: 13 gives 14 / 2 + 1 = 8, which is 未.
    if (hour >= 1 && hour <= 22) return (hour + 1) / 2 + 1;
    return 0;
}

QString HourBranchName(int hour) {
    const int index = HourBranchIndex(hour);
    return index == 0 ? QString() : u8(kBranches[index - 1]);
}

QString GanZhiOf(GanZhiKind kind, const QDateTime& when) {
    const QDate date = when.date();
    if (!date.isValid()) return {};
    const int gy = date.year(), gm = date.month(), gd = date.day();
    const int daysTo = DaysBetweenMonths(1900, 1, gy, gm);
    switch (kind) {
    case GanZhiKind::Year:
        // The offset 1863 turns 1984 into 121: floorMod(120, 10) = 0 gives 甲 and floorMod(120, 12)
        // = 0 gives 子.
        return InLunarRange(date) ? GanZhiName(LunarYear(date) - 1863) : QString();
    case GanZhiKind::Month:
        // Lunar month 1 of 1900 is 戊寅 (15); every lunar month after it advances by one, a leap
        // month keeps the name of the month it repeats.
        if (!InLunarRange(date)) return {};
        return GanZhiName((LunarYear(date) - 1900) * 12 + std::abs(LunarMonth(date)) + 14);
    case GanZhiKind::Day:
        // For 1900-01-01: daysTo 0 and gd 1 give n 11, which is 甲戌. Each later day adds one.
        return GanZhiName(daysTo + 10 + gd);
    case GanZhiKind::Hour: {
        const int hour = when.time().hour();
        const int n = daysTo + gd + (hour >= 23 ? 1 : 0);
        // The stem of the 子 hour starts at twice the day's stem index, mod 10. For 1900-01-01
        // 00:00: n 1, and 1 * 2 + 1 - 2 - 1 = 0 gives 甲子.
        const int stem = floorMod(floorMod(n, 10) * 2 + HourBranchIndex(hour) - 2 - 1, 10);
        return u8(kStems[stem]) + HourBranchName(hour);
    }
    }
    return {};
}

}  // namespace qz::client

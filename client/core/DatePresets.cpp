/*
 * Computes date ranges from a clock that can be replaced; Now falls back to system time while no
 * clock is set. Presets are a constexpr table of names and captureless range functions, searched
 * by exact name. The default period is read from the ini file and turned into a range by
 * DefaultPeriod.
 */
#include "client/core/DatePresets.h"

#include "client/core/Common.h"
#include "common/IniFile.h"

namespace qz::client {

namespace {

Clock& clock() {
    // This is a function-local static built on first use. An empty function stands for the system
    // clock.
    static Clock c;
    return c;
}

QDateTime startOf(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
QDateTime endOf(const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); }

// dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Sunday goes back six days.
QDate monday(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }
QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

struct Preset {
    const char16_t* name;
    // The first and last day of the range for the day of "now".
    std::pair<QDate, QDate> (*range)(const QDate& today);
};

constexpr Preset kPresets[] = {
    {u"今天", [](const QDate& t) { return std::pair{t, t}; }},
    {u"昨天", [](const QDate& t) { return std::pair{t.addDays(-1), t.addDays(-1)}; }},
    {u"前天", [](const QDate& t) { return std::pair{t.addDays(-2), t.addDays(-2)}; }},
    {u"本周", [](const QDate& t) { return std::pair{monday(t), monday(t).addDays(6)}; }},
    {u"上周", [](const QDate& t) { return std::pair{monday(t.addDays(-7)), monday(t.addDays(-7)).addDays(6)}; }},
    {u"本月", [](const QDate& t) { return std::pair{firstOfMonth(t), firstOfMonth(t).addMonths(1).addDays(-1)}; }},
    {u"上月",
     [](const QDate& t) {
         // Stepping from the first of the month avoids addMonths clamping: 31 March goes to 1
         // March, then 1 February, and the range ends on the last day of February.
         const QDate first = firstOfMonth(t).addMonths(-1);
         return std::pair{first, first.addMonths(1).addDays(-1)};
     }},
    {u"本年", [](const QDate& t) { return std::pair{QDate(t.year(), 1, 1), QDate(t.year(), 12, 31)}; }},
    {u"上年", [](const QDate& t) { return std::pair{QDate(t.year() - 1, 1, 1), QDate(t.year() - 1, 12, 31)}; }},
};

}  // namespace

QDateTime Now() { return clock() ? clock()() : QDateTime::currentDateTime(); }

Clock SetClock(Clock c) {
    // Because the old clock is moved out and returned, the caller can pass it back to SetClock to
    // restore it.
    Clock previous = std::move(clock());
    clock() = std::move(c);
    return previous;
}

QStringList DatePresetNames() {
    QStringList names;
    for (const Preset& p : kPresets) names << QString::fromUtf16(p.name);
    return names;
}

bool SetDatePreset(QDateTime& from, QDateTime& to, const QString& presetName) {
    for (const Preset& p : kPresets) {
        if (presetName != QString::fromUtf16(p.name)) continue;
        const auto [first, last] = p.range(Today());
        from = startOf(first);
        to = endOf(last);
        return true;
    }
    return false;
}

DefaultPeriodSetting ReadDefaultPeriodSetting() {
    const IniFile ini(ExePath(QStringLiteral("System/SystemSet.ini")).toStdString());
    DefaultPeriodSetting s;
    // Missing keys give 0, 0 and 1, the same values as the struct defaults.
    s.itemIndex = ini.readInteger("CurrentWork", "ItemIndex", 0);
    s.day = ini.readInteger("CurrentWork", "Day", 0);
    s.kjqj = ini.readInteger("CurrentWork", "KJQJ", 1);
    return s;
}

std::optional<std::pair<QDate, QDate>> DefaultPeriod(const DefaultPeriodSetting& s, const QDate& today) {
    switch (s.itemIndex) {
    case 0: return std::pair{today, today};
    case 1:
    case 4: return std::pair{firstOfMonth(today), firstOfMonth(today).addMonths(1).addDays(-1)};
    // With Day 7 on the 10th, the range runs from the 3rd to the 10th, which is eight days counted
    // inclusively.
    case 2: return std::pair{today.addDays(-s.day), today};
    case 3: {
        QDate from = firstOfMonth(today);
        if (s.kjqj > 1) {
            const QDate previous = from.addMonths(-1);
            // With KJQJ 26 and today 10 March, the range runs from 26 February to 25 March. A
            // start day past the end of the previous month is cut to that month's last day.
            from = QDate(previous.year(), previous.month(), std::min(s.kjqj, previous.daysInMonth()));
        }
        return std::pair{from, from.addMonths(1).addDays(-1)};
    }
    default: return std::nullopt;
    }
}

int LoadDefaultPeriod(QDate& from, QDate& to) {
    const DefaultPeriodSetting s = ReadDefaultPeriodSetting();
    if (auto range = DefaultPeriod(s, Today())) {
        from = range->first;
        to = range->second;
    }
    // The ItemIndex is returned even when it is unknown, so callers can tell 4 from 1 even though
    // both fill in this month.
    return s.itemIndex;
}

}  // namespace qz::client

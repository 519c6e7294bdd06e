// Date ranges: the clock the client reads "now" from (tests set it), the named presets of the
// period combo boxes (今天 ... 上年) and the default query period of System/SystemSet.ini.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace qz::client {

// --- The clock ---

using Clock = std::function<QDateTime()>;
// Now, from the clock set, else the system's local time.
QDateTime Now();
inline QDate Today() { return Now().date(); }
// Sets the clock (empty: the system's) and answers the previous one.
Clock SetClock(Clock clock);

// --- Named presets ---

// The names in the order the combo boxes offer them.
QStringList DatePresetNames();
// Sets the range of a named preset: every range runs from 00:00:00 of its first day to
// 23:59:59.999 of its last; weeks run Monday to Sunday. Any other name leaves both untouched and
// answers false.
bool SetDatePreset(QDateTime& from, QDateTime& to, const QString& presetName);

// --- The default query period ---

// System/SystemSet.ini [CurrentWork]: ItemIndex 0 today, 1 this month, 2 the last Day days,
// 3 the accounting period starting on day KJQJ, 4 all dates (this month shown).
struct DefaultPeriodSetting {
    int itemIndex = 0;
    int day = 0;
    int kjqj = 1;
};
DefaultPeriodSetting ReadDefaultPeriodSetting();  // from ExePath("System/SystemSet.ini")
// The range of the setting on that day; none for an unknown ItemIndex.
std::optional<std::pair<QDate, QDate>> DefaultPeriod(const DefaultPeriodSetting& setting, const QDate& today);
// Sets from and to to the default period (untouched for an unknown ItemIndex) and answers the
// ItemIndex read.
int LoadDefaultPeriod(QDate& from, QDate& to);

}  // namespace qz::client

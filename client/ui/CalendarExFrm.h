// TCalendarExFrm: the perpetual-calendar window 万年历. A month grid (TCalendarEx) with spin edits
// for year, month, day and hour and the labels of the selected day: Gregorian and lunar date, the
// stem-branch names of year (with the zodiac animal), month, day and hour. "今天日历" goes back to
// now. Opened modally from the tool menu.
#pragma once

#include <QDateTime>

#include <functional>

#include "client/ui/FrmRoot.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace qz::client {

class TCalendarEx;

class TCalendarExFrm : public TFrmRoot {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // clock answers "now" (the system clock when empty).
    explicit TCalendarExFrm(QWidget* parent = nullptr, Clock clock = {});

    TCalendarEx* Calendar = nullptr;
    QSpinBox* seYear = nullptr;
    QSpinBox* seMonth = nullptr;
    QSpinBox* seDay = nullptr;
    QSpinBox* seHour = nullptr;
    QLabel* lGregorianCalendar = nullptr;
    QLabel* lLunarCalendar = nullptr;
    QLabel* lLunarYear = nullptr;
    QLabel* lLunarMonth = nullptr;
    QLabel* lLunarDay = nullptr;
    QLabel* lLunarHour = nullptr;
    QPushButton* btnCurrentDateTime = nullptr;

    // "今天日历": the current hour, the selected date now.
    void btnCurrentDateTimeClick();

private:
    QDateTime now() const;
    void CalendarChange();
    void FillLabels();
    void copyDateToSpinEdits();

    Clock clock_;
    bool copying_ = false;
};

}  // namespace qz::client

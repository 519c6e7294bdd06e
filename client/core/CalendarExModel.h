// CalendarExModel: the month grid of TCalendarEx without the widget. Holds the selected date,
// the first weekday and the grid position of day 1, answers what each of the 7 x 7 cells shows
// (row 0 the weekday titles, rows 1-6 the days with their lunar day, term or festival), and applies
// the rules for changing year, month and day. CalendarLabels are the texts of the perpetual-
// calendar window for a day and an hour.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace qz::client {

class CalendarExModel {
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 7;

    // How a day cell is drawn.
    enum class DayColor { Font, Sunday, Saturday };
    struct CellLook {
        int day = 0;           // 0: nothing to draw (an empty cell or a title)
        DayColor dayColor = DayColor::Font;
        QString lowerText;     // "" outside 1901-2050
        bool lowerRed = false;
    };

    explicit CalendarExModel(const QDateTime& now = QDateTime::currentDateTime());

    const QDateTime& SelectedDate() const { return selected_; }
    // Sets the whole date and time, rebuilds the grid and fires OnChange; UseCurrentDate stays as
    // it is. An invalid value is ignored.
    void SetSelectedDate(const QDateTime& value);

    int Year() const { return selected_.date().year(); }
    int Month() const { return selected_.date().month(); }
    int Day() const { return selected_.date().day(); }
    // Keeps month and day (29 February becomes the 28th in a common year); 1-9999, else ignored.
    bool SetYear(int value);
    // 1-12, clipping the day to the month's length; else ignored.
    bool SetMonth(int value);
    // 1 to the month's length; else ignored.
    bool SetDay(int value);

    int StartOfWeek() const { return startOfWeek_; }
    // 0 = Sunday ... 6 = Saturday; other values are ignored.
    void SetStartOfWeek(int value);
    bool UseCurrentDate() const { return useCurrentDate_; }
    void SetUseCurrentDate(bool on) { useCurrentDate_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    // While UseCurrentDate is on, moves the selection to today's date; true when it moved.
    bool FollowToday(const QDate& today);

    // Grid position of day 1: the cell (col, row >= 1) shows day col + offset + (row - 1) * 7.
    int MonthOffset() const { return offset_; }
    void RebuildMonth();
    // On while the grid is rebuilt: its own selection of the selected day is then always allowed.
    bool Updating() const { return updating_; }
    void SetUpdating(bool on) { updating_ = on; }

    // The day a cell shows, 0 for titles and empty cells.
    int CellDay(int col, int row) const;
    // Row 0: the short weekday name; a day cell: its day number; else "".
    QString CellText(int col, int row) const;
    CellLook CellLookOf(int col, int row) const;
    // A cell can be selected when it holds a day and, outside a rebuild, the grid is not read-only.
    bool CanSelectCell(int col, int row) const;
    // The cell that shows the selected day.
    int SelectedCol() const;
    int SelectedRow() const;

    static int MonthLength(int year, int month);
    int CurrentMonthLength() const { return MonthLength(Year(), Month()); }
    static bool LeapYear(int year);

    // Of the selected date.
    QString YearGanZhi() const;
    QString MonthGanZhi() const;
    QString DayGanZhi() const;
    static QString HourGanZhi(const QDateTime& when);
    QString ZodiacOfYear() const;
    int CalLunarYear() const;
    int CalLunarMonth() const;
    int CalLunarDay() const;

    // Fired after every change of the selected date (a part setter also turns UseCurrentDate off);
    // rebuilt is true when the grid was rebuilt.
    std::function<void(bool rebuilt)> OnChange;

private:
    bool change(const QDate& date);

    QDateTime selected_;
    int startOfWeek_ = 0;
    bool useCurrentDate_ = true;
    bool readOnly_ = false;
    bool updating_ = false;
    int offset_ = 1;
};

// The six labels of the perpetual-calendar window for a day at an hour.
struct CalendarLabels {
    QString gregorian;  // 公历：2000 年 2 月 5 日
    QString lunar;      // 农历：2000 年 1 月 1 日; a leap month as 闰4
    QString lunarYear;  // 庚辰年 （龙年）
    QString lunarMonth; // 戊寅月
    QString lunarDay;   // 丙寅日
    QString lunarHour;  // 甲子时
};
CalendarLabels CalendarLabelsFor(const QDate& date, int hour);

}  // namespace qz::client

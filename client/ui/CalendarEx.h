// TCalendarEx: a month grid of 7 x 7 cells, the weekday titles in the fixed first row, each day
// with its lunar day, solar term or festival below the day number (CalendarExModel holds the logic).
// Clicking a day selects it; the selected date follows today while UseCurrentDate is on.
#pragma once

#include <QDateTime>
#include <QTableWidget>

#include <functional>

#include "client/core/CalendarExModel.h"

class QPainter;
class QTimer;

namespace qz::client {

class TCalendarEx : public QTableWidget {
    Q_OBJECT
public:
    explicit TCalendarEx(QWidget* parent = nullptr, const QDateTime& now = QDateTime::currentDateTime());

    CalendarExModel& Model() { return model_; }
    const CalendarExModel& Model() const { return model_; }

    QDateTime SelectedDate() const { return model_.SelectedDate(); }
    void SetSelectedDate(const QDateTime& value);
    int Year() const { return model_.Year(); }
    int Month() const { return model_.Month(); }
    int Day() const { return model_.Day(); }
    void SetYear(int value) { model_.SetYear(value); }
    void SetMonth(int value) { model_.SetMonth(value); }
    void SetDay(int value) { model_.SetDay(value); }
    int StartOfWeek() const { return model_.StartOfWeek(); }
    void SetStartOfWeek(int value);
    bool UseCurrentDate() const { return model_.UseCurrentDate(); }
    void SetUseCurrentDate(bool on) { model_.SetUseCurrentDate(on); }
    bool ReadOnly() const { return model_.ReadOnly(); }
    void SetReadOnly(bool on);

    QString CellText(int col, int row) const { return model_.CellText(col, row); }
    int CellDay(int col, int row) const { return model_.CellDay(col, row); }
    static int MonthLength(int year, int month) { return CalendarExModel::MonthLength(year, month); }
    int CurrentMonthLength() const { return model_.CurrentMonthLength(); }
    static bool LeapYear(int year) { return CalendarExModel::LeapYear(year); }
    // Refills the cells from the selected month and selects the selected day's cell.
    void RebuildMonth();

    QString YearGanZhi() const { return model_.YearGanZhi(); }
    QString MonthGanZhi() const { return model_.MonthGanZhi(); }
    QString DayGanZhi() const { return model_.DayGanZhi(); }
    static QString HourGanZhi(const QDateTime& when) { return CalendarExModel::HourGanZhi(when); }
    QString ZodiacOfYear() const { return model_.ZodiacOfYear(); }
    int CalLunarYear() const { return model_.CalLunarYear(); }
    int CalLunarMonth() const { return model_.CalLunarMonth(); }
    int CalLunarDay() const { return model_.CalLunarDay(); }

    // Before a cell is drawn; setting defaultDrawing to false suppresses the grid's own drawing.
    std::function<void(QPainter&, int col, int row, const QRect& rect, bool& defaultDrawing)> OnDrawCell;
    // After a cell is drawn.
    std::function<void(QPainter&, int col, int row, const QRect& rect)> OnAfterDrawCell;
    // Before a cell is selected; may refuse it.
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;

    // Draws one cell as the grid does (used by the grid's delegate).
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected) const;

signals:
    // The selected date changed through Year, Month, Day, a click or today's date.
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool canSelect(int col, int row);
    void currentMoved(int row, int col);
    void selectSelectedCell();
    void fitCells();

    CalendarExModel model_;
    QTimer* todayTimer_ = nullptr;
    bool syncing_ = false;
};

}  // namespace qz::client

/*
 * Tests the calendar form, which opens on the time given by a clock function the fixture controls
 * and keeps its year, month, day and hour spin edits, its labels and its day grid in step. The
 * fixture owns the form and drives it with synthetic mouse clicks on the grid's viewport, taking
 * cell rectangles from the grid itself. Drawing is checked by grabbing the grid and counting
 * pixels close to a colour inside a cell. Clicks on titles, empty cells or a read-only grid must
 * change nothing, and the OnDrawCell and OnAfterDrawCell hooks may replace or follow the default
 * drawing.
 */
#include "client/ui/CalendarExFrm.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "client/ui/CalendarEx.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

// Decodes a UTF-8 literal so the Chinese expected texts compare as QString.
QString u(const char* text) { return QString::fromUtf8(text); }

// Each channel may differ by less than 60, so smoothed text edges still count: (200,30,30) is near
// pure red, mid grey is not.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 && std::abs(a.blue() - b.blue()) < 60;
}

class CalendarExFrmTest : public ::testing::Test {
protected:
    void SetUp() override { qz::testing::ensureApplication(); }

    // The form's clock reads now_, so a test can move "now" by assigning now_ before pressing the
    // today button. Delete-on-close is turned off because the unique_ptr owns the form, and
    // processEvents lets showing and layout finish before cell geometry is read.
    void open(const QDateTime& now) {
        now_ = now;
        form_ = std::make_unique<TCalendarExFrm>(nullptr, [this] { return now_; });
        form_->setAttribute(Qt::WA_DeleteOnClose, false);
        form_->show();
        QCoreApplication::processEvents();
    }

    // Arguments are (col, row) while QTableWidget::item takes (row, col); the rectangle is in
    // viewport coordinates.
    QRect cellRect(int col, int row) const {
        return form_->Calendar->visualItemRect(form_->Calendar->item(row, col));
    }
    void click(int col, int row) {
        QTest::mouseClick(form_->Calendar->viewport(), Qt::LeftButton, {}, cellRect(col, row).center());
    }
    // Pixels near the colour (text is drawn smoothed) inside a cell of the grid's picture.
    int pixelsOf(const QImage& image, int col, int row, const QColor& color, bool lowerHalf = false) const {
        // The image is of the whole grid, so the cell is shifted by the viewport's offset inside
        // it; lowerHalf keeps the part below the day number, where terms and festivals are drawn.
        QRect r = cellRect(col, row).translated(form_->Calendar->viewport()->pos());
        if (lowerHalf) r.setTop(r.top() + r.height() / 2);
        int n = 0;
        // Both bounds are inclusive, since QRect::bottom and right name the last pixel.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (near(image.pixelColor(x, y), color)) ++n;
        return n;
    }

    QDateTime now_;
    std::unique_ptr<TCalendarExFrm> form_;
};

TEST_F(CalendarExFrmTest, OpensOnNowWithItsControls) {
    open(QDateTime(QDate(2000, 2, 5), QTime(10, 30)));
    EXPECT_EQ(form_->windowTitle(), u("万年历"));
    for (const char* name : {"Calendar", "seYear", "seMonth", "seDay", "seHour", "lGregorianCalendar", "lLunarCalendar",
                             "lLunarYear", "lLunarMonth", "lLunarDay", "lLunarHour", "btnCurrentDateTime"})
        EXPECT_NE(form_->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(form_->btnCurrentDateTime->text(), u("今天日历"));
    EXPECT_EQ(form_->seYear->minimum(), 1901);
    EXPECT_EQ(form_->seYear->maximum(), 2050);
    EXPECT_EQ(form_->seYear->value(), 2000);
    EXPECT_EQ(form_->seMonth->value(), 2);
    EXPECT_EQ(form_->seDay->value(), 5);
    EXPECT_EQ(form_->seHour->value(), 10);
    EXPECT_EQ(form_->lGregorianCalendar->text(), u("公历：2000 年 2 月 5 日"));
    EXPECT_EQ(form_->lLunarCalendar->text(), u("农历：2000 年 1 月 1 日"));
    EXPECT_EQ(form_->lLunarYear->text(), u("庚辰年 （龙年）"));
    EXPECT_EQ(form_->lLunarMonth->text(), u("戊寅月"));
    EXPECT_EQ(form_->lLunarDay->text(), u("癸巳日"));
    EXPECT_EQ(form_->lLunarHour->text(), u("丁巳时"));
    // Row 0 holds the weekday titles, starting with Sunday in column 0.
    EXPECT_EQ(form_->Calendar->CellText(0, 0), u("周日"));
}

// The spin edits and the grid stay in step; a day the month does not have is put back.
TEST_F(CalendarExFrmTest, SpinEditsAndGridFollowEachOther) {
    // Starting on the 31st, moving to February clamps the day to that month's last, the 29th in
    // this leap year.
    open(QDateTime(QDate(2000, 1, 31), QTime(8, 0)));
    form_->seMonth->setValue(2);
    EXPECT_EQ(form_->Calendar->SelectedDate().date(), QDate(2000, 2, 29));
    EXPECT_EQ(form_->seDay->value(), 29);
    EXPECT_EQ(form_->lGregorianCalendar->text(), u("公历：2000 年 2 月 29 日"));

    // A day past the month's end is not kept: the grid stays on its last day and the spin edit is
    // set back to it.
    form_->seDay->setValue(31);
    EXPECT_EQ(form_->Calendar->Day(), 29);
    EXPECT_EQ(form_->seDay->value(), 29) << "the spin edit shows the grid's day, not one February lacks";

    form_->seYear->setValue(2023);
    form_->seMonth->setValue(3);
    form_->seDay->setValue(22);
    EXPECT_EQ(form_->lLunarCalendar->text(), u("农历：2023 年 闰2 月 1 日"));
    form_->seHour->setValue(23);
    EXPECT_EQ(form_->lLunarHour->text(), form_->Calendar->HourGanZhi(QDateTime(QDate(2023, 3, 22), QTime(23, 0))) + u("时"));

    // A click on a day cell selects that day.
    const auto& model = form_->Calendar->Model();
    // The cell right of the selected one, wrapping to column 0 of the next row when the selection
    // is in column 6; with the 22nd selected it holds the 23rd.
    const int col = (model.SelectedCol() + 1) % 7;
    const int row = model.SelectedRow() + (col == 0 ? 1 : 0);
    click(col, row);
    EXPECT_EQ(form_->Calendar->Day(), 23);
    EXPECT_EQ(form_->seDay->value(), 23);
    EXPECT_EQ(form_->lGregorianCalendar->text(), u("公历：2023 年 3 月 23 日"));
    EXPECT_FALSE(form_->Calendar->UseCurrentDate());

    // An empty cell and a title select nothing.
    click(0, 0);
    click(0, 6);
    EXPECT_EQ(form_->Calendar->Day(), 23);

    form_->Calendar->SetReadOnly(true);
    // Column 0 of row 2 is a day cell, so only the read-only flag keeps the day unchanged.
    click(0, 2);
    EXPECT_EQ(form_->Calendar->Day(), 23) << "a read-only grid ignores clicks";

    // Only the clock moves; pressing the today button must bring the grid, every spin edit and the
    // label to the new time.
    now_ = QDateTime(QDate(2010, 7, 4), QTime(15, 5));
    QTest::mouseClick(form_->btnCurrentDateTime, Qt::LeftButton);
    EXPECT_EQ(form_->Calendar->SelectedDate().date(), QDate(2010, 7, 4));
    EXPECT_EQ(form_->seYear->value(), 2010);
    EXPECT_EQ(form_->seMonth->value(), 7);
    EXPECT_EQ(form_->seDay->value(), 4);
    EXPECT_EQ(form_->seHour->value(), 15);
    EXPECT_EQ(form_->lGregorianCalendar->text(), u("公历：2010 年 7 月 4 日"));
}

// Sundays red, Saturdays green, terms and festivals red below the number; OnDrawCell may take a
// cell over. Saves the window to /tmp/qz-calendar.png for a look.
TEST_F(CalendarExFrmTest, DrawsTheMonth) {
    open(QDateTime(QDate(2000, 2, 15), QTime(9, 0)));
    form_->Calendar->clearFocus();
    form_->grab().save(QStringLiteral("/tmp/qz-calendar.png"));
    TCalendarEx& grid = *form_->Calendar;
    QImage image = grid.grab().toImage();
    const QColor red(Qt::red), green(0, 191, 0);
    // 2000-02: the 6th is a Sunday (column 0, row 2), the 5th a Saturday (春节), the 4th 立春.
    EXPECT_GT(pixelsOf(image, 0, 2, red), 0);
    EXPECT_GT(pixelsOf(image, 6, 1, green), 0);
    EXPECT_GT(pixelsOf(image, 6, 1, red, true), 0) << "春节 in red";
    EXPECT_GT(pixelsOf(image, 5, 1, red, true), 0) << "立春 in red";
    EXPECT_EQ(pixelsOf(image, 3, 2, red), 0) << "the 9th, 初五, is plain";

    const QColor blue(0, 0, 255);
    int after = 0;
    // The hook takes over one cell by filling it blue and clearing defaultDrawing, so that cell's
    // red must vanish and blue must cover more than half of it.
    grid.OnDrawCell = [&](QPainter& p, int col, int row, const QRect& r, bool& defaultDrawing) {
        if (col == 0 && row == 2) {
            p.fillRect(r, blue);
            defaultDrawing = false;
        }
    };
    grid.OnAfterDrawCell = [&](QPainter&, int, int, const QRect&) { ++after; };
    image = grid.grab().toImage();
    EXPECT_EQ(pixelsOf(image, 0, 2, red), 0);
    EXPECT_GT(pixelsOf(image, 0, 2, blue), cellRect(0, 2).width() * cellRect(0, 2).height() / 2);
    // 49 is 7 columns by 7 rows: the after hook runs for every cell, the one taken over included.
    EXPECT_EQ(after, 49);

    // A month outside the tables: day numbers only, so 1900-10-01 (a Monday) shows no red 国庆节.
    grid.OnDrawCell = {};
    grid.SetSelectedDate(QDateTime(QDate(1900, 10, 15), QTime(9, 0)));
    // Confirms the first of the month sits in column 1, row 1 before its colour is judged.
    ASSERT_EQ(grid.CellDay(1, 1), 1);
    image = grid.grab().toImage();
    EXPECT_EQ(pixelsOf(image, 1, 1, red), 0);
    grid.SetSelectedDate(QDateTime(QDate(2001, 10, 15), QTime(9, 0)));  // 2001-10-01 is a Monday too
    ASSERT_EQ(grid.CellDay(1, 1), 1);
    image = grid.grab().toImage();
    EXPECT_GT(pixelsOf(image, 1, 1, red, true), 0);

    grid.SetSelectedDate(QDateTime(QDate(2023, 3, 22), QTime(9, 0)));  // 闰二月初一
    form_->grab().save(QStringLiteral("/tmp/qz-calendar-leap.png"));
    EXPECT_EQ(form_->seYear->value(), 2023) << "the spin edits follow the grid";
    EXPECT_EQ(form_->lLunarCalendar->text(), u("农历：2023 年 闰2 月 1 日"));
    // The first day of a leap lunar month is drawn with red text below its number in the selected
    // cell.
    EXPECT_GT(pixelsOf(grid.grab().toImage(), grid.Model().SelectedCol(), grid.Model().SelectedRow(), red, true), 0);
}

TEST_F(CalendarExFrmTest, ColumnsAndRowsShareTheArea) {
    open(QDateTime(QDate(2000, 2, 15), QTime(9, 0)));
    TCalendarEx& grid = *form_->Calendar;
    grid.resize(707, 357);
    QCoreApplication::processEvents();
    // Each of the 7 columns and rows gets the integer share of the viewport: a viewport 700 pixels
    // wide would give columns of 100.
    const int width = grid.viewport()->width() / 7, height = grid.viewport()->height() / 7;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(grid.columnWidth(i), width);
        EXPECT_EQ(grid.rowHeight(i), height);
    }
}

}  // namespace
}  // namespace qz::client

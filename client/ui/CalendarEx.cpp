/*
 * Shows a CalendarExModel as a 7 x 7 QTableWidget. The model owns the date and each cell's text
 * and look; the widget copies them into items and paints every cell through a delegate. Changes
 * made by the model arrive through OnChange, which either rebuilds or reselects and then emits
 * Change. Moves made by the user arrive through currentCellChanged, pass canSelect and become
 * SetDay. syncing_ keeps the widget's own setCurrentCell calls from being read as user moves, and
 * a one-minute timer lets the model follow today's date.
 */
#include "client/ui/CalendarEx.h"

#include <QFontMetrics>

#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace qz::client {

namespace {

const QColor kSaturdayColor(0, 191, 0);

// Paints every cell through the calendar, with its OnDrawCell and OnAfterDrawCell hooks.
class CalendarCellDelegate : public QStyledItemDelegate {
public:
    explicit CalendarCellDelegate(TCalendarEx* calendar) : QStyledItemDelegate(calendar), calendar_(calendar) {}

    // Each hook runs inside its own save/restore, so a hook's pen, font or clip never leaks into
    // the default drawing or into the next hook; OnDrawCell can clear defaultDrawing to take over
    // the cell, and OnAfterDrawCell still draws on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int col = index.column(), row = index.row();
        const QRect rect = option.rect;
        bool defaultDrawing = true;
        painter->save();
        if (calendar_->OnDrawCell) calendar_->OnDrawCell(*painter, col, row, rect, defaultDrawing);
        painter->restore();
        if (defaultDrawing) {
            painter->save();
            calendar_->DrawCell(*painter, col, row, rect, option.state & QStyle::State_Selected);
            painter->restore();
        }
        if (calendar_->OnAfterDrawCell) {
            painter->save();
            calendar_->OnAfterDrawCell(*painter, col, row, rect);
            painter->restore();
        }
    }

private:
    TCalendarEx* calendar_;
};

QFont fontOfSize(const QFont& base, int points) {
    QFont f(base);
    f.setPointSize(points);
    return f;
}

}  // namespace

TCalendarEx::TCalendarEx(QWidget* parent, const QDateTime& now)
    : QTableWidget(CalendarExModel::kRows, CalendarExModel::kColumns, parent), model_(now) {
    setObjectName(QStringLiteral("Calendar"));
    QFont f = font();
    f.setFamilies({QStringLiteral("细明体"), QStringLiteral("宋体")});
    setFont(f);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CalendarCellDelegate(this));
    resize(300, 240);

    // rebuilt means the month changed, so every item is refilled; otherwise only the day moved
    // within the month, so only the current cell follows it. Change is emitted in both cases.
    model_.OnChange = [this](bool rebuilt) {
        if (rebuilt) RebuildMonth();
        else selectSelectedCell();
        emit Change();
    };
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { currentMoved(row, col); });

    // FollowToday is given the system date every 60 seconds, so a change of date is reached within
    // a minute.
    todayTimer_ = new QTimer(this);
    todayTimer_->setInterval(60 * 1000);
    connect(todayTimer_, &QTimer::timeout, this, [this] { model_.FollowToday(QDate::currentDate()); });
    todayTimer_->start();

    // Fills the items once before the first show, from the model built on `now`.
    RebuildMonth();
}

void TCalendarEx::SetSelectedDate(const QDateTime& value) { model_.SetSelectedDate(value); }

// The start of the week shifts which cell holds which day, so the whole grid is refilled.
void TCalendarEx::SetStartOfWeek(int value) {
    model_.SetStartOfWeek(value);
    RebuildMonth();
}

// Read-only changes which cells the model lets be selected, so the items are rebuilt with their
// new flags.
void TCalendarEx::SetReadOnly(bool on) {
    model_.SetReadOnly(on);
    RebuildMonth();
}

void TCalendarEx::RebuildMonth() {
    model_.RebuildMonth();
    // While items are replaced Qt may signal current-cell changes; syncing_ makes currentMoved
    // ignore them.
    syncing_ = true;
    for (int row = 0; row < CalendarExModel::kRows; ++row) {
        for (int col = 0; col < CalendarExModel::kColumns; ++col) {
            QTableWidgetItem* cell = item(row, col);
            if (!cell) {
                cell = new QTableWidgetItem;
                setItem(row, col, cell);
            }
            cell->setText(model_.CellText(col, row));
            // Titles and empty cells can never become current; day cells always can, and
            // currentMoved asks whether the move is allowed.
            const bool day = model_.CellDay(col, row) != 0;
            cell->setFlags(day ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        }
    }
    syncing_ = false;
    selectSelectedCell();
    viewport()->update();
}

// SetUpdating brackets the programmatic selection for the model; a cell that canSelect refuses is
// left as it is rather than forced current.
void TCalendarEx::selectSelectedCell() {
    syncing_ = true;
    model_.SetUpdating(true);
    const int row = model_.SelectedRow(), col = model_.SelectedCol();
    if (canSelect(col, row)) setCurrentCell(row, col);
    model_.SetUpdating(false);
    syncing_ = false;
    viewport()->update();
}

// The hook is only asked about cells the model already allows, so it can refuse a cell but never
// admit one.
bool TCalendarEx::canSelect(int col, int row) {
    bool allowed = model_.CanSelectCell(col, row);
    if (allowed && OnSelectCell) OnSelectCell(col, row, allowed);
    return allowed;
}

// A move made by the user; row or col is -1 when nothing is current. A move to an allowed cell
// holding another day becomes SetDay, and OnChange then reselects; a refused move, an empty cell
// or the same day falls back to the selected day's cell. For example, clicking the cell of the
// 15th while the 3rd is selected calls SetDay(15).
void TCalendarEx::currentMoved(int row, int col) {
    if (syncing_) return;
    if (row >= 0 && col >= 0 && canSelect(col, row) && model_.CellDay(col, row) != model_.Day()) {
        model_.SetDay(model_.CellDay(col, row));
        return;
    }
    selectSelectedCell();  // a refused move goes back to the selected day
}

// Row 0 shows the weekday titles in button colours at 9 points. A day cell shows its number at 14
// points, red on Sunday, green on Saturday, otherwise in the text colour; when there is a lower
// text, the number takes only the upper half.
void TCalendarEx::DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected) const {
    const QPalette& pal = palette();
    if (row == 0) {
        painter.fillRect(rect, pal.button());
        painter.setPen(pal.buttonText().color());
        painter.setFont(fontOfSize(font(), 9));
        painter.drawText(rect, Qt::AlignCenter, model_.CellText(col, row));
        return;
    }
    painter.fillRect(rect, selected ? pal.highlight() : pal.base());
    const CalendarExModel::CellLook look = model_.CellLookOf(col, row);
    if (look.day == 0) return;

    const QColor fontColor = selected ? pal.highlightedText().color() : pal.text().color();
    QColor dayColor = fontColor;
    if (look.dayColor == CalendarExModel::DayColor::Sunday) dayColor = Qt::red;
    if (look.dayColor == CalendarExModel::DayColor::Saturday) dayColor = kSaturdayColor;

    const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
    // lower takes the remainder so that an odd height loses no pixel: a height of 41 gives 20
    // above and 21 below.
    const QRect lower(rect.left(), rect.top() + rect.height() / 2, rect.width(), rect.height() - rect.height() / 2);
    painter.setFont(fontOfSize(font(), 14));
    painter.setPen(dayColor);
    painter.drawText(look.lowerText.isEmpty() ? rect : upper, Qt::AlignCenter, QString::number(look.day));
    if (!look.lowerText.isEmpty()) {
        // A festival name wider than the cell gets a smaller font, then an ellipsis.
        const int room = lower.width() - 2;
        // Steps down from 9 points to at most 7. For example, a name that fits at 8 points stops
        // there; one still too wide at 7 points is elided to room, which is the width minus one
        // pixel on each side.
        int points = 9;
        QFont small = fontOfSize(font(), points);
        while (points > 7 && QFontMetrics(small).horizontalAdvance(look.lowerText) > room) small = fontOfSize(font(), --points);
        painter.setFont(small);
        painter.setPen(look.lowerRed ? QColor(Qt::red) : fontColor);
        painter.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(small).elidedText(look.lowerText, Qt::ElideRight, room));
    }
    // The dotted focus frame sits inside the cell's border and appears only on the selected cell
    // while the grid has focus.
    if (selected && hasFocus()) {
        painter.setPen(QPen(pal.text().color(), 1, Qt::DotLine));
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

void TCalendarEx::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // Cell sizes depend on the viewport, so they are recomputed on every resize.
    fitCells();
}

void TCalendarEx::fitCells() {
    // Seven equal columns and rows over the client area (a section holds its grid line).
    const QSize area = viewport()->size();
    // Integer division leaves the remainder of the viewport unused: 423 pixels gives 60-pixel
    // columns and 3 spare pixels. The minimum of 1 keeps a tiny viewport from giving zero-size
    // sections.
    const int width = std::max(1, area.width() / CalendarExModel::kColumns);
    const int height = std::max(1, area.height() / CalendarExModel::kRows);
    for (int col = 0; col < CalendarExModel::kColumns; ++col) setColumnWidth(col, width);
    for (int row = 0; row < CalendarExModel::kRows; ++row) setRowHeight(row, height);
}

}  // namespace qz::client

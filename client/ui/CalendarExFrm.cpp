/*
 * Builds the 万年历 window around a TCalendarEx. Spin edits for year, month and day write into the
 * calendar; the calendar's Change signal copies its date back into the edits and refills the
 * labels. copying_ keeps the edits' own valueChanged signals from writing back into the calendar
 * while a copy is running. The hour edit only feeds the labels, and the clock can be injected so
 * that now() is fixed.
 */
#include "client/ui/CalendarExFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "client/core/CalendarExModel.h"
#include "client/ui/CalendarEx.h"
#include "client/ui/Icons.h"

namespace qz::client {

namespace {

// A right-aligned spin edit limited to [min, max] with a unit suffix; the object name lets the
// control be found by name.
QSpinBox* spinEdit(QWidget* parent, const char* name, int min, int max, const QString& suffix) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(min, max);
    edit->setSuffix(suffix);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QLabel* label(QWidget* parent, const char* name, int points) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPointSize(points);
    l->setFont(f);
    return l;
}

}  // namespace

TCalendarExFrm::TCalendarExFrm(QWidget* parent, Clock clock) : TFrmRoot(parent), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("CalendarExFrm"));
    SetCaption(QStringLiteral("万年历"));
    SetPosition(FormPosition::ScreenCenter);

    const QDateTime start = now();
    Calendar = new TCalendarEx(this, start);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setMinimumSize(420, 360);

    // The day edit allows 31 in every month; the calendar decides what is valid, and
    // copyDateToSpinEdits puts back a day it refused.
    seYear = spinEdit(this, "seYear", 1901, 2050, QStringLiteral(" 年"));
    seMonth = spinEdit(this, "seMonth", 1, 12, QStringLiteral(" 月"));
    seDay = spinEdit(this, "seDay", 1, 31, QStringLiteral(" 日"));
    seHour = spinEdit(this, "seHour", 0, 23, QStringLiteral(" 时"));
    btnCurrentDateTime = new QPushButton(ui::icon(QStringLiteral("refresh")), QStringLiteral("今天日历"), this);
    btnCurrentDateTime->setObjectName(QStringLiteral("btnCurrentDateTime"));
    btnCurrentDateTime->setAutoDefault(false);

    lGregorianCalendar = label(this, "lGregorianCalendar", 11);
    lLunarCalendar = label(this, "lLunarCalendar", 11);
    lLunarYear = label(this, "lLunarYear", 14);
    lLunarMonth = label(this, "lLunarMonth", 14);
    lLunarDay = label(this, "lLunarDay", 14);
    lLunarHour = label(this, "lLunarHour", 14);
    for (QLabel* l : {lLunarYear, lLunarMonth, lLunarDay, lLunarHour}) l->setStyleSheet(QStringLiteral("color: #a00000"));
    // Wide enough for the longest dates, so that a label never clips.
    const int dateWidth = lGregorianCalendar->fontMetrics().horizontalAdvance(QStringLiteral("农历：2000 年 闰12 月 30 日"));
    lGregorianCalendar->setMinimumWidth(dateWidth + 8);
    lLunarCalendar->setMinimumWidth(dateWidth + 8);

    auto* edits = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(seYear), static_cast<QWidget*>(seMonth), static_cast<QWidget*>(seDay),
                       static_cast<QWidget*>(seHour)})
        edits->addWidget(w);
    edits->addStretch();
    edits->addWidget(btnCurrentDateTime);

    auto* labels = new QVBoxLayout;
    labels->addWidget(lGregorianCalendar);
    labels->addWidget(lLunarCalendar);
    labels->addSpacing(12);
    for (QLabel* l : {lLunarYear, lLunarMonth, lLunarDay, lLunarHour}) labels->addWidget(l);
    labels->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(Calendar, 1);
    body->addSpacing(8);
    body->addLayout(labels);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(edits);
    layout->addLayout(body, 1);
    resize(720, 430);

    // Fills the edits and labels before the connections exist, so these setValue calls do not
    // reach the calendar. FillLabels is called directly because seHour's signal is not connected
    // yet.
    copyDateToSpinEdits();
    seHour->setValue(start.time().hour());
    FillLabels();

    // Outside a copy, the edit sets the calendar, which may emit Change and so copy back at once.
    // The nested copy then sets copying_, so the month and day edits' signals do not write into
    // the calendar again. The final copy shows what the calendar actually holds.
    connect(seYear, &QSpinBox::valueChanged, this, [this](int v) {
        if (!copying_) Calendar->SetYear(v);
        copyDateToSpinEdits();
    });
    connect(seMonth, &QSpinBox::valueChanged, this, [this](int v) {
        if (!copying_) Calendar->SetMonth(v);
        copyDateToSpinEdits();
    });
    connect(seDay, &QSpinBox::valueChanged, this, [this](int v) {
        if (!copying_) Calendar->SetDay(v);
        copyDateToSpinEdits();
    });
    // The hour is not part of the calendar's date; it changes only the labels.
    connect(seHour, &QSpinBox::valueChanged, this, [this] { FillLabels(); });
    connect(Calendar, &TCalendarEx::Change, this, [this] { CalendarChange(); });
    connect(btnCurrentDateTime, &QPushButton::clicked, this, [this] { btnCurrentDateTimeClick(); });
}

QDateTime TCalendarExFrm::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

void TCalendarExFrm::CalendarChange() {
    copyDateToSpinEdits();
    FillLabels();
}

// The hour is set first, so labels filled by a Change signal already use it. CalendarChange also
// runs directly, so the edits and labels are refreshed whether or not the calendar signals a
// change.
void TCalendarExFrm::btnCurrentDateTimeClick() {
    const QDateTime current = now();
    seHour->setValue(current.time().hour());
    Calendar->SetSelectedDate(current);
    CalendarChange();
}

// The grid's year, month and day into the spin edits; also puts back a value the grid refused
// (the 31st of a short month).
void TCalendarExFrm::copyDateToSpinEdits() {
    // A nested call, coming from an edit's valueChanged during the copy, returns at once.
    if (copying_) return;
    copying_ = true;
    seYear->setValue(Calendar->Year());
    seMonth->setValue(Calendar->Month());
    seDay->setValue(Calendar->Day());
    copying_ = false;
}

// The labels come from the calendar's selected date and the hour edit alone; the year, month and
// day edits are not read here.
void TCalendarExFrm::FillLabels() {
    const CalendarLabels texts = CalendarLabelsFor(Calendar->SelectedDate().date(), seHour->value());
    lGregorianCalendar->setText(texts.gregorian);
    lLunarCalendar->setText(texts.lunar);
    lLunarYear->setText(texts.lunarYear);
    lLunarMonth->setText(texts.lunarMonth);
    lLunarDay->setText(texts.lunarDay);
    lLunarHour->setText(texts.lunarHour);
}

}  // namespace qz::client

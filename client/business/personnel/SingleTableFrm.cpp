/*
 * Adds the data grid and a date filter panel to the single-model window. The grid is bound to
 * dsMast on show, is what Grid() hands to find, filter, print and export, and triggers 修改 on
 * double-click. OpenDataSet rebuilds the command text from the table, base SQL, date field and
 * both date edits on every load. Ticking 日期:, finishing a date edit while ticked, or pressing
 * Enter in a date edit therefore reloads the list.
 */
#include "client/business/personnel/SingleTableFrm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

#include "client/core/DatePresets.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

TSingleTableFrm::TSingleTableFrm(QWidget* parent) : TSingleModelFrm(parent) {
    setObjectName(QStringLiteral("SingleTableFrm"));
    setWindowTitle(QStringLiteral("单表模板"));

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* top = new QVBoxLayout(PanelTop);
    top->setContentsMargins(6, 4, 6, 4);
    DateRow = new QWidget(PanelTop);
    DateRow->setObjectName(QStringLiteral("DateRow"));
    auto* row = new QHBoxLayout(DateRow);
    row->setContentsMargins(0, 0, 0, 0);
    CheckBoxRQ = new QCheckBox(QStringLiteral("日期:"), DateRow);
    CheckBoxRQ->setObjectName(QStringLiteral("CheckBoxRQ"));
    dtpRqa = new QDateEdit(DateRow);
    dtpRqa->setObjectName(QStringLiteral("dtpRqa"));
    labRqa = new QLabel(QStringLiteral("至"), DateRow);
    labRqa->setObjectName(QStringLiteral("labRqa"));
    dtpRqb = new QDateEdit(DateRow);
    dtpRqb->setObjectName(QStringLiteral("dtpRqb"));
    for (QDateEdit* d : {dtpRqa, dtpRqb}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setEnabled(false);
        // The filter sees focus and key events of both date edits; they are handled in
        // eventFilter.
        d->installEventFilter(this);
        // Finishing an edit reloads only while 日期: is ticked.
        connect(d, &QDateEdit::editingFinished, this, [this] { RunGuarded([this] { dtpRqaCloseUp(); }); });
    }
    row->addWidget(CheckBoxRQ);
    row->addWidget(dtpRqa);
    row->addWidget(labRqa);
    row->addWidget(dtpRqb);
    row->addStretch(1);
    top->addWidget(DateRow);
    // The panel stays hidden here; subclasses show it.
    PanelTop->setVisible(false);
    layout()->addWidget(PanelTop);
    connect(CheckBoxRQ, &QCheckBox::clicked, this, [this] { RunGuarded([this] { CheckBoxRQClick(); }); });

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setRowHeight(20);
    layout()->addWidget(DBGrid1);
    // Stretch factor 1 gives the grid all the height left over.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(DBGrid1, 1);
    DBGrid1->onDblClick = [this] { RunGuarded([this] { acModify->trigger(); }); };

    btnSave->setVisible(false);
    btnCancel->setVisible(false);
    sepRecord->setVisible(false);
}

QString TSingleTableFrm::CommandText() const {
    return SingleTableCommandText(FTableName, FSQL, FDateField, CheckBoxRQ->isChecked(), dtpRqa->date(), dtpRqb->date());
}

void TSingleTableFrm::FormShow() {
    DBGrid1->setFooterRowCount(0);
    const QDate today = Today();
    // Each show resets the range to the 1st of the current month through today. This runs before
    // the base FormShow, which opens the dataset with these dates.
    dtpRqa->setDate(QDate(today.year(), today.month(), 1));
    dtpRqb->setDate(today);
    // The grid is bound only once, so a grid already set by the caller is kept.
    if (dsMast() && !DBGrid1->dataSet()) DBGrid1->setDataSet(dsMast());
    TSingleModelFrm::FormShow();
}

void TSingleTableFrm::OpenDataSet() {
    ClientDataSet* ds = dsMast();
    if (!ds) return;
    WaitCursor wait;
    ds->close();
    ds->commandText = CommandText();
    ds->open();
}

void TSingleTableFrm::CheckBoxRQClick() {
    const bool on = CheckBoxRQ->isChecked();
    dtpRqa->setEnabled(on);
    dtpRqb->setEnabled(on);
    // Both ticking and unticking reload; unticked, the condition becomes always true.
    OpenDataSet();
}

void TSingleTableFrm::dtpRqaCloseUp() {
    if (CheckBoxRQ->isChecked()) OpenDataSet();
}

void TSingleTableFrm::dtpRqaKeyDown(int key) {
    // Enter reloads even when unticked, and the list is then not limited by date.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) OpenDataSet();
}

bool TSingleTableFrm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == dtpRqa || watched == dtpRqb) && event->type() == QEvent::FocusIn) RunGuarded([this] { dtpRqaEnter(); });
    if ((watched == dtpRqa || watched == dtpRqb) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded([&] { dtpRqaKeyDown(key); });
    }
    // The event is always passed on and never consumed, so the date edits still get their keys and
    // focus.
    return TSingleModelFrm::eventFilter(watched, event);
}

}  // namespace qz::client

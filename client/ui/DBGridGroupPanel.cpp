/*
 * Shows the grid's group fields as buttons and starts grouping when a column title is dropped on
 * it. An event filter on the header viewport turns a left-button drag of a title into a drag that
 * carries the field name under a mime type of the panel's own. A drop of that type calls the
 * grid's addGroupField, and clicking a button calls removeGroupField. Both end in the grid's
 * groupFieldsChanged signal, which rebuilds the buttons through refresh.
 */
#include "client/ui/DBGridGroupPanel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

namespace {
constexpr int kEdgePixels = 5;  // a press this near a section's edge resizes it instead
}

// The drag and the drop both use this format, so the panel accepts only titles dragged from a grid
// header.
QString DBGridGroupPanel::mimeType() { return QStringLiteral("application/x-qz-grid-column"); }

DBGridGroupPanel::DBGridGroupPanel(DBGrid& grid, QWidget* parent) : QFrame(parent), grid_(grid) {
    setObjectName(QStringLiteral("GroupPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 2, 4, 2);
    row_->setSpacing(4);
    hint_ = new QLabel(QStringLiteral("拖动列标题到这里，按该列分组"), this);
    hint_->setObjectName(QStringLiteral("GroupHint"));
    hint_->setForegroundRole(QPalette::PlaceholderText);
    row_->addWidget(hint_);
    row_->addStretch(1);
    // As high with the hint as with the buttons: the grid does not jump when grouping starts.
    QToolButton probe;
    probe.setText(QStringLiteral("分组"));
    setMinimumHeight(std::max(probe.sizeHint().height(), hint_->sizeHint().height()) + 8);
    // Mouse presses on the titles arrive at the header's viewport, not at the header itself.
    grid_.horizontalHeader()->viewport()->installEventFilter(this);
    connect(&grid_, &DBGrid::groupFieldsChanged, this, &DBGridGroupPanel::refresh);
    // Shows the fields the grid already groups by, or the hint when there are none.
    refresh();
}

void DBGridGroupPanel::refresh() {
    // A button may be the one whose click brought us here: it goes once its click is over.
    for (QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        row_->removeWidget(b);
        b->hide();
        // Detaching the button takes it out of the next findChildren search at once, even though
        // its deletion waits.
        b->setParent(nullptr);
        b->deleteLater();
    }
    const QStringList fields = grid_.groupFields();
    hint_->setVisible(fields.isEmpty());
    int at = 0;
    for (const QString& field : fields) {
        QString title = field;
        for (int i = 0; i < grid_.columnCount(); ++i)
            if (grid_.column(i).fieldName().compare(field, Qt::CaseInsensitive) == 0) title = grid_.column(i).caption();
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("Group_") + field);
        // A "|" would be a line break in a multi-line title; on a single-line button it becomes a
        // space. The "×" marks that a click removes the field.
        button->setText(title.replace(u'|', u' ') + QStringLiteral(" ×"));
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, field] { grid_.removeGroupField(field); });
        // Buttons go in before the hint and the stretch, so they sit on the left in grouping
        // order.
        row_->insertWidget(at++, button);
    }
}

void DBGridGroupPanel::dragEnterEvent(QDragEnterEvent* event) {
    // Any other drag is left unaccepted, so the panel never receives its drop.
    if (event->mimeData()->hasFormat(mimeType())) event->acceptProposedAction();
}

void DBGridGroupPanel::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(mimeType())) return;
    grid_.addGroupField(QString::fromUtf8(event->mimeData()->data(mimeType())));
    event->acceptProposedAction();
}

// A title dragged out of the header carries its field name.
bool DBGridGroupPanel::eventFilter(QObject* watched, QEvent* event) {
    QHeaderView* header = grid_.horizontalHeader();
    if (watched != header->viewport()) return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        pressAt_ = e->position().toPoint();
        // A press counts only with the left button and away from the section edges: for a section
        // from 100 to 180, a press at 103 is kept for resizing, while one at 140 may start a drag.
        pressSection_ = e->button() == Qt::LeftButton ? header->logicalIndexAt(pressAt_) : -1;
        if (pressSection_ >= 0) {
            const int left = header->sectionViewportPosition(pressSection_);
            const int right = left + header->sectionSize(pressSection_);
            if (pressAt_.x() - left < kEdgePixels || right - pressAt_.x() < kEdgePixels) pressSection_ = -1;
        }
    } else if (event->type() == QEvent::MouseMove && pressSection_ >= 0) {
        auto* e = static_cast<QMouseEvent*>(event);
        // The header keeps the event until the pointer has moved the platform's drag distance with
        // the button held.
        if (!(e->buttons() & Qt::LeftButton) ||
            (e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        DBGridColumn* column = grid_.columnAt(pressSection_);
        // Clearing the press first allows a single drag per press.
        pressSection_ = -1;
        if (!column) return false;
        auto* mime = new QMimeData;
        mime->setData(mimeType(), column->fieldName().toUtf8());
        auto* drag = new QDrag(header);
        drag->setMimeData(mime);
        // exec runs until the drop or cancel. Returning true keeps the header from also treating
        // this move as its own.
        drag->exec(Qt::CopyAction);
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A plain click ends here, so a later move without a new press never starts a drag.
        pressSection_ = -1;
    }
    return false;
}

}  // namespace qz::client

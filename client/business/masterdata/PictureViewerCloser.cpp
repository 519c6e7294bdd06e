#include "client/business/masterdata/PictureViewerCloser.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>

#include <algorithm>

#include "client/business/masterdata/ShowPic.h"
#include "client/ui/FrmRoot.h"

namespace qz::client {

namespace {
constexpr int kCornerMargin = 8;
}

PictureViewerCloser::PictureViewerCloser(TFrmRoot& list, QPointer<TFrmShowPic>& viewer)
    : QObject(&list), list_(list), viewer_(viewer) {}

PictureViewerCloser::~PictureViewerCloser() { delete placed_.data(); }

// The MDI area itself, not its viewport: the children of the viewport (the MDI frames) are raised
// there, under the viewer, whichever becomes active.
QWidget* PictureViewerCloser::host() const {
    QMdiSubWindow* frame = list_.MdiSubWindow();
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    return area ? static_cast<QWidget*>(area) : static_cast<QWidget*>(&list_);
}

void PictureViewerCloser::watchFrame() {
    QMdiSubWindow* frame = list_.MdiSubWindow();
    if (!frame || frame_) return;
    frame_ = connect(frame, &QMdiSubWindow::windowStateChanged, this, [this, frame](Qt::WindowStates before, Qt::WindowStates now) {
        // Another child of the area became current; a dialog over the main window leaves the list current.
        const QMdiArea* area = frame->mdiArea();
        if ((before & Qt::WindowActive) && !(now & Qt::WindowActive) && area && area->currentSubWindow() != frame)
            closeViewer();
    });
}

void PictureViewerCloser::place() {
    if (!viewer_) return;
    placed_ = viewer_;
    QWidget* h = host();
    viewer_->setParent(h, Qt::Widget);
    if (watchedHost_ != h) {
        if (watchedRoom_) watchedRoom_->removeEventFilter(this);
        watchedHost_ = h;
        // The corner follows the room the viewer stands in: an area's viewport is laid out after
        // the area itself has been resized.
        auto* area = qobject_cast<QMdiArea*>(h);
        watchedRoom_ = area ? area->viewport() : h;
        watchedRoom_->installEventFilter(this);
    }
    moveIntoCorner();
    viewer_->show();
    viewer_->raise();
}

void PictureViewerCloser::moveIntoCorner() {
    if (!viewer_ || !watchedHost_) return;
    const auto* area = qobject_cast<QMdiArea*>(watchedHost_.data());
    const QRect room = area ? area->viewport()->geometry() : watchedHost_->rect();
    viewer_->move(std::max(room.left(), room.right() + 1 - viewer_->width() - kCornerMargin),
                  std::max(room.top(), room.bottom() + 1 - viewer_->height() - kCornerMargin));
}

void PictureViewerCloser::closeViewer() {
    if (viewer_) delete viewer_.data();
}

bool PictureViewerCloser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedRoom_ && event->type() == QEvent::Resize) moveIntoCorner();
    return QObject::eventFilter(watched, event);
}

}  // namespace qz::client

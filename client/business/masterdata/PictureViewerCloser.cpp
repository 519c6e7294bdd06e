#include "client/business/masterdata/PictureViewerCloser.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "client/business/masterdata/ShowPic.h"
#include "client/ui/FrmRoot.h"

namespace qz::client {

PictureViewerCloser::PictureViewerCloser(TFrmRoot& list, QPointer<TFrmShowPic>& viewer)
    : QObject(&list), list_(list), viewer_(viewer) {}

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
    const bool first = !viewer_->isVisible();
    viewer_->show();
    if (first) viewer_->placeOnScreen();  // its frame is known once shown
    viewer_->raise();
}

void PictureViewerCloser::closeViewer() {
    if (viewer_) delete viewer_.data();
}

}  // namespace qz::client

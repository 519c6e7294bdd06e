#include "client/business/masterdata/PictureViewerCloser.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>

#include "client/business/masterdata/ShowPic.h"
#include "client/ui/FrmRoot.h"

namespace qz::client {

PictureViewerCloser::PictureViewerCloser(TFrmRoot& list, QPointer<TFrmShowPic>& viewer)
    : QObject(&list), list_(list), viewer_(viewer) {
    list.installEventFilter(this);
}

void PictureViewerCloser::watchFrame() {
    QMdiSubWindow* frame = list_.MdiSubWindow();
    if (!frame || frame_) return;
    frame_ = connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if ((before & Qt::WindowActive) && !(now & Qt::WindowActive)) closeViewer();
    });
}

void PictureViewerCloser::closeViewer() {
    if (viewer_) delete viewer_.data();
}

bool PictureViewerCloser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &list_ && event->type() == QEvent::WindowDeactivate && viewer_ && QApplication::activeWindow() != viewer_)
        closeViewer();
    return QObject::eventFilter(watched, event);
}

}  // namespace qz::client

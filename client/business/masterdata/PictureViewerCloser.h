// PictureViewerCloser: the stay-on-top picture viewer of a list lives only while the list is the
// active window. It is freed when the list's MDI frame stops being the active sub-window, or when
// the list's top-level window is deactivated and the viewer is not the window that became active.
#pragma once

#include <QObject>
#include <QPointer>

namespace qz::client {

class TFrmRoot;
class TFrmShowPic;

class PictureViewerCloser : public QObject {
    Q_OBJECT
public:
    PictureViewerCloser(TFrmRoot& list, QPointer<TFrmShowPic>& viewer);
    // On each activation: follows the list's MDI frame (once it has one).
    void watchFrame();
    void closeViewer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrmRoot& list_;
    QPointer<TFrmShowPic>& viewer_;
    QMetaObject::Connection frame_;
};

}  // namespace qz::client

// PictureViewerCloser: the picture window of a list lives while the list is the current window of
// the MDI area. It is freed when another MDI child becomes current; a dialog the list opens (a
// record editor) leaves it in place.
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
    // Shows the viewer in its place on the screen.
    void place();
    void closeViewer();

private:
    TFrmRoot& list_;
    QPointer<TFrmShowPic>& viewer_;
    QMetaObject::Connection frame_;
};

}  // namespace qz::client

// PictureViewerCloser: the picture viewer of a list sits in the bottom-right corner of the MDI
// area (of the list itself when the list is no MDI child), over the windows there, and lives
// while the list is the current window of the area. It is freed when another MDI child becomes
// current; a dialog the list opens (a record editor) leaves it in place.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qz::client {

class TFrmRoot;
class TFrmShowPic;

class PictureViewerCloser : public QObject {
    Q_OBJECT
public:
    PictureViewerCloser(TFrmRoot& list, QPointer<TFrmShowPic>& viewer);
    // The viewer lives in the MDI area, not in the list: it goes with the list.
    ~PictureViewerCloser() override;
    // On each activation: follows the list's MDI frame (once it has one).
    void watchFrame();
    // Puts a new viewer into its corner and shows it.
    void place();
    void closeViewer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* host() const;
    void moveIntoCorner();

    TFrmRoot& list_;
    QPointer<TFrmShowPic>& viewer_;
    QPointer<TFrmShowPic> placed_;  // the viewer placed, for the destructor (the list's pointer is gone by then)
    QPointer<QWidget> watchedHost_;  // the viewer's parent: the MDI area, or the list
    QPointer<QWidget> watchedRoom_;  // what it stands in: the area's viewport, or the list
    QMetaObject::Connection frame_;
};

}  // namespace qz::client

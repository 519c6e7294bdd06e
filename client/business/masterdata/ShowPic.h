// TFrmShowPic: the small picture panel of the goods and employee lists, in a corner of the MDI area
// (PictureViewerCloser places it). A double click opens the shown picture with the desktop's
// program.
#pragma once

#include <QByteArray>
#include <QFrame>

class QLabel;

namespace qz::client {

struct StoredPicture;

class TFrmShowPic : public QFrame {
    Q_OBJECT
public:
    explicit TFrmShowPic(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;

    // Shows the picture (an empty one clears the window).
    void showPicture(const StoredPicture& picture);
    const QByteArray& pictureBytes() const { return bytes_; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QByteArray bytes_;
};

}  // namespace qz::client

// TFrmShowPic: the small stay-on-top picture window "图片(双击放大)" of the goods and employee lists
// (193 x 180 client pixels, 100 pixels from the screen's right and bottom edges; the list's
// PictureViewerCloser shows and frees it). A double click opens the shown picture with the
// desktop's program.
#pragma once

#include <QByteArray>
#include <QDialog>

class QLabel;

namespace qz::client {

struct StoredPicture;

class TFrmShowPic : public QDialog {
    Q_OBJECT
public:
    explicit TFrmShowPic(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;

    // Shows the picture (an empty one clears the window).
    void showPicture(const StoredPicture& picture);
    const QByteArray& pictureBytes() const { return bytes_; }
    // Puts the window 100 pixels from the right and bottom edges of its screen.
    void placeOnScreen();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QByteArray bytes_;
};

}  // namespace qz::client

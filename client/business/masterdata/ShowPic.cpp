/*
 * A tool window that stays on top and is shown without taking focus. Its label scales the picture
 * to the window, and the raw bytes are kept for the double click.
 */
#include "client/business/masterdata/ShowPic.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "client/business/masterdata/ProcBlobObj.h"

namespace qz::client {

namespace {
// The client size is 193 by 180, with a 100-pixel margin to the screen edges.
constexpr int kClientWidth = 193, kClientHeight = 180, kScreenMargin = 100;
}

TFrmShowPic::TFrmShowPic(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmShowPic"));
    setWindowTitle(QStringLiteral("图片(双击放大)"));
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);  // the list keeps the focus
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    resize(kClientWidth, kClientHeight);
    placeOnScreen();
}

void TFrmShowPic::placeOnScreen() {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) return;
    const QRect area = shown->geometry();
    const QSize outer = frameGeometry().size();  // the title bar and borders once shown
    // On a 1920 by 1080 screen at the origin, with an outer size of 193 by 180: x = 1919 + 1 - 100
    // - 193 = 1627, y = 1079 + 1 - 100 - 180 = 800.
    move(area.right() + 1 - kScreenMargin - outer.width(), area.bottom() + 1 - kScreenMargin - outer.height());
}

void TFrmShowPic::showPicture(const StoredPicture& picture) {
    Image1->clear();
    bytes_.clear();
    // A null image leaves the window empty and no bytes, so a double click does nothing.
    if (picture.image.isNull()) return;
    bytes_ = picture.bytes;
    Image1->setPixmap(QPixmap::fromImage(picture.image));
}

void TFrmShowPic::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!bytes_.isEmpty()) OpenPictureExternally(bytes_);
    QDialog::mouseDoubleClickEvent(event);
}

}  // namespace qz::client

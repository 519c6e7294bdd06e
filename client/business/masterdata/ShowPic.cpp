#include "client/business/masterdata/ShowPic.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "client/business/masterdata/ProcBlobObj.h"

namespace qz::client {

namespace {
constexpr int kClientWidth = 193, kClientHeight = 180;
}

TFrmShowPic::TFrmShowPic(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FrmShowPic"));
    setWindowTitle(QStringLiteral("图片(双击放大)"));
    setToolTip(windowTitle());  // a panel has no title bar: the hint shows over the picture
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    resize(kClientWidth, kClientHeight);
}

void TFrmShowPic::showPicture(const StoredPicture& picture) {
    Image1->clear();
    bytes_.clear();
    if (picture.image.isNull()) return;
    bytes_ = picture.bytes;
    Image1->setPixmap(QPixmap::fromImage(picture.image));
}

void TFrmShowPic::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!bytes_.isEmpty()) OpenPictureExternally(bytes_);
    QFrame::mouseDoubleClickEvent(event);
}

}  // namespace qz::client

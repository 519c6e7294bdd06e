/*
 * Paints the client's pictures with QPainter onto fresh RGB32 images: a 400 x 300 start picture, a
 * 1600 x 1000 background and a 1200 x 82 banner, each a gradient wash with the three-box emblem
 * and the version info's Title. StartPicture only wraps PaintStartPicture, which draws on any
 * painter so the same picture can be painted on another surface. uiFont and drawEmblem keep the
 * font settings and emblem shape the same in all three. Each picture fills its whole rectangle
 * first, since a new QImage's pixels are not initialised.
 */
#include "client/shell/ProgramPictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "client/shell/NetCardInfo.h"

namespace qz::client {

namespace {

QFont uiFont(int pixelSize, bool bold = false) {
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Three stacked boxes: goods on a shelf.
void drawEmblem(QPainter& p, QPointF centre, double size, const QColor& colour) {
    // Each box is half the size square; for size 44 at (200, 70), s = 22 gives boxes at x 176 and
    // 202 on y 70, a 4-pixel gap between them, and a third at (189, 44) centred 4 pixels above
    // them.
    const double s = size / 2;
    const QRectF boxes[] = {{centre.x() - s - 2, centre.y(), s, s},
                            {centre.x() + 2, centre.y(), s, s},
                            {centre.x() - s / 2, centre.y() - s - 4, s, s}};
    p.setPen(Qt::NoPen);
    for (const QRectF& b : boxes) {
        QPainterPath path;
        path.addRoundedRect(b, 4, 4);
        p.fillPath(path, colour);
    }
}

}  // namespace

void PaintStartPicture(QPainter& p, const TVersionInfo& info) {
    const QRect whole(0, 0, 400, 300);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x1c, 0x4a, 0x86));
    sky.setColorAt(1, QColor(0x3b, 0x7d, 0xd0));
    p.fillRect(whole, sky);
    // A white glow from near the top-right corner, fading to fully transparent at radius 260, laid
    // over the sky gradient.
    QRadialGradient glow(QPointF(320, 40), 260);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(whole, glow);
    // A translucent dark strip over the bottom 68 pixels, behind the line of modules drawn at y
    // 252.
    p.fillRect(QRectF(0, 232, 400, 68), QColor(0, 0, 0, 40));

    drawEmblem(p, QPointF(200, 70), 44, QColor(255, 255, 255, 220));
    p.setPen(Qt::white);
    p.setFont(uiFont(30, true));
    p.drawText(QRectF(0, 112, 400, 44), Qt::AlignCenter, info.Title);
    p.setFont(uiFont(16));
    p.drawText(QRectF(0, 158, 400, 26), Qt::AlignCenter, QStringLiteral("版本 ") + info.Version);
    p.setFont(uiFont(13));
    p.setPen(QColor(230, 238, 250));
    p.drawText(QRectF(0, 252, 400, 22), Qt::AlignCenter, QStringLiteral("采购 · 销售 · 库存 · 资金 · 人事 · 工资"));
}

QImage StartPicture(const TVersionInfo& info) {
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    PaintStartPicture(p, info);
    return image;
}

QImage BackgroundPicture(const TVersionInfo& info) {
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 1600, 1000);
    wash.setColorAt(0, QColor(0xf2, 0xf7, 0xfe));
    wash.setColorAt(1, QColor(0xbb, 0xd4, 0xf8));  // the forms' colour
    p.fillRect(image.rect(), wash);
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    // Parallel 45-degree lines from (x, 1000) to (x + 1000, 0); starting at -1000 makes the first
    // line end in the top-left corner, so the stripes cover the whole image, and x steps by 48 up
    // to 1592.
    for (int x = -1000; x < 1600; x += 48) p.drawLine(x, 1000, x + 1000, 0);
    drawEmblem(p, QPointF(1230, 840), 60, QColor(255, 255, 255, 150));
    p.setPen(QColor(255, 255, 255, 190));
    p.setFont(uiFont(44, true));
    p.drawText(QRectF(900, 880, 660, 64), Qt::AlignRight | Qt::AlignVCenter, info.Title);
    return image;
}

// The navigation page's banner (top.jpg), stretched over the page's width.
QImage BannerPicture(const TVersionInfo& info) {
    QImage image(1200, 82, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 1200, 0);
    wash.setColorAt(0, QColor(0x1c, 0x4a, 0x86));
    wash.setColorAt(1, QColor(0x6d, 0xa4, 0xe8));
    p.fillRect(image.rect(), wash);
    drawEmblem(p, QPointF(50, 41), 26, QColor(255, 255, 255, 220));
    p.setPen(Qt::white);
    p.setFont(uiFont(22, true));
    p.drawText(QRectF(90, 0, 600, 82), Qt::AlignLeft | Qt::AlignVCenter, info.Title + QStringLiteral(" · 业务导航"));
    return image;
}


}  // namespace qz::client

// The client's own pictures: start.jpg (the start window's and 关于's picture, 400 x 300, with the
// product's name and version, nothing about starting, since 关于 shows it too), client.jpg (the
// main window's background) and top.jpg (the navigation page's banner).
#pragma once

#include <QImage>

class QPainter;

namespace qz::client {

class TVersionInfo;

void PaintStartPicture(QPainter& painter, const TVersionInfo& info);
QImage StartPicture(const TVersionInfo& info);
QImage BackgroundPicture(const TVersionInfo& info);
QImage BannerPicture(const TVersionInfo& info);

}  // namespace qz::client

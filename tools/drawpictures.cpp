// Draws the client's own pictures into a folder (ProgramPictures.h says which).
// usage: drawpictures DIR
#include <QGuiApplication>

#include <cstdio>

#include "client/shell/NetCardInfo.h"
#include "client/shell/ProgramPictures.h"

int main(int argc, char** argv) {
    // Forces the offscreen platform before the application is built, so the pictures draw without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checks the arguments only after the application is built, because QGuiApplication takes its
    // own options out of argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const qz::client::TVersionInfo info;
    // The chain stops at the first failed save, so later pictures are not written.
    if (!qz::client::StartPicture(info).save(dir + QStringLiteral("/start.jpg"), "JPG", 92) ||
        !qz::client::BackgroundPicture(info).save(dir + QStringLiteral("/client.jpg"), "JPG", 90) ||
        !qz::client::BannerPicture(info).save(dir + QStringLiteral("/top.jpg"), "JPG", 90)) {
        std::fprintf(stderr, "drawpictures: cannot write the pictures to %s\n", argv[1]);
        return 1;
    }
    return 0;
}

/*
 * Implements the splash window, which doubles as the about box, and a wait that keeps the
 * interface painted. The constructor sizes and centres the window from start.jpg. ShowAndPaint
 * paints it synchronously during start-up. ShowAbout runs its own event loop until a click or key,
 * caught by the two event handlers, hides the window.
 */
#include "client/shell/Start.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace qz::client {

TfrmStart::TfrmStart(const std::filesystem::path& homeDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {  // not a splash type: the dialogs stack above it
    setObjectName(QStringLiteral("frmStart"));
    resize(400, 300);
    ImageMain = new QLabel(this);
    ImageMain->setObjectName(QStringLiteral("ImageMain"));
    ImageMain->setGeometry(rect());
    ImageMain->setScaledContents(true);

    const std::filesystem::path picture = homeDir / "start.jpg";
    if (std::filesystem::exists(picture)) {
        QPixmap pm;
        if (pm.load(QString::fromStdString(picture.string()))) {
            // The window takes the picture's size.
            resize(pm.size());
            ImageMain->setGeometry(rect());
            ImageMain->setPixmap(pm);
        }
    }
    // Centring comes after the optional resize, so it uses the window's final size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// True only when start.jpg existed and loaded.
bool TfrmStart::HasPicture() const { return !ImageMain->pixmap().isNull(); }

void TfrmStart::ShowAndPaint() {
    show();
    raise();
    // repaint() paints at once. processEvents then handles pending show and paint events without
    // user input, because the caller blocks right afterwards.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmStart::ShowAbout() {
    aboutMode_ = true;
    setWindowTitle(QStringLiteral("关于"));
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    while (isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Cleared so that clicks on a later splash do not hide it.
    aboutMode_ = false;
}

void TfrmStart::mousePressEvent(QMouseEvent* event) {
    if (aboutMode_) hide();
    QWidget::mousePressEvent(event);
}

void TfrmStart::keyPressEvent(QKeyEvent* event) {
    if (aboutMode_) hide();
    QWidget::keyPressEvent(event);
}

void WaitWithoutFreezing(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // User input is excluded, so clicks and keys made during the wait are not handled until it
    // ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace qz::client

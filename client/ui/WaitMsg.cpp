/*
 * Keeps one process-wide wait message window behind a QPointer that Qt nulls when the window is
 * deleted, whether by HideWaitMsg or by a close, since the window deletes itself on close.
 * ShowWaitMsg creates and centres the window only when none is up, then sets the label text and
 * forces a paint. HideWaitMsg deletes it and clears the pointer.
 */
#include "client/ui/WaitMsg.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include "client/ui/FrmRoot.h"

namespace qz::client {

namespace {

// A function-local static, so the pointer exists from its first use and a deleted window reads as
// null.
QPointer<TFrmMsgdlg>& theMessage() {
    static QPointer<TFrmMsgdlg> message;
    return message;
}

constexpr int kBorder = 2;
const QColor kGrey{0xC0, 0xC0, 0xC0};
const QColor kHotLight{0x00, 0x66, 0xCC};  // the system's hot-light colour

void centreOnMainForm(QWidget* window) {
    const QWidget* main = FindMainForm();
    // The main window's frame is the centring area unless there is none or it is this window
    // itself; no frame, or an empty one, falls back to the primary screen's available area.
    QRect area = main && main != window ? main->frameGeometry() : QRect();
    if (area.isEmpty()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    }
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace

TFrmMsgdlg::TFrmMsgdlg() : QFrame(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmMsgdlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kBorder);
    // The inner 312 by 65 plus the border on both sides: 316 by 69 pixels with kBorder 2.
    setFixedSize(312 + 2 * kBorder, 65 + 2 * kBorder);
    QPalette p = palette();
    p.setColor(QPalette::Window, kGrey);
    setPalette(p);
    setAutoFillBackground(true);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(19);
    f.setBold(true);
    lblInfo->setFont(f);
    QPalette lp = lblInfo->palette();
    lp.setColor(QPalette::WindowText, kHotLight);
    lblInfo->setPalette(lp);
    lblInfo->move(kBorder + 88, kBorder + 24);
}

TFrmMsgdlg* FrmMsgdlg() { return theMessage(); }

void ShowWaitMsg(const QString& text) {
    QPointer<TFrmMsgdlg>& message = theMessage();
    if (!message) {
        message = new TFrmMsgdlg;
        centreOnMainForm(message);
    }
    message->lblInfo->setText(text);
    message->lblInfo->adjustSize();
    message->show();
    // Painted now: the caller keeps the thread busy. Input and sockets wait for the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    // Processing events may have closed, and so deleted, the window; the QPointer check keeps a
    // freed window from being painted.
    if (message) message->repaint();
}

void HideWaitMsg() {
    QPointer<TFrmMsgdlg>& message = theMessage();
    // Deleting a null pointer does nothing, so a call with no window up is harmless.
    delete message.data();
    message = nullptr;
}

}  // namespace qz::client

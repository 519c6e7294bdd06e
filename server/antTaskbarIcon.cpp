/*
 * Puts an icon in the notification area through a TrayShell, by default a Qt tray icon, and turns
 * what the shell reports into mouse-down, mouse-up, click, double-click and pop-up-menu events.
 * Every shell request carries the whole TrayIconData built from the current id, flags, icon and
 * hint. show and hide add and delete the icon and switch NIF_ICON. The icon, image and hint
 * setters send a modify. An exception from the shell becomes EantTaskbarIcon naming the operation.
 */
#include "server/antTaskbarIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace qz::server {

namespace {

// Qt's tray icon as the notification area. Qt reports finished gestures only, so each is handed
// on as the mouse messages that make it up: a click as left down and up, a context request as
// right down and up.
class QtTrayShell : public TrayShell {
public:
    explicit QtTrayShell(std::function<void(int)> deliver) {
        // The tray itself is the connection's context, so the connection ends with it. A Trigger
        // arrives as a left down and then a left up, so handleTrayMessage sees the press and fires
        // OnClick.
        QObject::connect(&tray_, &QSystemTrayIcon::activated, &tray_,
                         [deliver = std::move(deliver)](QSystemTrayIcon::ActivationReason reason) {
                             switch (reason) {
                             case QSystemTrayIcon::Trigger:
                                 deliver(TantTaskbarIcon::WM_LBUTTONDOWN);
                                 deliver(TantTaskbarIcon::WM_LBUTTONUP);
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 deliver(TantTaskbarIcon::WM_LBUTTONDBLCLK);
                                 break;
                             case QSystemTrayIcon::Context:
                                 deliver(TantTaskbarIcon::WM_RBUTTONDOWN);
                                 deliver(TantTaskbarIcon::WM_RBUTTONUP);
                                 break;
                             // Other activation reasons are dropped.
                             default:
                                 break;
                             }
                         });
    }

    // Add throws when no tray exists, and send turns that into EantTaskbarIcon. Modify stores the
    // data even on a hidden icon but answers false. Delete answers whether the icon had been
    // shown.
    bool notify(Request request, const TrayIconData& data) override {
        switch (request) {
        case Request::Add:
            if (!QSystemTrayIcon::isSystemTrayAvailable()) throw std::runtime_error("no system tray");
            apply(data);
            tray_.show();
            return true;
        case Request::Modify:
            apply(data);
            return tray_.isVisible();
        case Request::Delete: {
            const bool shown = tray_.isVisible();
            tray_.hide();
            return shown;
        }
        }
        return false;
    }

private:
    // Only the flagged parts are applied. Because hide clears NIF_ICON, an icon set while hidden
    // reaches the tray only on the next show.
    void apply(const TrayIconData& data) {
        if (data.flags & TantTaskbarIcon::NIF_ICON) tray_.setIcon(data.icon);
        if (data.flags & TantTaskbarIcon::NIF_TIP) tray_.setToolTip(data.tip);
    }

    QSystemTrayIcon tray_;
};

// Cuts at n UTF-16 units and drops a trailing high surrogate, so "ab😀c" with n 3 becomes "ab"
// rather than half a pair.
QString firstChars(const QString& text, int n) {
    if (text.size() <= n) return text;
    QString cut = text.left(n);
    if (cut.back().isHighSurrogate()) cut.chop(1);
    return cut;
}

}  // namespace

TantTaskbarIcon::TantTaskbarIcon(QObject* owner, std::unique_ptr<TrayShell> shell)
    : QObject(owner), shell_(std::move(shell)) {
    // The default shell's callback captures this. The shell is owned by shell_ and is destroyed
    // with this object.
    if (!shell_) shell_ = std::make_unique<QtTrayShell>([this](int message) { handleTrayMessage(message); });
}

TantTaskbarIcon::~TantTaskbarIcon() {
    // The owner is going away: take the icon out without firing events.
    if (visible_) {
        // Errors are swallowed and OnHide is not fired while destroying.
        try {
            shell_->notify(TrayShell::Request::Delete, iconData());
        } catch (...) {
        }
    }
}

TrayIconData TantTaskbarIcon::iconData() const {
    return TrayIconData{iconId_, flags_, kCallbackMessage, icon_, hint_};
}

void TantTaskbarIcon::send(TrayShell::Request request, const char* operation) {
    try {
        shell_->notify(request, iconData());
    } catch (...) {
        // For example an object named "tray" gives "tray.AddToTaskbar failed".
        throw EantTaskbarIcon(objectName().toStdString() + "." + operation + " failed");
    }
}

void TantTaskbarIcon::addToTaskbar() { send(TrayShell::Request::Add, "AddToTaskbar"); }

void TantTaskbarIcon::update() { send(TrayShell::Request::Modify, "UpDate"); }

void TantTaskbarIcon::deleteFromTaskbar() { send(TrayShell::Request::Delete, "DeleteFromTaskbar"); }

void TantTaskbarIcon::show() {
    flags_ |= NIF_ICON;
    // visible_ and OnShow follow only after the add returns.
    addToTaskbar();
    visible_ = true;
    fire(OnShow);
}

void TantTaskbarIcon::hide() {
    flags_ &= ~NIF_ICON;
    deleteFromTaskbar();
    visible_ = false;
    fire(OnHide);
}

void TantTaskbarIcon::loaded() {
    // Adds the icon again if visible_ was already set before loading.
    if (visible_) show();
}

void TantTaskbarIcon::setIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void TantTaskbarIcon::setImageList(ImageList list) {
    imageList_ = std::move(list);
    imageChanged();
}

void TantTaskbarIcon::setImageIndex(int index) {
    imageIndex_ = index;
    imageChanged();
}

void TantTaskbarIcon::imageChanged() {
    // Without an image list, index changes do nothing. An index out of range, such as 3 with three
    // images, leaves an empty icon.
    if (!imageList_) return;
    icon_ = QIcon();
    if (imageIndex_ >= 0 && std::size_t(imageIndex_) < imageList_->size()) icon_ = (*imageList_)[imageIndex_];
    update();
}

void TantTaskbarIcon::setIconID(int id) {
    if (id == iconId_) return;
    const bool shown = visible_;
    // Changing the id of a shown icon deletes it and adds it again, firing OnHide and OnShow.
    if (shown) hide();
    iconId_ = id;
    if (shown) show();
}

void TantTaskbarIcon::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (visible) show();
    else hide();
}

// While disabled, handleTrayMessage ignores every message.
void TantTaskbarIcon::setEnabled(bool enabled) { enabled_ = enabled; }

void TantTaskbarIcon::setHint(const QString& hint) {
    hint_ = firstChars(hint, kMaxHintChars);
    update();
}

void TantTaskbarIcon::setPopupMenu(QMenu* menu) { popupMenu_ = menu; }

void TantTaskbarIcon::popUp() {
    QMenu* menu = popupMenu_.data();
    // No menu, no pop-up and no OnPopupMenu.
    if (!menu) return;
    // Qt closes the menu on a click elsewhere by itself; no message needs posting for that.
    menu->popup(QCursor::pos());
    fire(OnPopupMenu);
}

bool TantTaskbarIcon::handleTrayMessage(int mouseMessage) {
    // Answers false only when disabled. Modifiers are limited to Shift, Alt and Control, and the
    // position is the cursor's at the time of the message.
    if (!enabled_) return false;
    const QPoint at = QCursor::pos();
    const Qt::KeyboardModifiers keys =
        QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
        leftPressed_ = true;
        mouseDown(Qt::LeftButton, {keys, Qt::LeftButton}, at);
        break;
    case WM_LBUTTONUP:
        mouseUp(Qt::LeftButton, {keys, Qt::LeftButton}, at);
        // A left up fires OnClick only after a left down, and the press is cleared either way.
        if (leftPressed_) click();
        leftPressed_ = false;
        break;
    case WM_LBUTTONDBLCLK:
        dblClick();
        break;
    case WM_RBUTTONDOWN:
        // Qt brings its pop-up menus to the foreground itself.
        mouseDown(Qt::RightButton, {keys, Qt::RightButton}, at);
        break;
    case WM_RBUTTONUP:
        // The menu opens before OnMouseUp fires.
        popUp();
        mouseUp(Qt::RightButton, {keys, Qt::RightButton}, at);
        break;
    default:
        break;
    }
    return true;
}

void TantTaskbarIcon::mouseDown(Qt::MouseButton button, ShiftState shift, const QPoint& at) {
    // Each event callback is optional and receives screen coordinates.
    if (OnMouseDown) OnMouseDown(this, button, shift, at.x(), at.y());
}

void TantTaskbarIcon::mouseUp(Qt::MouseButton button, ShiftState shift, const QPoint& at) {
    // The program has no application window of its own to bring forward.
    if (OnMouseUp) OnMouseUp(this, button, shift, at.x(), at.y());
}

void TantTaskbarIcon::click() { fire(OnClick); }

void TantTaskbarIcon::dblClick() { fire(OnDblClick); }

}  // namespace qz::server

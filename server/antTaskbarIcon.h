// TantTaskbarIcon: one icon with a tooltip in the notification area. The icon's mouse messages
// become component events and a right click opens the pop-up menu. The notification area itself
// sits behind TrayShell (Qt's tray icon by default), so that the component runs without one.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qz::server {

class EantTaskbarIcon : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the component hands the notification area with each request.
struct TrayIconData {
    int iconId = 0;
    unsigned flags = 0;
    int callbackMessage = 0;
    QIcon icon;
    QString tip;
};

// The notification area. A request it merely refuses answers false; a failure throws.
class TrayShell {
public:
    enum class Request { Add, Modify, Delete };
    virtual ~TrayShell() = default;
    virtual bool notify(Request request, const TrayIconData& data) = 0;
};

class TantTaskbarIcon : public QObject {
    Q_OBJECT

public:
    // Shell flags of the icon data.
    static constexpr unsigned NIF_MESSAGE = 1;
    static constexpr unsigned NIF_ICON = 2;
    static constexpr unsigned NIF_TIP = 4;
    static constexpr int WM_USER = 0x0400;
    static constexpr int kCallbackMessage = WM_USER + 1;
    // Mouse messages carried by the callback message.
    static constexpr int WM_LBUTTONDOWN = 513;
    static constexpr int WM_LBUTTONUP = 514;
    static constexpr int WM_LBUTTONDBLCLK = 515;
    static constexpr int WM_RBUTTONDOWN = 516;
    static constexpr int WM_RBUTTONUP = 517;
    static constexpr int kMaxHintChars = 63;

    struct ShiftState {
        Qt::KeyboardModifiers keys;
        Qt::MouseButtons buttons;
    };
    using ImageList = std::shared_ptr<const std::vector<QIcon>>;
    using NotifyEvent = std::function<void(TantTaskbarIcon* sender)>;
    using MouseEvent =
        std::function<void(TantTaskbarIcon* sender, Qt::MouseButton button, ShiftState shift, int x, int y)>;

    // Without a shell the icon goes to Qt's system tray.
    explicit TantTaskbarIcon(QObject* owner = nullptr, std::unique_ptr<TrayShell> shell = nullptr);
    ~TantTaskbarIcon() override;

    QIcon icon() const { return icon_; }
    void setIcon(const QIcon& icon);
    ImageList imageList() const { return imageList_; }
    void setImageList(ImageList list);
    int imageIndex() const { return imageIndex_; }
    void setImageIndex(int index);
    int iconID() const { return iconId_; }
    void setIconID(int id);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    QString hint() const { return hint_; }
    void setHint(const QString& hint);  // keeps the first 63 characters
    QMenu* popupMenu() const { return popupMenu_.data(); }
    void setPopupMenu(QMenu* menu);  // becomes none when the menu is destroyed

    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;
    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    NotifyEvent OnPopupMenu;
    NotifyEvent OnShow;
    NotifyEvent OnHide;

    virtual void update();
    virtual void show();
    virtual void hide();
    virtual void popUp();
    // After the owner has set the properties: shows the icon when Visible is set.
    void loaded();

    unsigned flags() const { return flags_; }

    // The icon's callback: turns a mouse message (513 to 517) into events. False, doing nothing,
    // while the component is disabled.
    bool handleTrayMessage(int mouseMessage);

protected:
    virtual TrayIconData iconData() const;
    virtual void addToTaskbar();
    virtual void deleteFromTaskbar();
    virtual void imageChanged();
    virtual void mouseDown(Qt::MouseButton button, ShiftState shift, const QPoint& at);
    virtual void mouseUp(Qt::MouseButton button, ShiftState shift, const QPoint& at);
    virtual void click();
    virtual void dblClick();

private:
    void send(TrayShell::Request request, const char* operation);
    void fire(const NotifyEvent& event) {
        if (event) event(this);
    }

    std::unique_ptr<TrayShell> shell_;
    QIcon icon_;
    ImageList imageList_;
    int imageIndex_ = 0;
    int iconId_ = 0;
    bool visible_ = false;
    bool enabled_ = true;
    QString hint_;
    QPointer<QMenu> popupMenu_;
    unsigned flags_ = NIF_MESSAGE | NIF_TIP;
    bool leftPressed_ = false;
};

}  // namespace qz::server

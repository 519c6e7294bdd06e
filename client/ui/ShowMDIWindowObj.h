// TShowMDIWindowObj: the window manager, held by the global object (Global->MDIWindows()), to
// which tabbed windows report. It opens a window by its form key as an MDI child of the main
// window's MDI area, or brings the open one to the front, refuses a new window while more than 30
// children are open, hands the variant code to SetBillType on every opening, and keeps the window
// tab bar in step with the open windows. Beside it: the child geometry that the main window
// computes once and every list, report and tree window opens with, and the creation of the tab bar.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

#include "client/ui/WindowRegistry.h"
#include "client/ui/WindowTabs.h"

class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QWidget;

namespace qz::client {

// The child geometry, as the global context keeps it.
struct MdiGeometry {
    int MDITop = 0;
    int FormTop = 0;
    int ClientAreaHeight = 0;
    int ClientAreaWidth = 0;
    int MDIHeight = 0;
    int MDIWidth = 0;
    int MDILeft = 0;

    bool operator==(const MdiGeometry&) const = default;
};

// The main window's outer size and client size, which the geometry comes from.
struct MainFormSize {
    int Width = 0;
    int Height = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
};
MainFormSize MainFormSizeOf(const QWidget* mainForm);

// Mode 0 takes the client area from the main window's client size (the height less 2), mode 1 from
// its outer size, other modes keep the client area of g. The child is a seventh lower and an
// eighth narrower than the client area and centred on the main window (integer division
// truncating toward zero).
MdiGeometry CalcMDIGeometry(MdiGeometry g, const MainFormSize& mainForm, int mode);
// Where PlaceChildForm puts a window: at MDITop as an MDI child, else at FormTop.
QRect ChildFormRect(const MdiGeometry& g, bool mdiChild);
// Gives the window (an MDI child through its frame) the child geometry. A geometry not computed
// yet (no size) leaves the window as it is.
void PlaceChildForm(QWidget* form, const MdiGeometry& g);

class TShowMDIWindowObj : public QObject {
    Q_OBJECT
public:
    // More MDI children than this (the navigation window counts) and no new window opens.
    static constexpr int kMaxChildren = 30;

    explicit TShowMDIWindowObj(const WindowRegistry& registry = WindowRegistry::global(),
                               QObject* parent = nullptr);
    ~TShowMDIWindowObj() override;

    // The window's name: the form key without its first character ("TfrmPurInWork" gives
    // "frmPurInWork"); an open window of the key bears it as its objectName.
    static QString FormName(const QString& formKey);

    // Brings the open window of the key in mainForm forward, or creates it as a new MDI child
    // (constructor, FormCreate, show with FormShow). With a bill type, SetBillType follows either
    // way. Answers the window, or null when the limit refused a new one (after the message
    // "打开太多的窗体，请关掉不必要的窗体！") or the key is not registered. The main window must be
    // shown: a child of a hidden one gets its FormShow only when the main window appears.
    QWidget* ShowForm(const QString& formKey, QMdiArea* mainForm,
                      const std::optional<QString>& billType = std::nullopt);

    // Action 1: the window's tab shows the caption and is selected; -1: the tab goes; other actions
    // do nothing, as does everything while no tab bar is attached. Without a window the tab stands
    // for the caption. A window's tab also goes when the window is destroyed.
    void UpdateWindowTab(QWidget* window, int action, const QString& caption);
    void UpdateWindowTab(int action, const QString& caption) { UpdateWindowTab(nullptr, action, caption); }

    // Attaches the tab bar; its tabs become window-less tabs (the navigation tab).
    void SetTabControl(QTabBar* tabControl);
    QTabBar* TabControl() const { return FTabControl; }
    const WindowTabModel& Tabs() const { return tabs_; }

    const MdiGeometry& Geometry() const { return geometry_; }
    void SetGeometry(const MdiGeometry& geometry) { geometry_ = geometry; }

    // Every form key a window was created for, in order (repeats kept).
    const QStringList& OpenedClasses() const { return FOpenedClasses; }

    // Shows the window if hidden and brings it to the front (an MDI child becomes the active one).
    static void BringForward(QWidget* window);

private:
    void TabChange(int index);
    void TabCloseBtnClick(int index, const QString& text);
    void WindowDestroyed(QObject* window);
    void followWithTab(QWidget* window, QMdiSubWindow* frame);
    void SyncTabControl();

    const WindowRegistry& registry_;
    QStringList FOpenedClasses;
    QPointer<QTabBar> FTabControl;
    WindowTabModel tabs_;
    MdiGeometry geometry_;
    bool syncing_ = false;
};

// Keeps the area's activation history: when a child closes, the child used before it comes forward
// (not the first one opened).
void RaisePreviousOnClose(QMdiArea* area);

// Creates the window tab bar "TabControlEx1" on the main window (height 23, one tab "业务导航")
// and attaches it to the window manager. Placing it at the foot of the main window is the caller's.
TTabControlEx* CreateWindowTabs(QWidget* mainForm, TShowMDIWindowObj& windows);

}  // namespace qz::client

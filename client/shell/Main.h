// TfrmMain (frmMain): the client's MDI frame. The main menu and the quick-launch bar at the top,
// the background picture behind the MDI children, the window tab bar and the status bar at the
// foot. Its bar items are the rows of the command table (Commands.h): each QAction carries the
// row's name as objectName and its caption as text, and every way of running a function (menus,
// quick-launch bar, navigation page, recently-used list) ends in runCommand, which asks the
// user's rights first.
//
// Creation is two-phase, as for every root form: the constructor builds the controls; RunCreate
// (or the first show) runs FormCreate, which computes the user's scope and rights on the server,
// attaches the tab bar, computes the child geometry, sets the caption, enables the bar items by
// the rights and fills the quick-launch bar. Data errors of FormCreate are raised, so start-up
// calls RunCreate itself before it shows the window:
//
//     TfrmMain main(*Data, *Global, homeDir, identity);
//     main.RunCreate();   // raises the data layer's errors
//     main.show();        // maximised
//
// Closing the window (Exit_mnu, the quick-launch bar's btnExit, Esc, the title bar) runs the close
// query; going ahead closes Data's connections and ends the program. The window hides on close;
// its owner frees it.
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "client/ui/FrmRoot.h"
#include "client/ui/WindowTabs.h"
#include "client/shell/Commands.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

namespace qz::client {

class TData;
class TGlobal;
class TShowMDIWindowObj;
class TfrmMain;

// --- Globals of the main window's unit ---

// The logged-in user, copied from the rights object (filled by the login) when the main window is
// created. No password is kept: the server checks it.
inline std::int64_t CurUserID = 0;
inline QString CurUserCode;
inline QString CurUserName;
inline QString CurUserGroup;  // the group list as "(1,3)"
// The ID of the first row of SJZL by XH, read on every show of the main window; 0 without rows.
inline std::int64_t FirstSjzlID = 0;
// Indexed 1..7 by the platform's day of week (1 = Sunday); index 0 is empty.
inline constexpr const char* DayNames[8] = {"", "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
QString DayName(const QDate& date);
// The date panel of the status bar: "2024-01-28 星期日".
QString StatusDateText(const QDate& date);

// The program's main window, null before it is created and after it is freed.
inline TfrmMain* frmMain = nullptr;

// The system code of this client's function tree and quick-launch lists.
inline constexpr char kSystemCode[] = "office";
inline constexpr char kFuncTreeTable[] = "Sys_FuncTree_office";
// A modal window of a command reads its parameter from this property (the platform's Hint).
inline constexpr char kHintProperty[] = "Hint";
// The exit dialog: the window key it registers under, and the property it answers in
// (1 leave, 0 stay).
inline constexpr char kExitDialogKey[] = "TFrmExit";
inline constexpr char kExitFlagProperty[] = "FExitFlag";
// What a function says when its window or routine is not built into this program.
inline constexpr char kNotProvided[] = "该功能尚未提供";

// What start-up knows of the product and the chosen account set.
struct MainIdentity {
    QString title;     // the product title
    QString version;   // "V" followed by digits and a point
    QString homePage;  // opened by 访问主页
    QString accountNo;
    QString accountName;  // shown in the status bar
};

// Routines of other shell units that the main window calls. Each stays empty until its unit
// sets it; a command whose routine is empty runs nothing and answers NoHandler.
struct MainHooks {
    // Fills the quick-launch bar for the system code; called at the end of FormCreate.
    static inline std::function<void(TfrmMain&, QToolBar& bar, const QString& systemCode)> BuildQuickBar;
    // The pending-audit reminder on demand (系统提示), with the kind "audit_office".
    static inline std::function<void(TfrmMain&, const QString& kind)> ShowAuditReminder;
    // The Excel import into the table ("hp", "yg"); when empty, the import window TFrmTranExcel.
    static inline std::function<void(TfrmMain&, const QString& table)> ExcelImport;
    // The text SQL import (恢复数据), in place of the built-in ImportSqlText.
    static inline std::function<void(TfrmMain&)> ImportSqlText;
    // The upload of a new client version (上传版本).
    static inline std::function<void(TfrmMain&)> UploadClient;
    // The start window in its about mode, modal (关于).
    static inline std::function<void(TfrmMain&)> ShowAbout;
    // Sets up an opened chart window: series kind, grouping, caption.
    static inline std::function<void(QWidget& chart, const QString& series, const QString& grouping,
                                     const QString& caption)>
        SetUpPersonnelChart;
};

class TfrmMain : public TFrmRoot, private CommandTarget {
    Q_OBJECT
public:
    // data: the data module whose cn is logged in; global: the rights object filled by the login
    // and the window manager (created here when start-up has not set one); clientDir: the
    // client's folder (client.jpg). Sets frmMain.
    TfrmMain(TData& data, TGlobal& global, std::filesystem::path clientDir, MainIdentity identity = {},
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- Running functions ---

    // The one entry point: runs the row of that name (ignoring case) when the user may use it. A
    // handler's error is shown as a message and answered as Failed.
    RunResult runCommand(const QString& name);
    // A clicked control of the navigation page or the quick-launch bar: a label (a picture or a
    // caption) stands for its parent frame; "btnExit" closes the main window; a name ending in "_"
    // and one character runs the name without them.
    RunResult RunCommandByControl(QObject* sender);
    RunResult RunCommandByControl(const QString& controlName);
    // The recently-used list.
    RunResult ClickMenuItem(const QString& name) { return runCommand(name); }
    // Whether the user may run the name (what the menu shows enabled); false for unknown names.
    bool CommandAllowed(const QString& name) const;

    // Opens the window key as an MDI child of this window or brings it forward, then passes the
    // code to SetBillType; null when refused (more than 30 windows) or not registered.
    QWidget* ShowChild(const QString& formKey, const std::optional<QString>& billType = std::nullopt);

    // --- Controls ---

    QAction* MenuItem(const QString& name) const;  // the row's item, also for unlinked rows
    QMenu* Submenu(const QString& name) const;
    QMenuBar* MainMenu() const { return dxbrMain; }
    QToolBar* QuickBar() const { return dxbrQuick; }
    QMdiArea* MdiArea() const { return mdiArea_; }
    QLabel* Image() const { return ImageMain; }
    QStatusBar* StatusBar() const { return StatusBar1; }
    QLabel* StatusPanel(int index) const;  // 0..3
    TTabControlEx* WindowTabs() const { return tabControl_; }
    TShowMDIWindowObj& Windows() const;

    // What ends the program once the close query went ahead (default: the application quits).
    void SetTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

    // --- Handlers ---

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(CloseAction& action) override;

protected:
    // The child geometry follows the main window's size (it opens maximised).
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildBars();
    void BuildStatusBar();
    void ApplyMenuRights();
    void UpdateStatusBar();
    void LoadBackground();

    RunResult OpenWindow(const Command& command) override;
    RunResult OpenModal(const Command& command) override;
    RunResult RunAction(const Command& command) override;

    // Creates the window key (hourglass cursor), gives it the parameter, shows it modally, hands it
    // to afterClose and frees it. False when no window is registered under the key.
    bool ShowModalWindow(const QString& formKey, const QString& parameter,
                         const std::function<void(QWidget&)>& afterClose = {});
    std::optional<int> RunExitDialog();
    bool ChildrenMayClose();

    TData& data_;
    TGlobal& global_;
    std::filesystem::path clientDir_;
    MainIdentity identity_;
    std::function<void()> terminate_;

    QVBoxLayout* layout_ = nullptr;
    QMenuBar* dxbrMain = nullptr;
    QToolBar* dxbrQuick = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QLabel* ImageMain = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* panels_[4] = {};
    QPointer<TTabControlEx> tabControl_;
    std::map<QString, QAction*> items_;  // by the row's name
    std::map<QString, QMenu*> menus_;
};

}  // namespace qz::client

/*
 * Builds and runs the client's MDI main window. The constructor lays out the menu bar and
 * quick-launch bar, the MDI area with its stretched background picture, and a four-panel status
 * bar, creating one QAction or QMenu per command-table row. FormCreate then computes the user's
 * scope and rights, attaches the window tabs, sets the child geometry, and enables or hides each
 * item. Every item ends in runCommand, where TfrmMain serves as the CommandTarget whose
 * OpenWindow, OpenModal and RunAction overrides carry out a row. Closing asks each MDI child, then
 * MainCloseQuery, before it closes the connections and calls terminate_.
 */
#include "client/shell/Main.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QShortcut>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/dataset/Field.h"
#include "client/core/Global.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/FrmTranExcel.h"
#include "client/ui/MdiFrameMenus.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/SqlTextImportRun.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowTabs.h"
#include "client/shell/CommandIcons.h"
#include "client/shell/MainClose.h"
#include "client/ui/Icons.h"
#include "common/Value.h"

namespace qz::client {

namespace {

Q_LOGGING_CATEGORY(lcMain, "qz.client.main")

constexpr int kPanelWidths[4] = {180, 100, 200, 50};
// Panels 0 to 2 are centred; panel 3, at index kCenteredPanels, is left-aligned.
constexpr int kCenteredPanels = 3;

// Turns the UTF-8 narrow constants (DayNames, kNotProvided, table names) into QString.
QString u8(const char* text) { return QString::fromUtf8(text); }

QFont barFont() {
    // setPixelSize fixes the font height in pixels rather than points, so both bars keep the same
    // text size whatever the screen's DPI.
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(12);
    return f;
}

// Keeps the background picture the size of the MDI area's viewport, behind the children.
class StretchToParent : public QObject {
public:
    // The filter object is a QObject child of the picture, so it is destroyed with it. It watches
    // the viewport, not the picture.
    StretchToParent(QWidget* child, QWidget* parent) : QObject(child), child_(child) {
        parent->installEventFilter(this);
    }
    // On each viewport resize, the picture takes the whole viewport rect and is lowered so the MDI
    // children stay above it. Returning false lets the viewport still handle the resize.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            child_->setGeometry(static_cast<QWidget*>(watched)->rect());
            child_->lower();
        }
        return false;
    }

private:
    QWidget* child_;
};

// Builds a RunResult from a status and an optional window, leaving its other fields at their
// defaults.
RunResult status(RunStatus s, QWidget* window = nullptr) {
    RunResult r;
    r.status = s;
    r.window = window;
    return r;
}

}  // namespace

// An invalid date gives an empty name.
QString DayName(const QDate& date) {
    if (!date.isValid()) return {};
    // The modulo maps Qt's numbering onto DayNames: Monday 1 gives 1%7+1 = 2 ("星期一"), and Sunday 7
    // gives 7%7+1 = 1 ("星期日").
    return u8(DayNames[date.dayOfWeek() % 7 + 1]);  // Qt: 1 Monday .. 7 Sunday
}

QString StatusDateText(const QDate& date) {
    // For example, "2024-01-28" plus a space plus the day name.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + DayName(date);
}

// --- Construction ---

TfrmMain::TfrmMain(TData& data, TGlobal& global, std::filesystem::path clientDir, MainIdentity identity,
                   QWidget* parent)
    : TFrmRoot(parent),
      data_(data),
      global_(global),
      clientDir_(std::move(clientDir)),
      identity_(std::move(identity)),
      terminate_([] { QCoreApplication::quit(); }) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window);
    resize(944, 677);
    setWindowState(Qt::WindowMaximized);

    // The window manager is created only when start-up has not set one. Windows() dereferences it
    // unchecked, so it must exist before any child is shown.
    if (!global_.MDIWindows()) global_.SetMDIWindows(std::make_unique<TShowMDIWindowObj>());

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    // The order of addWidget calls fixes the vertical order: toolbar, MDI area, status bar.
    // FormCreate later inserts the tab bar just above the status bar.
    BuildBars();

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("ClientArea"));
    ImageMain = new QLabel(mdiArea_->viewport());
    ImageMain->setObjectName(QStringLiteral("ImageMain"));
    ImageMain->setScaledContents(true);
    // Mouse events pass through the picture to the MDI area underneath.
    ImageMain->setAttribute(Qt::WA_TransparentForMouseEvents);
    new StretchToParent(ImageMain, mdiArea_->viewport());
    layout_->addWidget(mdiArea_, 1);

    BuildStatusBar();

    // F10 opens the menu bar at its first menu, wherever the focus is in the main window.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Activates the first action that is visible, enabled and not a separator. If there is none,
    // F10 does nothing.
    connect(menuKey, &QShortcut::activated, this, [this] {
        for (QAction* a : dxbrMain->actions()) {
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                dxbrMain->setActiveAction(a);
                return;
            }
        }
    });
    // Closing a child brings forward the one used before it.
    RaisePreviousOnClose(mdiArea_);
    // Alt with a letter opens the menu bar's menu, not a child frame's system menu item.
    KeepMenuBarLettersFree(mdiArea_);

    const TSystemFunctionRight& user = global_.Right;
    // A UserID that is not a number converts to 0.
    CurUserID = user.UserID.toLongLong();
    CurUserCode = user.UserCode;
    CurUserName = user.UserName;
    CurUserGroup = user.GroupIDs;

    // The destructor clears frmMain only while it still points at this window.
    frmMain = this;
}

TfrmMain::~TfrmMain() {
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::BuildBars() {
    dxbrMain = new QMenuBar(this);
    dxbrMain->setObjectName(QStringLiteral("dxbrMain"));
    dxbrMain->setWindowTitle(QStringLiteral("主菜单"));
    dxbrMain->setFont(barFont());
    dxbrMain->setNativeMenuBar(false);
    layout_->setMenuBar(dxbrMain);

    dxbrQuick = new QToolBar(QStringLiteral("快捷菜单"), this);
    dxbrQuick->setObjectName(QStringLiteral("dxbrQuick"));
    dxbrQuick->setFont(barFont());
    dxbrQuick->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dxbrQuick->setMovable(false);
    dxbrQuick->setIconSize(QSize(32, 32));
    layout_->addWidget(dxbrQuick);

    // Rows come in menu order, each submenu before the rows it links.
    for (const Command& c : CommandTable()) {
        const QString name = c.Name();
        QAction* item = nullptr;
        // Submenu rows keep their QMenu in menus_, so later rows can find their parent by name.
        // The row's item is the menu's own action.
        if (c.kind == CommandKind::Submenu) {
            auto* menu = new QMenu(c.Caption(), this);
            menu->setObjectName(name);
            menu->setFont(barFont());
            menus_[name] = menu;
            item = menu->menuAction();
        } else {
            item = new QAction(c.Caption(), this);
            const QString command = name;
            // The row's name is copied into the lambda, so each action runs its own row.
            connect(item, &QAction::triggered, this, [this, command] { runCommand(command); });
        }
        item->setObjectName(name);
        if (const QString meaning = CommandIconMeaning(name); !meaning.isEmpty()) item->setIcon(ui::icon(meaning));
        // items_ holds every row, linked or not. This lets ApplyMenuRights use items_.at for every
        // row without throwing.
        items_[name] = item;

        // Unlinked rows get an item but are placed in no menu.
        if (!c.Linked()) continue;
        // A row whose parent string is empty goes directly on the menu bar. kGroupBefore puts a
        // separator in front of it.
        if (!*c.parent) {
            if (c.Has(kGroupBefore)) dxbrMain->addSeparator();
            dxbrMain->addAction(item);
        } else {
            // menus_.at throws std::out_of_range unless the parent submenu's row came earlier in
            // the table.
            QMenu* parentMenu = menus_.at(QString::fromUtf8(c.parent));
            if (c.Has(kGroupBefore)) parentMenu->addSeparator();
            parentMenu->addAction(item);
        }
    }
}

void TfrmMain::BuildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // UpdateStatusBar fills panels 0 to 2: the account name, the date and the user.
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(StatusBar1);
        // At least the designed width; wider when the text needs it (the Chinese day name).
        panel->setMinimumWidth(kPanelWidths[i]);
        panel->setAlignment(i < kCenteredPanels ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        StatusBar1->addWidget(panel);
        panels_[i] = panel;
    }
    layout_->addWidget(StatusBar1);
}

// --- Handlers ---

void TfrmMain::FormCreate() {
    LoadBackground();

    // The user's scope and rights; the shared warehouse and department datasets take the scoped SQL.
    TSystemFunctionRight& right = global_.Right;
    // This must run before StockSQL and DeptSQL are read, because it computes them, using the Tmp
    // dataset for its queries.
    right.BuildScopeAndRights(u8(kFuncTreeTable), data_.dataSet(QStringLiteral("Tmp")));
    data_.dataSet(QStringLiteral("Ck")).commandText = right.StockSQL;
    data_.dataSet(QStringLiteral("Bm")).commandText = right.DeptSQL;
    tabControl_ = CreateWindowTabs(this, Windows());
    layout_->insertWidget(layout_->indexOf(StatusBar1), tabControl_);

    // The child geometry is recomputed from the manager's current geometry and the main window's
    // size. The window is then moved to the top edge, keeping its x.
    Windows().SetGeometry(CalcMDIGeometry(Windows().Geometry(), MainFormSizeOf(this), 0));
    move(x(), 0);

    setWindowTitle(identity_.title + identity_.version);
    // Dates are formatted "yyyy-MM-dd" by the client's own formatter whatever the locale.

    ApplyMenuRights();
    // The status bar's user panel reads the rights object computed above.
    UpdateStatusBar();

    // The quick-launch bar stays empty unless its unit has set the hook.
    if (MainHooks::BuildQuickBar) MainHooks::BuildQuickBar(*this, *dxbrQuick, u8(kSystemCode));
}

void TfrmMain::resizeEvent(QResizeEvent* e) {
    TFrmRoot::resizeEvent(e);
    // Created() skips the resize events of construction (resize and maximise), which come before
    // FormCreate has set up the window manager's geometry.
    if (Created()) Windows().SetGeometry(CalcMDIGeometry(Windows().Geometry(), MainFormSizeOf(this), 0));
}

void TfrmMain::LoadBackground() {
    const std::filesystem::path picture = clientDir_ / "client.jpg";
    std::error_code ec;
    // A missing file returns silently, and the error_code overload keeps exists from throwing. A
    // file that exists but cannot be read logs a warning.
    if (!std::filesystem::exists(picture, ec)) return;
    QPixmap pixmap;
    if (pixmap.load(QString::fromStdString(picture.string()))) ImageMain->setPixmap(pixmap);
    else qCWarning(lcMain) << "cannot read the background picture" << QString::fromStdString(picture.string());
}

// Items are disabled, never hidden, by the rights; the administrator's two items are hidden from
// everyone else; the rights object lists the enabled "mnu" items for the windows that ask.
void TfrmMain::ApplyMenuRights() {
    TSystemFunctionRight& right = global_.Right;
    std::vector<TSystemFunctionRight::BarItem> items;
    // Each row is listed by name with its large-button flag; the third field is left empty.
    for (const Command& c : CommandTable()) items.push_back({c.Name(), c.Has(kLargeButton), {}});
    right.ApplyMenuRights(items);
    for (const Command& c : CommandTable()) {
        QAction* item = items_.at(c.Name());
        // Enabled and visible are decided separately per row from the rights object, after
        // right.ApplyMenuRights has seen the list.
        item->setEnabled(CommandEnabled(c, right));
        item->setVisible(CommandVisible(c, right));
    }
}

void TfrmMain::UpdateStatusBar() {
    const TSystemFunctionRight& right = global_.Right;
    panels_[0]->setText(identity_.accountName);
    panels_[1]->setText(StatusDateText(QDate::currentDate()));
    // Shows "code - name", or the code alone when the name is empty.
    panels_[2]->setText(right.UserName.isEmpty() ? right.UserCode : right.UserCode + QStringLiteral(" - ") + right.UserName);
}

void TfrmMain::FormShow() {
    TFrmRoot::FormShow();
    // Reset first, so a failed query or an empty SJZL leaves 0.
    FirstSjzlID = 0;
    ClientDataSet& tmp = data_.dataSet(QStringLiteral("Tmp"));
    if (OpenSQL(tmp, QStringLiteral("select Top 1 ID from SJZL order by XH"))) {
        tmp.first();
        // The eof check covers a table with no rows.
        if (!tmp.eof()) FirstSjzlID = tmp.field(0)->asInteger();
        tmp.close();
    }
}

void TfrmMain::FormCloseQuery(bool& canClose) {
    // Starts false, so every early return keeps the window open.
    canClose = false;
    if (!ChildrenMayClose()) return;
    try {
        // An exception from the close query or the exit dialog is shown as a message, and the
        // window stays open.
        canClose = MainCloseQuery(global_.Right.HasRight(QStringLiteral("mnuBackup")), [this] { return RunExitDialog(); });
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
        return;
    }
    if (!canClose) return;
    // The connections are closed only once closing has been agreed, and only then is terminate_
    // called.
    data_.cn.close();
    data_.CnBb.close();
    terminate_();
}

// The frame asks its children first; one that refuses keeps the program running.
bool TfrmMain::ChildrenMayClose() {
    for (QMdiSubWindow* frame : mdiArea_->subWindowList()) {
        // Children that are not TFrmRoot are skipped. The first refusal stops the loop, so later
        // children are not asked.
        auto* form = qobject_cast<TFrmRoot*>(frame->widget());
        if (!form) continue;
        bool canClose = true;
        form->FormCloseQuery(canClose);
        if (!canClose) return false;
    }
    return true;
}

// The window only hides; its owner frees it.
void TfrmMain::FormClose(CloseAction& action) { action = CloseAction::caHide; }

std::optional<int> TfrmMain::RunExitDialog() {
    int flag = 0;
    const bool registered = ShowModalWindow(u8(kExitDialogKey), QString(), [&flag](QWidget& dialog) {
        // The flag is read before the dialog is freed. A missing property converts to 0.
        flag = dialog.property(kExitFlagProperty).toInt();
    });
    // nullopt means no exit dialog is registered, unlike 0, which means stay.
    if (!registered) return std::nullopt;
    return flag;
}

// --- Running functions ---

RunResult TfrmMain::runCommand(const QString& name) {
    // The rights and this window go with the name. The status picks which message, if any, is
    // shown.
    RunResult r = RunCommand(name, global_.Right, *this);
    if (r.status == RunStatus::Failed) showMessage(r.error);
    // A function whose window or routine this program does not hold says so.
    if (r.status == RunStatus::NotRegistered || r.status == RunStatus::NoHandler) showMessage(QString::fromUtf8(kNotProvided));
    return r;
}

RunResult TfrmMain::RunCommandByControl(QObject* sender) {
    // A null sender returns a default RunResult and runs nothing.
    if (!sender) return {};
    QObject* named = sender;
    // A label inside a navigation frame (its picture or caption) is named through its parent
    // frame, whose objectName carries the menu item.
    if (qobject_cast<QLabel*>(sender) && sender->parent()) named = sender->parent();
    return RunCommandByControl(named->objectName());
}

RunResult TfrmMain::RunCommandByControl(const QString& controlName) {
    if (controlName == QLatin1String(kExitButtonName)) {
        Close();
        return status(RunStatus::Done);
    }
    // CommandNameOfControl maps the control's name to a row name.
    return runCommand(CommandNameOfControl(controlName));
}

bool TfrmMain::CommandAllowed(const QString& name) const {
    const Command* c = FindCommand(name);
    // Unknown names are false.
    return c && CommandEnabled(*c, global_.Right);
}

TShowMDIWindowObj& TfrmMain::Windows() const { return *global_.MDIWindows(); }

QWidget* TfrmMain::ShowChild(const QString& formKey, const std::optional<QString>& billType) {
    return Windows().ShowForm(formKey, mdiArea_, billType);
}

RunResult TfrmMain::OpenWindow(const Command& command) {
    const QString key = command.WindowKey();
    // An unregistered key is logged and reported before ShowChild runs, so nothing opens.
    if (!WindowRegistry::global().contains(key)) {
        qCInfo(lcMain) << command.Name() << ": no window is registered under" << key;
        return status(RunStatus::NotRegistered);
    }
    // The row's code goes to SetBillType only when the row has one.
    QWidget* window = ShowChild(key, command.HasCode() ? std::optional<QString>(command.Code()) : std::nullopt);
    // A null window (refused by the manager) is reported as Refused.
    return status(window ? RunStatus::Done : RunStatus::Refused, window);
}

RunResult TfrmMain::OpenModal(const Command& command) {
    if (!ShowModalWindow(command.WindowKey(), command.Code())) {
        qCInfo(lcMain) << command.Name() << ": no window is registered under" << command.WindowKey();
        return status(RunStatus::NotRegistered);
    }
    return status(RunStatus::Done);
}

bool TfrmMain::ShowModalWindow(const QString& formKey, const QString& parameter,
                               const std::function<void(QWidget&)>& afterClose) {
    return ShowModalWindowByKey(formKey, parameter, afterClose);
}

RunResult TfrmMain::RunAction(const Command& command) {
    // An empty hook logs and answers NoHandler. Otherwise it is called with the forwarded
    // arguments and answers Done.
    auto hook = [&](const auto& fn, auto&&... args) {
        if (!fn) {
            qCInfo(lcMain) << command.Name() << ": its routine is not built into this program";
            return status(RunStatus::NoHandler);
        }
        fn(std::forward<decltype(args)>(args)...);
        return status(RunStatus::Done);
    };
    switch (command.action) {
    case CommandAction::ExcelImport:
        // A set hook takes precedence. Otherwise the built-in import window opens, with the row's
        // code passed as both of its first two arguments.
        if (MainHooks::ExcelImport) return hook(MainHooks::ExcelImport, *this, command.Code());
        ShowExcelImport(data_.cn, command.Code(), command.Code(), true, false, clientDir_);
        return status(RunStatus::Done);
    case CommandAction::ImportSqlText:
        if (MainHooks::ImportSqlText) return hook(MainHooks::ImportSqlText, *this);
        ImportSqlText(data_.cn, clientDir_, this);
        return status(RunStatus::Done);
    // These three have no built-in fallback.
    case CommandAction::AuditReminder: return hook(MainHooks::ShowAuditReminder, *this, command.Code());
    case CommandAction::UploadClient: return hook(MainHooks::UploadClient, *this);
    case CommandAction::About: return hook(MainHooks::ShowAbout, *this);
    case CommandAction::Compact: {
        // The server call gets two empty values. Success is announced only when it answers 1, yet
        // the result is Done either way.
        const wire::CallResult answer = data_.cn.call("CompactDatabase", {Value(""), Value("")});
        if (answer.result.asInteger() == 1) showMessage(QStringLiteral("压缩数据库成功！"));
        return status(RunStatus::Done);
    }
    case CommandAction::Exit:
        Close();
        return status(RunStatus::Done);
    case CommandAction::OpenHomePage:
        // Without a home page the result is NoHandler, which runCommand reports with kNotProvided.
        if (identity_.homePage.isEmpty()) return status(RunStatus::NoHandler);
        QDesktopServices::openUrl(QUrl(identity_.homePage));
        return status(RunStatus::Done);
    case CommandAction::PersonnelChart: {
        RunResult opened = OpenWindow(command);
        // The chart is set up only after it actually opened and when the hook is set. A refused or
        // unregistered window is returned unchanged.
        if (opened.status == RunStatus::Done && opened.window && MainHooks::SetUpPersonnelChart) {
            MainHooks::SetUpPersonnelChart(*opened.window, QStringLiteral("barseries"), QStringLiteral("部门"),
                                           QStringLiteral("员工信息分析图表"));
        }
        return opened;
    }
    // None falls through to NoHandler below.
    case CommandAction::None: break;
    }
    return status(RunStatus::NoHandler);
}

// --- Controls ---

QAction* TfrmMain::MenuItem(const QString& name) const {
    const Command* c = FindCommand(name);
    if (!c) return nullptr;
    // The lookup uses the row's own name from FindCommand, not the caller's spelling.
    auto it = items_.find(c->Name());
    return it == items_.end() ? nullptr : it->second;
}

QMenu* TfrmMain::Submenu(const QString& name) const {
    const Command* c = FindCommand(name);
    if (!c) return nullptr;
    auto it = menus_.find(c->Name());
    return it == menus_.end() ? nullptr : it->second;
}

// Out-of-range indexes give null.
QLabel* TfrmMain::StatusPanel(int index) const { return index >= 0 && index < 4 ? panels_[index] : nullptr; }

}  // namespace qz::client

// The main window over a server in process, under the offscreen platform: its bars built from the
// command table, items enabled by the user's rights, commands opening (or not yet opening) their
// windows through the window registry, the close query with its exit path, and the values it
// computes when created and shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <vector>

#include "client-shell/ClientHomeFixture.h"
#include "client/dataset/ClientDataSet.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/ui/CalendarExFrm.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/SqlTextImportRun.h"
#include "client/ui/WindowRegistry.h"
#include "client/shell/CommandIcons.h"
#include "client/shell/Main.h"

namespace qz::client {
namespace {

// Wraps QString::fromUtf8 so the Chinese captions and the registry keys below read as one short
// call.
QString u(const char* s) { return QString::fromUtf8(s); }

// A list window that remembers the variant it was given.
class ListStub : public TFrmRoot {
public:
    // Stands in for any list window a command opens. The title only tells it apart; each instance
    // the registry creates becomes one MDI child counted by children().
    ListStub() { setWindowTitle(QStringLiteral("列表")); }
};

// A child that refuses to close.
class StubbornChild : public TFrmRoot {
public:
    // Vetoes its own close. AChildThatRefusesToCloseKeepsTheProgramRunning relies on this to show
    // that the main window asks its children before it asks its own question.
    void FormCloseQuery(bool& canClose) override { canClose = false; }
};

// A modal window that notes its parameter and closes itself once shown, answering in FExitFlag.
struct ModalLog {
    // Counts FormCreate calls across every ModalStub instance, so a second command opening the
    // same stub reads 2.
    int created = 0;
    // The kHintProperty value as it stood when FormCreate ran, which shows the caller set it
    // before creation.
    QString hint;
    // What each stub writes back into kExitFlagProperty; the exit tests flip it between 0 and 1.
    int exitFlag = 0;
    // A QPointer turns null once the window is deleted, which is how the tests see that a modal
    // window was freed after closing.
    QPointer<QWidget> last;
};
// The registry factories are captureless lambdas and cannot reach the fixture, so the stub finds
// the log through this pointer. It is set in SetUp and cleared in TearDown.
ModalLog* gModal = nullptr;

class ModalStub : public TFrmRoot {
public:
    // Reads the hint here rather than in the constructor, so the recorded value is whatever the
    // main window set between creating the window and running FormCreate.
    void FormCreate() override {
        ++gModal->created;
        gModal->hint = property(kHintProperty).toString();
        gModal->last = this;
    }
    void FormShow() override {
        TFrmRoot::FormShow();
        // The zero timer fires from inside the modal loop the window enters once shown. The flag
        // is written before done(), so the caller reads it after the loop returns.
        QTimer::singleShot(0, this, [this] {
            setProperty(kExitFlagProperty, gModal->exitFlag);
            done(QDialog::Accepted);
        });
    }
};

// Repeats MainFormFixture's login as SYS and adds a recording message sink, its own rights rows,
// hook resets and registry cleanup.
class MainWindow : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        data_ = std::make_unique<TData>(home_);
        data_->cn.open();
        // Account set "001" must answer 0 and the SYS login a positive id. The ASSERTs stop SetUp
        // before any window is built on a failed connection.
        ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(data_->cn.call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        global_ = std::make_unique<TGlobal>();
        // Code that reads the global Global finds this fixture's object. TearDown clears the
        // pointer before freeing the object.
        Global = global_.get();
        gModal = &modal_;
        // Every message box becomes a recorded request answered with answer_ (No unless a test
        // changes it), so no dialog blocks. The previous sink is kept so TearDown can restore it.
        previousSink_ = SetMessageBoxSink([this](const MessageBoxRequest& r) {
            messages_.push_back(r);
            return answer_;
        });
        // Group 1 holds user zhang (ID 2) with rights on three items: mnuLl with the Insert item,
        // and mnuDataIn and mnuKcpd with none. These three are exactly the EnabledMenus expected
        // for zhang.
        for (const char* sql : {
                 "insert into AppUserGroup (ID, gName, bmid) values (1, '仓管组', 1)",
                 "insert into AppUser (ID, uCode, uName, uPassword, gID, gName, YGID) "
                 "values (2, 'zhang', '张三', '', '(1)', '仓管组', 1)",
                 "insert into Sys_GroupFuncRight values ('QZ', 1, '0501', 'mnuLl', 'Insert', '2024-01-31')",
                 "insert into Sys_GroupFuncRight values ('QZ', 1, '0102', 'mnuDataIn', '', '2024-01-31')",
                 "insert into Sys_GroupFuncRight values ('QZ', 1, '0601', 'mnuKcpd', '', '2024-01-31')",
             })
            exec(data_->cn, sql);
    }

    void TearDown() override {
        // The window goes first, while the registry, hooks, sink, Global and data module it was
        // built against still exist.
        main_.reset();
        // The registry is process-wide; removing the keys this test added keeps later tests seeing
        // NotRegistered for them.
        for (const QString& key : registered_) WindowRegistry::global().remove(key);
        // The hooks are static as well, so each one is emptied to keep one test's lambdas from
        // capturing another test's locals.
        MainHooks::BuildQuickBar = {};
        MainHooks::ShowAuditReminder = {};
        MainHooks::SetUpPersonnelChart = {};
        SetMessageBoxSink(previousSink_);
        gModal = nullptr;
        Global = nullptr;
        global_.reset();
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    // Logs the user in on the client's side (the rights object) and creates the main window.
    void open(std::int64_t userId) {
        // Loads rights through the scratch dataset "Tmp" as the login does; a user who cannot be
        // loaded stops the test here.
        ClientDataSet& tmp = data_->dataSet(QStringLiteral("Tmp"));
        ASSERT_TRUE(global_->Right.LoadUser(userId, tmp));
        global_->Right.LoadCompanyInfo(tmp);
        // The title and version join into the window title "测试进销存V1.0"; accountName fills status
        // panel 0.
        MainIdentity identity;
        identity.title = u("测试进销存");
        identity.version = QStringLiteral("V1.0");
        identity.accountNo = QStringLiteral("001");
        identity.accountName = u("演示帐套");
        main_ = std::make_unique<TfrmMain>(*data_, *global_, home_, identity);
        // Ending the program becomes a counter, so an accepted exit shows as terminated_ == 1
        // while the test process keeps running.
        main_->SetTerminate([this] { ++terminated_; });
        // Runs FormCreate, which builds the bars, applies the rights and calls the BuildQuickBar
        // hook.
        main_->RunCreate();
    }

    template <class Window>
    void registerWindow(const char* key) {
        // Each call to the factory creates a fresh Window, so a second command that is not routed
        // to an open window gets a new instance.
        WindowRegistry::global().insert(u(key), [] { return static_cast<QWidget*>(new Window); });
        registered_.push_back(u(key));
    }

    // Counts MDI subwindows only; modal windows opened by commands never appear here.
    int children() const { return int(main_->MdiArea()->subWindowList().size()); }

    std::unique_ptr<TData> data_;
    std::unique_ptr<TGlobal> global_;
    std::unique_ptr<TfrmMain> main_;
    std::vector<QString> registered_;
    std::vector<MessageBoxRequest> messages_;
    MsgAnswer answer_ = MsgAnswer::No;
    MessageBoxSink previousSink_;
    ModalLog modal_;
    int terminated_ = 0;
};

// SYS has ID 1 after the login in SetUp; zhang is the user inserted there as ID 2.
constexpr std::int64_t kSys = 1;
constexpr std::int64_t kZhang = 2;

// --- Bars ---

TEST_F(MainWindow, ItemsCarryTheirNamesAndCaptionsInTheirMenus) {
    open(kSys);
    for (const Command& c : CommandTable()) {
        SCOPED_TRACE(c.name);
        // Actions carry their command's name as objectName, so findChild and MenuItem must agree.
        auto* item = main_->findChild<QAction*>(c.Name());
        ASSERT_NE(item, nullptr) << "the item is found by its name";
        EXPECT_EQ(item, main_->MenuItem(c.Name()));
        EXPECT_EQ(item->text(), c.Caption());
        // Only linked commands sit in a menu. An empty parent string puts the item on the main bar
        // itself.
        if (!c.Linked()) continue;
        const QList<QAction*> siblings =
            *c.parent ? main_->Submenu(u(c.parent))->actions() : main_->MainMenu()->actions();
        EXPECT_TRUE(siblings.contains(item));
    }

    QStringList bar;
    int separatorAt = -1;
    for (QAction* a : main_->MainMenu()->actions()) {
        // The separator position is the number of named items before it: 2 means after File_mnu
        // and Base_mnu, before Hr_mnu.
        if (a->isSeparator()) separatorAt = int(bar.size());
        else bar << a->objectName();
    }
    EXPECT_EQ(bar, (QStringList{"File_mnu", "Base_mnu", "Hr_mnu", "Pur_mnu", "Sale_mnu", "Out_mnu", "Stock_mnu", "Mony_mnu",
                                "GongJu_mnu", "Help_mnu"}));
    EXPECT_EQ(separatorAt, 2) << "a group separator before 人事管理";

    QStringList file;
    for (QAction* a : main_->Submenu(QStringLiteral("File_mnu"))->actions()) file << a->objectName();
    EXPECT_EQ(file, (QStringList{"mnuQcData", "mnuDataIn", "mnuInitData", "mnuBackup", "mnuRestore", "mnuCompact",
                                 "mnuYearJZ", "mnuUser", "Password_mnu", "mnuPopedom", "mnuSystemSet", "mnuAlert",
                                 "mnuAcount", "Exit_mnu"}));
}

// The items of the icon table show their pictures in the menus and on the quick-launch bar.
TEST_F(MainWindow, ItemsOfTheIconTableCarryTheirIcons) {
    open(kSys);
    for (const Command& c : CommandTable()) {
        SCOPED_TRACE(c.name);
        // A non-empty meaning from the icon table is the sole condition for a non-null icon,
        // checked in both directions.
        const bool listed = !CommandIconMeaning(c.Name()).isEmpty();
        EXPECT_EQ(!main_->MenuItem(c.Name())->icon().isNull(), listed);
    }
    EXPECT_EQ(main_->QuickBar()->iconSize(), QSize(32, 32));
}

TEST_F(MainWindow, ControlsOfTheFrame) {
    open(kSys);
    EXPECT_EQ(main_->objectName(), "frmMain");
    EXPECT_EQ(frmMain, main_.get());
    EXPECT_EQ(main_->windowTitle(), u("测试进销存V1.0"));
    EXPECT_EQ(main_->MainMenu()->objectName(), "dxbrMain");
    EXPECT_EQ(main_->QuickBar()->objectName(), "dxbrQuick");
    EXPECT_EQ(main_->QuickBar()->windowTitle(), u("快捷菜单"));
    EXPECT_TRUE(main_->QuickBar()->actions().isEmpty()) << "filled by the quick-launch bar's builder";
    EXPECT_EQ(main_->Image()->objectName(), "ImageMain");
    EXPECT_EQ(main_->StatusBar()->objectName(), "StatusBar1");
    // Minimum widths of status panels 0 to 3, in order.
    const int widths[] = {180, 100, 200, 50};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(main_->StatusPanel(i)->minimumWidth(), widths[i]) << i;

    TTabControlEx* tabs = main_->WindowTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->objectName(), "TabControlEx1");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), u("业务导航"));
    // The MDI window tracker shares the frame's tab control, and its geometry is already sized at
    // creation.
    EXPECT_EQ(global_->MDIWindows()->TabControl(), tabs);
    EXPECT_GT(global_->MDIWindows()->Geometry().MDIWidth, 0);
}

TEST_F(MainWindow, TheBackgroundIsClientJpgWhenPresent) {
    open(kSys);
    // The home directory has no client.jpg yet, so the background starts empty.
    EXPECT_TRUE(main_->Image()->pixmap().isNull()) << "no picture, empty background";
    // The window is freed before the picture is written, so the next open reads the file during
    // creation.
    main_.reset();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString((home_ / "client.jpg").string())));
    open(kSys);
    EXPECT_EQ(main_->Image()->pixmap().size(), QSize(64, 48));
    main_->show();
    // Compared after show(), because the viewport only gets its real size once the window is laid
    // out.
    EXPECT_EQ(main_->Image()->geometry(), main_->MdiArea()->viewport()->rect()) << "stretched over the area";
}

TEST_F(MainWindow, StatusBarShowsTheAccountSetTheDayAndTheUser) {
    // The format is "yyyy-MM-dd" plus the weekday, e.g. 2024-01-29 gives "2024-01-29 星期一".
    EXPECT_TRUE(StatusDateText(QDate(2024, 1, 28)).endsWith(u("星期日")));
    EXPECT_EQ(StatusDateText(QDate(2024, 1, 29)), u("2024-01-29 星期一"));
    EXPECT_EQ(StatusDateText(QDate(2024, 2, 3)), u("2024-02-03 星期六"));
    open(kZhang);
    EXPECT_EQ(main_->StatusPanel(0)->text(), u("演示帐套"));
    // Today's date is formatted through the same function, so the check never depends on the day
    // the test runs.
    EXPECT_EQ(main_->StatusPanel(1)->text(), StatusDateText(QDate::currentDate()));
    // Panel 2 shows the user's code and name joined by " - ".
    EXPECT_EQ(main_->StatusPanel(2)->text(), u("zhang - 张三"));
}

// --- Rights ---

TEST_F(MainWindow, TheAdministratorHasEveryItemAndHisOwnTwo) {
    open(kSys);
    for (const Command& c : CommandTable()) {
        EXPECT_TRUE(main_->CommandAllowed(c.Name())) << c.name;
        QAction* item = main_->MenuItem(c.Name());
        EXPECT_TRUE(item->isEnabled() || !item->isVisible()) << c.name;  // Qt disables hidden actions
    }
    // mnuSq stays hidden even for SYS, while the two administrator items are visible; for zhang
    // both are hidden.
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("mnuSq"))->isVisible());
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("mnuInitData"))->isVisible());
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("Tool_UpLoad"))->isVisible());
    // SYS gets items such as mnuCgsh with no right row at all.
    EXPECT_TRUE(global_->Right.EnabledMenus.contains(QStringLiteral("mnuCgsh")));
    // The login used "sys" but the stored code is upper case.
    EXPECT_EQ(CurUserCode, "SYS");
    EXPECT_EQ(CurUserID, 1);
}

TEST_F(MainWindow, AUserWithoutARightSeesItDisabledAndCannotRunItByName) {
    open(kZhang);
    QAction* cgsh = main_->MenuItem(QStringLiteral("mnuCgsh"));
    EXPECT_FALSE(cgsh->isEnabled());
    EXPECT_TRUE(cgsh->isVisible()) << "disabled, not hidden";
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("mnuLl"))->isEnabled());
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("mnuInitData"))->isVisible());
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("Tool_UpLoad"))->isVisible());
    // mnuDataIn_HP has no right row of its own; it is enabled because zhang holds mnuDataIn.
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("mnuDataIn_HP"))->isEnabled()) << "follows 数据导入";
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("mnuQcData"))->isEnabled());
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("dxBarButton1"))->isEnabled());
    // The order follows FuncNodeNo (0102, 0501, 0601), not the order of the inserts in SetUp.
    EXPECT_EQ(global_->Right.EnabledMenus, (QStringList{"mnuDataIn", "mnuLl", "mnuKcpd"}));

    // Both windows are registered, so a refusal cannot be mistaken for NotRegistered.
    registerWindow<ListStub>("TfrmPurInWork");
    registerWindow<ListStub>("TfrmStockLlWork");
    // However the name arrives: the menu, the recently-used list, a quick-launch button, a frame.
    EXPECT_EQ(main_->runCommand(QStringLiteral("mnuCgsh")).status, RunStatus::Denied);
    EXPECT_EQ(main_->ClickMenuItem(QStringLiteral("mnuCgsh")).status, RunStatus::Denied);
    // Control names with a "_1" or "1" suffix map back to mnuCgsh and meet the same rights check.
    EXPECT_EQ(main_->RunCommandByControl(QStringLiteral("mnuCgsh_1")).status, RunStatus::Denied);
    EXPECT_EQ(main_->RunCommandByControl(QStringLiteral("mnuCgsh1")).status, RunStatus::Denied);
    // Triggering the disabled action opens nothing.
    cgsh->trigger();
    EXPECT_EQ(children(), 0);
    EXPECT_FALSE(main_->CommandAllowed(QStringLiteral("mnuCgsh")));

    // "mnuLl_1" resolves to mnuLl, which zhang holds, so exactly one child opens and no message is
    // shown.
    EXPECT_EQ(main_->RunCommandByControl(QStringLiteral("mnuLl_1")).status, RunStatus::Done);
    EXPECT_EQ(children(), 1);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindow, ALabelRunsTheFrameItBelongsTo) {
    open(kZhang);
    registerWindow<ListStub>("TfrmStockLlWork");
    // The label's own name is no command, so RunCommandByControl goes by the name of the frame
    // that holds it.
    QWidget frame;
    frame.setObjectName(QStringLiteral("mnuLl"));
    auto* picture = new QLabel(&frame);
    picture->setObjectName(QStringLiteral("Image1"));
    EXPECT_EQ(main_->RunCommandByControl(picture).status, RunStatus::Done);
    EXPECT_EQ(children(), 1);

    QWidget denied;
    denied.setObjectName(QStringLiteral("mnuCgsh"));
    auto* caption = new QLabel(&denied);
    caption->setObjectName(QStringLiteral("KvLReport"));
    // The same lookup through a parent named mnuCgsh reaches the rights check and is refused.
    EXPECT_EQ(main_->RunCommandByControl(caption).status, RunStatus::Denied);
}

// --- Opening windows ---

// An item that did nothing and said nothing looked broken: it says the function is not provided.
TEST_F(MainWindow, ACommandWhoseWindowIsNotBuiltSaysSo) {
    open(kSys);
    // SYS may run mnuCgsh but no window is registered for it, so the status is NotRegistered with
    // a message.
    const RunResult r = main_->runCommand(QStringLiteral("mnuCgsh"));
    EXPECT_EQ(r.status, RunStatus::NotRegistered);
    EXPECT_EQ(children(), 0);
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("mnuCgsh"))->isEnabled()) << "the rights decide, not the build";
    EXPECT_EQ(main_->runCommand(QStringLiteral("Quick_mnu")).status, RunStatus::NotRegistered);
    // mnuAlert has a command but no ShowAuditReminder hook here;
    // LaterPartsAreCalledThroughTheirHooks sets one and gets Done.
    EXPECT_EQ(main_->runCommand(QStringLiteral("mnuAlert")).status, RunStatus::NoHandler);
    ASSERT_EQ(messages_.size(), 3u);
    for (const MessageBoxRequest& m : messages_) EXPECT_EQ(m.text, QStringLiteral("该功能尚未提供"));
    messages_.clear();
    // The chooser is swapped for one that returns an empty name, as a cancelled dialog would, then
    // restored.
    const SqlTextFileChooser chooser = sqlTextFileChooser();
    sqlTextFileChooser() = [](QWidget*) { return QString(); };
    EXPECT_EQ(main_->runCommand(QStringLiteral("mnuRestore")).status, RunStatus::Done) << "恢复数据 is built in";
    sqlTextFileChooser() = chooser;
    EXPECT_TRUE(messages_.empty()) << "a cancelled file dialog shows nothing else";
}

TEST_F(MainWindow, TheImportCommandsOpenTheExcelImport) {
    open(kSys);
    // The answer No to the question leaves the window unopened.
    EXPECT_EQ(main_->runCommand(QStringLiteral("mnuDataIn_YG")).status, RunStatus::Done);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "本次操作将清除以前的【员工资料】，继续吗？");
}

TEST_F(MainWindow, StockCountAndAdjustmentShareOneWindow) {
    open(kSys);
    registerWindow<ListStub>("TFrmPdWork");
    const RunResult count = main_->runCommand(QStringLiteral("mnuKcpd"));
    ASSERT_EQ(count.status, RunStatus::Done);
    // The registry key "TFrmPdWork" gives the object name "FrmPdWork" and the bill type KCPD.
    auto* window = qobject_cast<TFrmRoot*>(count.window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "FrmPdWork") << "the key without its first letter";
    EXPECT_EQ(window->BillType(), "KCPD");

    // The second command reaches the same window, switches its bill type to KCTZ and activates it.
    const RunResult adjust = main_->runCommand(QStringLiteral("mnuKctz"));
    EXPECT_EQ(adjust.window, window) << "brought forward, not created again";
    EXPECT_EQ(window->BillType(), "KCTZ");
    EXPECT_EQ(children(), 1);
    EXPECT_EQ(main_->MdiArea()->activeSubWindow()->widget(), window);

    // dxBarButton1 runs mnuKcpd, so the shared window flips back to KCPD.
    EXPECT_EQ(main_->runCommand(QStringLiteral("dxBarButton1")).window, window) << "runs 库存盘点";
    EXPECT_EQ(window->BillType(), "KCPD");
}

TEST_F(MainWindow, AModalCommandGetsItsParameterAndIsFreed) {
    open(kSys);
    registerWindow<ModalStub>("TFrmYearJZ");
    // A modal command returns only after the window closes: one creation, hint "0", the pointer
    // null because it was deleted, and no MDI child.
    EXPECT_EQ(main_->runCommand(QStringLiteral("mnuYearJZ")).status, RunStatus::Done);
    EXPECT_EQ(modal_.created, 1);
    EXPECT_EQ(modal_.hint, "0");
    EXPECT_TRUE(modal_.last.isNull());
    EXPECT_EQ(children(), 0);

    registerWindow<ModalStub>("TPub_ProjectFrm");
    // The menu path passes its own hint, "office", and creates a second instance.
    main_->MenuItem(QStringLiteral("mnuProject"))->trigger();
    EXPECT_EQ(modal_.created, 2);
    EXPECT_EQ(modal_.hint, "office");
}

// 万年历 of the tool menu opens the perpetual calendar modally and frees it when it closes.
TEST_F(MainWindow, TheToolMenuOpensThePerpetualCalendar) {
    open(kSys);
    registerWindow<TCalendarExFrm>("TCalendarExFrm");  // as the program's start-up registers it
    QString title, name;
    QPointer<QWidget> shown;
    // Queued before the command, so it runs inside the calendar's modal loop; reject() ends that
    // loop so runCommand can return.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        if (!shown) return;
        title = shown->windowTitle();
        name = shown->objectName();
        static_cast<QDialog*>(shown.data())->reject();
    });
    EXPECT_EQ(main_->runCommand(QStringLiteral("Tool_mnu")).status, RunStatus::Done);
    EXPECT_EQ(title, u("万年历"));
    EXPECT_EQ(name, "CalendarExFrm");
    EXPECT_TRUE(shown.isNull()) << "freed after closing";
    EXPECT_EQ(children(), 0);
}

TEST_F(MainWindow, ThePersonnelChartIsSetUpAfterItOpens) {
    open(kSys);
    registerWindow<ListStub>("TFrmRptModal_Tu_Rs");
    QStringList setUp;
    // Records the chart's name and the three strings, in the order the hook receives them.
    MainHooks::SetUpPersonnelChart = [&](QWidget& chart, const QString& series, const QString& grouping,
                                         const QString& caption) {
        setUp << chart.objectName() << series << grouping << caption;
    };
    EXPECT_EQ(main_->runCommand(QStringLiteral("mnuYgxxfx")).status, RunStatus::Done);
    EXPECT_EQ(setUp, (QStringList{"FrmRptModal_Tu_Rs", "barseries", u("部门"), u("员工信息分析图表")}));
}

TEST_F(MainWindow, LaterPartsAreCalledThroughTheirHooks) {
    QStringList calls;
    // Set before open(), because the quick-launch bar is built during creation; "office" is the
    // system name passed to it.
    MainHooks::BuildQuickBar = [&](TfrmMain& main, QToolBar& bar, const QString& system) {
        calls << main.objectName() << bar.objectName() << system;
    };
    MainHooks::ShowAuditReminder = [&](TfrmMain&, const QString& kind) { calls << kind; };
    open(kSys);
    EXPECT_EQ(main_->runCommand(QStringLiteral("mnuAlert")).status, RunStatus::Done);
    // The order shows the bar built during open() and "audit_office" passed later by mnuAlert.
    EXPECT_EQ(calls, (QStringList{"frmMain", "dxbrQuick", "office", "audit_office"}));
}

TEST_F(MainWindow, CompactionSaysSoWhenTheServerAnswersOne) {
    open(kSys);
    const RunResult r = main_->runCommand(QStringLiteral("mnuCompact"));
    ASSERT_EQ(r.status, RunStatus::Done) << r.error.toStdString();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, u("压缩数据库成功！"));
}

TEST_F(MainWindow, ARefusedCompactionShowsTheServersError) {
    open(kSys);
    // A second login keeps the account set busy, so the server refuses; its error becomes the one
    // message, unchanged.
    auto other = login();  // another client holds the account set open
    const RunResult r = main_->runCommand(QStringLiteral("mnuCompact"));
    EXPECT_EQ(r.status, RunStatus::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, r.error);
}

TEST_F(MainWindow, TheScopedDatasetsTakeTheUsersSql) {
    open(kZhang);
    // Creating the window points the warehouse and department datasets at the user's scoped SQL.
    EXPECT_EQ(data_->dataSet(QStringLiteral("Ck")).commandText, global_->Right.StockSQL);
    EXPECT_EQ(data_->dataSet(QStringLiteral("Bm")).commandText, global_->Right.DeptSQL);
}

// --- Showing ---

TEST_F(MainWindow, FirstSjzlIdIsReadOnEveryShow) {
    open(kSys);
    // The -1 sentinel proves show() writes the value; with no rows it becomes 0.
    FirstSjzlID = -1;
    main_->show();
    EXPECT_EQ(FirstSjzlID, 0) << "no row";
    main_->hide();
    exec(data_->cn, "insert into SJZL (ID, XH, MC) values (5, 2, '乙')");
    // Row 7 has the lower XH (1), so it is read first even though row 5 has the lower ID.
    exec(data_->cn, "insert into SJZL (ID, XH, MC) values (7, 1, '甲')");
    main_->show();
    EXPECT_EQ(FirstSjzlID, 7);
}

// --- Closing ---

TEST_F(MainWindow, TheQuestionDecidesForAUserWhoMayNotBackUp) {
    open(kZhang);
    main_->show();
    answer_ = MsgAnswer::No;
    // zhang may not back up, so the question decides; No keeps the window, the connection and the
    // program.
    EXPECT_EQ(main_->runCommand(QStringLiteral("Exit_mnu")).status, RunStatus::Done);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, u("确实要退出系统吗？"));
    EXPECT_EQ(messages_[0].caption, u("退出系统"));
    EXPECT_TRUE(main_->isVisible());
    EXPECT_TRUE(data_->cn.connected());
    EXPECT_EQ(terminated_, 0);

    answer_ = MsgAnswer::Yes;
    // The btnExit control takes the same path; Yes hides the window, closes both connections and
    // terminates once.
    main_->RunCommandByControl(QStringLiteral("btnExit"));
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_FALSE(main_->isVisible());
    EXPECT_FALSE(data_->cn.connected());
    EXPECT_FALSE(data_->CnBb.connected());
    EXPECT_EQ(terminated_, 1);
    EXPECT_NE(frmMain, nullptr) << "hidden, not freed: its owner frees it";
}

TEST_F(MainWindow, AUserWhoMayBackUpAnswersTheExitDialog) {
    open(kSys);
    main_->show();
    // SYS may back up, so closing opens the registered exit dialog instead of asking the question.
    registerWindow<ModalStub>(kExitDialogKey);
    // Flag 0 means the dialog was left without leaving, so the window stays and nothing
    // terminates.
    modal_.exitFlag = 0;
    main_->close();
    EXPECT_EQ(modal_.created, 1);
    EXPECT_TRUE(messages_.empty()) << "no question besides the dialog";
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(terminated_, 0);

    // Flag 1 from a second dialog instance lets the close through.
    modal_.exitFlag = 1;
    main_->close();
    EXPECT_EQ(modal_.created, 2);
    EXPECT_FALSE(main_->isVisible());
    EXPECT_FALSE(data_->cn.connected());
    EXPECT_EQ(terminated_, 1);
}

TEST_F(MainWindow, WithoutAnExitDialogTheQuestionIsAsked) {
    open(kSys);
    main_->show();
    // With no exit dialog registered for SYS, closing falls back to the question, and No keeps the
    // window.
    answer_ = MsgAnswer::No;
    main_->close();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, u("确实要退出系统吗？"));
    EXPECT_TRUE(main_->isVisible());
}

TEST_F(MainWindow, AChildThatRefusesToCloseKeepsTheProgramRunning) {
    open(kZhang);
    main_->show();
    registerWindow<StubbornChild>("TfrmStockLlWork");
    ASSERT_EQ(main_->runCommand(QStringLiteral("mnuLl")).status, RunStatus::Done);
    // Yes is ready, but the child's veto comes first, so no question is asked at all.
    answer_ = MsgAnswer::Yes;
    main_->close();
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(main_->isVisible());
    EXPECT_TRUE(data_->cn.connected());
    EXPECT_EQ(terminated_, 0);
}

}  // namespace
}  // namespace qz::client

/*
 * Runs the client's start-up sequence through the StartUpSteps interface and supplies the
 * program's implementation of those steps. StartUp calls the steps in a fixed order and leaves
 * through one ending lambda whenever a dialog is not accepted. ProgramStartUpSteps backs each step
 * with real dialogs and the globals Data, DataBb and Global. OpenMainWindow, the default for step
 * 8, installs the window registrations and main-window hooks, creates the main window, and only
 * then registers the quick-menu editor over it.
 */
#include "client/shell/StartUp.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/DmBb.h"
#include "client/core/Global.h"
#include "client/ui/CalendarExFrm.h"
#include "client/ui/RecError.h"
#include "client/ui/WindowRegistry.h"
#include "client/shell/AdminWindows.h"
#include "client/shell/WindowServices.h"
#include "client/shell/AlertUnit.h"
#include "client/shell/DownLoadUnit.h"
#include "client/shell/Login.h"
#include "common/ReleaseKey.h"
#include "client/shell/MDIClientUnit.h"
#include "client/shell/SetQuickUnit.h"
#include "client/shell/Main.h"
#include "client/shell/MaintenanceWindows.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/SeverAdress.h"
#include "client/shell/Start.h"
#include "client/shell/ZTLogin.h"
#include "client/shell/ZTManager.h"

namespace qz::client {

StartUpResult StartUp(TNetCardInfo& context, StartUpSteps& steps) {
    // Every early exit goes through this lambda, in the fixed order data, splash, quit. It answers
    // Ended so that each call site is a single return.
    auto end = [&steps] {
        steps.FreeData();
        steps.FreeSplash();
        steps.Terminate();
        return StartUpResult::Ended;
    };

    steps.ShowSplash();
    // FreeMainWindows also frees Data, so old data modules are gone before new ones are created.
    if (steps.MainWindowExists()) steps.FreeMainWindows();
    steps.CreateDataModules();

    if (!steps.ServerAddress()) return end();

    // Only database type 0 has an account-set dialog; other types go straight to the login.
    if (context.DataBaseType == 0) {
        const AccountSetOutcome set = steps.AccountSet();
        // A started self-update ends start-up even when the dialog was accepted.
        if (set.dialog != DialogOutcome::Accepted || set.updateStarted) return end();
    }

    if (steps.Login() != DialogOutcome::Accepted) return end();

    // The splash is painted again because the dialogs were shown over it.
    steps.RepaintSplash();
    steps.CreateMainWindows();
    steps.RunAuditReminder();
    // The splash is freed only after the main window and the reminder have run.
    steps.FreeSplash();
    steps.SetApplicationTitle(context.VersionInfo.Title);
    return StartUpResult::LoggedIn;
}

// --- ProgramStartUpSteps ---

namespace {

// A start-up dialog whose creation connects is shown only when it is ready.
template <class Window>
DialogOutcome runConnectingDialog(Window* window) {
    // RunCreate does the window's connection work. If Ready() then reports failure, the dialog is
    // never shown and NotReady comes back, which StartUp treats like a cancel.
    window->RunCreate();
    DialogOutcome outcome = DialogOutcome::NotReady;
    if (window->Ready()) outcome = window->exec() == QDialog::Accepted ? DialogOutcome::Accepted : DialogOutcome::Cancelled;
    return outcome;
}

}  // namespace


QWidget* OpenMainWindow(TNetCardInfo& context) {
    // The shell's own windows that the main window opens by key.
    WindowRegistry::add("TfrmZTManager", [&context] { return static_cast<QWidget*>(new TfrmZTManager(context, *Data)); });
    WindowRegistry::add<TCalendarExFrm>("TCalendarExFrm");
    RegisterMaintenanceWindows(*Data, context.CurAccountNo);
    RegisterAdministrationWindows();
    MainHooks::BuildQuickBar = [](TfrmMain& main, QToolBar& bar, const QString& systemCode) {
        // The user code is read from Global at each call, not when the hook is installed.
        BuildQuickBar(main, bar, *Data, Global->Right.UserCode, systemCode);
    };
    MainHooks::UploadClient = [&context](TfrmMain& main) {
        // The file dialog starts in the parent folder of the executable's folder.
        const QString start = QFileInfo(QCoreApplication::applicationDirPath()).absolutePath();
        const QString file = QFileDialog::getOpenFileName(&main, QString(), start, QStringLiteral("客户端程序 (qzclient)"));
        if (file.isEmpty()) return;
        showMessage(UploadClientRelease(Data->cn, context.VersionInfo.KeyWord, context.VersionInfo.Version, file));
    };
    MainHooks::ShowAuditReminder = [&context](TfrmMain& main, const QString& kind) {
        ShowAuditAlert(main, *Data, Global->Right, kind, false, context.SysConfigFile());
    };
    InstallWindowServices(context, *Data);
    // The home path is captured by value. Each about request builds a fresh TfrmStart on the
    // stack, which is destroyed when ShowAbout returns.
    MainHooks::ShowAbout = [home = context.HomeDir()](TfrmMain&) {
        TfrmStart about(home);
        about.ShowAbout();
    };
    MainIdentity identity;
    identity.title = context.VersionInfo.Title;
    identity.version = context.VersionInfo.Version;
    identity.homePage = context.VersionInfo.WebAddress;
    identity.accountNo = context.CurAccountNo;
    identity.accountName = context.CurAccountName;
    auto* main = new TfrmMain(*Data, *Global, context.HomeDir(), identity);
    try {
        // If creation fails, the window is deleted and null is returned, but the registrations and
        // hooks above stay installed.
        main->RunCreate();
    } catch (const std::exception& e) {
        delete main;
        showMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
    // This is registered only after creation succeeded. Through the QPointer, the editor's
    // callbacks notice a destroyed main window: mayRun then answers false and afterSave does
    // nothing.
    WindowRegistry::add("TfrmSetQuick", [main = QPointer<TfrmMain>(main)] {
        return static_cast<QWidget*>(new TfrmSetQuick(
            *Data, Global->Right.UserCode, [main](const QString& name) { return main && main->CommandAllowed(name); },
            [main] {
                if (main) BuildQuickBar(*main, *main->QuickBar(), *Data, Global->Right.UserCode, QString::fromLatin1(kSystemCode));
            }));
    });
    main->show();
    const TVersionInfo& info = context.VersionInfo;
    OpenNavigationPage(*main, Global->Right, context.HomeDir(), Global->Right.UserCode,
                       {info.EMail, info.WebAddress, info.ContactText});
    try {
        // A failing reminder is reported to the user, but the main window is still returned.
        ShowAuditAlert(*main, *Data, Global->Right, QStringLiteral("audit_office"), true, context.SysConfigFile());
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
    }
    return main;
}

ProgramStartUpSteps::ProgramStartUpSteps(TNetCardInfo& context)
    : createMainWindow([&context] { return OpenMainWindow(context); }), context_(context) {
    SetNewVersionCheck([&context](QWidget* owner) {
        // A single static ClientUpdate is reassigned on every check, so the object lives beyond
        // each call.
        static ClientUpdate update;
        update = {&Data->cn,
                  context.VersionInfo.KeyWord,
                  context.VersionInfo.Version,
                  QCoreApplication::applicationFilePath().toStdString(),
                  ReleasePublicKey(),
                  [](const std::filesystem::path& program) {
                      // The new program is started with the current arguments minus the program
                      // name.
                      return QProcess::startDetached(QString::fromStdString(program.string()), QCoreApplication::arguments().mid(1));
                  }};
        return CheckNewVersion(owner, update);
    });
}

ProgramStartUpSteps::~ProgramStartUpSteps() { delete splash_; }

void ProgramStartUpSteps::ShowSplash() {
    splash_ = new TfrmStart(context_.HomeDir());
    splash_->ShowAndPaint();
    // The wait blocks without handling user input, keeping the splash painted.
    WaitWithoutFreezing(splashMilliseconds);
}

bool ProgramStartUpSteps::MainWindowExists() { return !mainWindow_.isNull(); }

void ProgramStartUpSteps::FreeMainWindows() {
    delete mainWindow_;
    FreeData();
}

void ProgramStartUpSteps::CreateDataModules() {
    installReconcileErrorDialog();
    // Data must exist before DataBb, which is built over it; FreeData deletes them in the reverse
    // order.
    Data = new TData(context_.HomeDir());
    DataBb = new TDataBb(*Data);
}

bool ProgramStartUpSteps::ServerAddress() {
    TFrmSeverAdress dialog(context_);
    return dialog.exec() == QDialog::Accepted;
}

AccountSetOutcome ProgramStartUpSteps::AccountSet() {
    AccountSetOutcome out;
    // Through the QPointer, the window is read and deleted only if it still exists after the
    // dialog has run.
    QPointer<TfrmZTLogin> window = new TfrmZTLogin(context_, *Data);
    out.dialog = runConnectingDialog(window.data());
    if (window) {
        out.updateStarted = window->UpdateStarted();
        delete window;
    }
    return out;
}

DialogOutcome ProgramStartUpSteps::Login() {
    QPointer<TfrmLogin> window = new TfrmLogin(context_, *Data, Global->Right);
    const DialogOutcome outcome = runConnectingDialog(window.data());
    delete window;
    return outcome;
}

void ProgramStartUpSteps::RepaintSplash() {
    if (splash_) splash_->ShowAndPaint();
}

void ProgramStartUpSteps::CreateMainWindows() {
    // createMainWindow may answer null, which leaves mainWindow_ null and MainWindowExists false.
    if (createMainWindow) mainWindow_ = createMainWindow();
}

void ProgramStartUpSteps::RunAuditReminder() {
    if (runAuditReminder) runAuditReminder();
}

// The QPointer becomes null on deletion, so a later FreeSplash or the destructor has nothing left
// to free.
void ProgramStartUpSteps::FreeSplash() { delete splash_; }

// The application's name, not its display name: Qt would append a display name to every window's
// caption, and captions stand as they are.
void ProgramStartUpSteps::SetApplicationTitle(const QString& title) { QCoreApplication::setApplicationName(title); }

void ProgramStartUpSteps::FreeData() {
    delete DataBb;
    // Both globals are reset to null, so code that tests Data or DataBb sees them as absent.
    DataBb = nullptr;
    delete Data;
    Data = nullptr;
}

// quit() only asks the event loop to stop; it takes effect once a loop is running.
void ProgramStartUpSteps::Terminate() { QCoreApplication::quit(); }

}  // namespace qz::client

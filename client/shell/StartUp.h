// StartUp: the client's way from the splash to the main window. The order of the steps and where
// the program ends are fixed here; each step is a method of StartUpSteps, which the program
// implements with the real windows (ProgramStartUpSteps) and tests replace.
//
//   1 splash, shown and painted, then 2,500 ms          7 splash painted again
//   2 a main window of an earlier run is freed          8 main window (and navigation window)
//   3 Data, then DataBb                                 9 pending-audit reminder
//   4 server address: not OK ends                      10 splash freed
//   5 account set (database type 0 only): not ready,   11 application title
//     not OK, or an update started, ends              12 the message loop (the caller's)
//   6 login: not ready or not OK ends
//
// Ending in steps 4 to 6 frees Data and the splash, asks the application to quit and leaves no
// window open; nothing is said.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace qz::client {

class TNetCardInfo;
class TfrmStart;

// How a start-up dialog ended. NotReady: its connection step failed, so it was never shown.
enum class DialogOutcome { NotReady, Cancelled, Accepted };

// The account-set dialog may also have started a self-update, which ends the program.
struct AccountSetOutcome {
    DialogOutcome dialog = DialogOutcome::Cancelled;
    bool updateStarted = false;
};

class StartUpSteps {
public:
    virtual ~StartUpSteps() = default;

    virtual void ShowSplash() = 0;  // shows, paints and waits
    virtual bool MainWindowExists() = 0;
    virtual void FreeMainWindows() = 0;  // main window, navigation window, Data and DataBb
    virtual void CreateDataModules() = 0;
    virtual bool ServerAddress() = 0;  // true: closed with OK
    virtual AccountSetOutcome AccountSet() = 0;
    virtual DialogOutcome Login() = 0;
    virtual void RepaintSplash() = 0;
    virtual void CreateMainWindows() = 0;
    virtual void RunAuditReminder() = 0;
    virtual void FreeSplash() = 0;
    virtual void SetApplicationTitle(const QString& title) = 0;
    // Ending before the main window: Data goes first, then the splash, then the application quits.
    virtual void FreeData() = 0;
    virtual void Terminate() = 0;
};

enum class StartUpResult { Ended, LoggedIn };

// Runs steps 1 to 11; after a login the caller enters the message loop (step 12).
StartUpResult StartUp(TNetCardInfo& context, StartUpSteps& steps);

// The main window over Data and Global after a login, created (its rights computed on the server)
// and shown; null, after a message, when its creation failed.
QWidget* OpenMainWindow(TNetCardInfo& context);

// The program's steps: the real windows over the context and the globals Data, DataBb and Global.
class ProgramStartUpSteps : public StartUpSteps {
public:
    explicit ProgramStartUpSteps(TNetCardInfo& context);
    ~ProgramStartUpSteps() override;

    // Step 8: creates and shows the main window (and the navigation window) and answers it, null
    // when it could not (the user was told why). Default: OpenMainWindow.
    std::function<QWidget*()> createMainWindow;
    // Step 9; nothing until the reminder exists.
    std::function<void()> runAuditReminder;
    int splashMilliseconds = 2500;

    QWidget* MainWindow() const { return mainWindow_; }

    void ShowSplash() override;
    bool MainWindowExists() override;
    void FreeMainWindows() override;
    void CreateDataModules() override;
    bool ServerAddress() override;
    AccountSetOutcome AccountSet() override;
    DialogOutcome Login() override;
    void RepaintSplash() override;
    void CreateMainWindows() override;
    void RunAuditReminder() override;
    void FreeSplash() override;
    void SetApplicationTitle(const QString& title) override;
    void FreeData() override;
    void Terminate() override;

private:
    TNetCardInfo& context_;
    QPointer<TfrmStart> splash_;
    QPointer<QWidget> mainWindow_;
};

}  // namespace qz::client

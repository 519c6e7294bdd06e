// Start-up: the order of the steps and every way it ends (a table of dialog outcomes over
// recording steps), the splash window, and the whole program path against a server in process
// with the real dialogs answered by a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/Dm.h"
#include "client/core/DmBb.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/shell/Login.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/ProgramPictures.h"
#include "client/shell/SeverAdress.h"
#include "client/shell/Start.h"
#include "client/shell/StartUp.h"
#include "client/shell/ZTLogin.h"
#include "support/DrawnTexts.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

namespace fs = std::filesystem;

using qz::testing::MessageRequestCapture;
using qz::testing::ensureApplication;

// --- The controller over a table of outcomes ----------------------------------------------

class RecordingSteps : public StartUpSteps {
public:
    // The fields are the answers the overrides hand back to StartUp; each table row sets them
    // before its run, and the defaults describe a start in which every dialog is confirmed.
    bool serverOk = true;
    AccountSetOutcome accountSet{DialogOutcome::Accepted, false};
    DialogOutcome login = DialogOutcome::Accepted;
    bool mainWindowExists = false;
    // Every override except MainWindowExists appends its name here, so the vector is the exact
    // order in which StartUp drove the steps; the check for an existing main window leaves no
    // entry.
    std::vector<std::string> calls;

    void ShowSplash() override { calls.push_back("ShowSplash"); }
    bool MainWindowExists() override { return mainWindowExists; }
    void FreeMainWindows() override { calls.push_back("FreeMainWindows"); }
    void CreateDataModules() override { calls.push_back("CreateDataModules"); }
    bool ServerAddress() override {
        calls.push_back("ServerAddress");
        return serverOk;
    }
    AccountSetOutcome AccountSet() override {
        calls.push_back("AccountSet");
        return accountSet;
    }
    DialogOutcome Login() override {
        calls.push_back("Login");
        return login;
    }
    void RepaintSplash() override { calls.push_back("RepaintSplash"); }
    void CreateMainWindows() override { calls.push_back("CreateMainWindows"); }
    void RunAuditReminder() override { calls.push_back("RunAuditReminder"); }
    void FreeSplash() override { calls.push_back("FreeSplash"); }
    // The title goes into the entry, so the expected sequence pins the title text as well as the
    // call.
    void SetApplicationTitle(const QString& title) override { calls.push_back("SetApplicationTitle " + title.toStdString()); }
    void FreeData() override { calls.push_back("FreeData"); }
    void Terminate() override { calls.push_back("Terminate"); }
};

using Calls = std::vector<std::string>;

// One row of the table: the inputs the steps report (database type, a main window left from
// before, and the three dialog answers), then the result and the call sequence StartUp must
// produce from them.
struct OutcomeCase {
    const char* name;
    int dataBaseType;
    bool mainWindowExists;
    bool serverOk;
    AccountSetOutcome accountSet;
    DialogOutcome login;
    StartUpResult result;
    Calls calls;
};

TEST(StartUpOrder, EveryDialogNotConfirmedEndsTheProgram) {
    // The tail shared by every path that ends the program: data freed, then splash freed, then
    // Terminate, in that order.
    const Calls ended{"FreeData", "FreeSplash", "Terminate"};
    // The first argument is taken by value, so each join copies its prefix and the building blocks
    // stay reusable.
    auto join = [](Calls a, const Calls& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Each prefix adds one dialog step to the one before, so a case names how far the start got
    // before it stopped.
    const Calls untilServer{"ShowSplash", "CreateDataModules", "ServerAddress"};
    const Calls untilSet = join(untilServer, {"AccountSet"});
    const Calls untilLogin = join(untilSet, {"Login"});
    // The tail after a confirmed login: the splash is repainted and freed around the main window's
    // creation, and FreeData is not called.
    const Calls running{"RepaintSplash", "CreateMainWindows", "RunAuditReminder", "FreeSplash",
                        "SetApplicationTitle QZ企业管理系统"};
    using D = DialogOutcome;
    // For example, "login cancelled" expects untilLogin joined with ended: ShowSplash,
    // CreateDataModules, ServerAddress, AccountSet, Login, FreeData, FreeSplash, Terminate. An
    // accepted account set whose second value is true still ends the run. With database type 1,
    // AccountSet's Cancelled answer is never asked for, which shows that the step is skipped.
    const std::vector<OutcomeCase> cases{
        {"server address cancelled", 0, false, false, {D::Accepted, false}, D::Accepted, StartUpResult::Ended,
         join(untilServer, ended)},
        {"account set not connected", 0, false, true, {D::NotReady, false}, D::Accepted, StartUpResult::Ended,
         join(untilSet, ended)},
        {"account set cancelled", 0, false, true, {D::Cancelled, false}, D::Accepted, StartUpResult::Ended,
         join(untilSet, ended)},
        {"update started", 0, false, true, {D::Accepted, true}, D::Accepted, StartUpResult::Ended,
         join(untilSet, ended)},
        {"login not connected", 0, false, true, {D::Accepted, false}, D::NotReady, StartUpResult::Ended,
         join(untilLogin, ended)},
        {"login cancelled", 0, false, true, {D::Accepted, false}, D::Cancelled, StartUpResult::Ended,
         join(untilLogin, ended)},
        {"all confirmed", 0, false, true, {D::Accepted, false}, D::Accepted, StartUpResult::LoggedIn,
         join(untilLogin, running)},
        {"database type 1 has no account-set window", 1, false, true, {D::Cancelled, false}, D::Accepted,
         StartUpResult::LoggedIn, join(join(untilServer, {"Login"}), running)},
        {"a second run frees the first main window", 0, true, false, {D::Accepted, false}, D::Accepted,
         StartUpResult::Ended, Calls{"ShowSplash", "FreeMainWindows", "CreateDataModules", "ServerAddress", "FreeData",
                                     "FreeSplash", "Terminate"}},
    };
    for (const OutcomeCase& c : cases) {
        // A fresh context per case, so one row's DataBaseType cannot carry into the next.
        TNetCardInfo context(fs::temp_directory_path());
        context.DataBaseType = c.dataBaseType;
        RecordingSteps steps;
        steps.serverOk = c.serverOk;
        steps.accountSet = c.accountSet;
        steps.login = c.login;
        steps.mainWindowExists = c.mainWindowExists;
        // The case name labels any failure, because every row runs inside this single test.
        EXPECT_EQ(StartUp(context, steps), c.result) << c.name;
        EXPECT_EQ(steps.calls, c.calls) << c.name;
    }
}

// --- The splash window --------------------------------------------------------------------

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        // The process id in the directory name keeps test processes that run at the same time
        // apart; removing first clears anything left by an earlier run.
        home_ = fs::temp_directory_path() / ("qzclient-splash-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
    }
    void TearDown() override { fs::remove_all(home_); }
    fs::path home_;
};

TEST_F(SplashTest, ShowsStartJpgWhenPresentAndNothingOtherwise) {
    {
        // This first splash is destroyed before start.jpg is written, so it sees the empty
        // directory and falls back to 400 by 300.
        TfrmStart splash(home_);
        EXPECT_FALSE(splash.HasPicture());
        EXPECT_EQ(splash.size(), QSize(400, 300));
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(splash.ImageMain->objectName(), QStringLiteral("ImageMain"));
    }
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    // An assertion, because without the saved JPG the second half would test nothing.
    ASSERT_TRUE(picture.save(QString::fromStdString((home_ / "start.jpg").string()), "JPG"));
    TfrmStart splash(home_);
    EXPECT_TRUE(splash.HasPicture());
    // With a picture, the window takes the picture's own size, 320 by 200 here.
    EXPECT_EQ(splash.size(), QSize(320, 200));
}

// 关于 shows the start window until the user clicks it or presses a key; it must not return at once
// nor stay for ever.
TEST_F(SplashTest, TheAboutModeWaitsForAClickOrAKey) {
    for (bool byKey : {false, true}) {
        TfrmStart about(home_);
        bool shownWhileWaiting = false;
        // A timer fires only while an event loop runs, so the check sees the window visible and
        // modal only if ShowAbout is still waiting 50 ms in; the event sent next is what must end
        // that wait.
        QTimer::singleShot(50, [&] {
            shownWhileWaiting = about.isVisible() && about.isModal();
            if (byKey) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&about, &key);
            } else {
                const QPointF at(10, 10);
                // The press is at (10, 10) inside the window, with its global position mapped from
                // that point.
                QMouseEvent click(QEvent::MouseButtonPress, at, about.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(&about, &click);
            }
        });
        about.ShowAbout();
        EXPECT_TRUE(shownWhileWaiting) << byKey;
        // Once ShowAbout has returned, the window must be hidden again.
        EXPECT_FALSE(about.isVisible()) << byKey;
    }
}

TEST_F(SplashTest, TheWaitKeepsTheEventLoopRunning) {
    bool ran = false;
    // A zero-delay timer runs only when events are processed, so ran becomes true only if the wait
    // processes them rather than sleeping.
    QTimer::singleShot(0, [&] { ran = true; });
    WaitWithoutFreezing(50);
    EXPECT_TRUE(ran);
}

// --- The program's steps against a server --------------------------------------------------

// Answers the start-up dialogs as they come up: each gets its button clicked, once.
class DialogAnswerer : public QObject {
public:
    // button: the objectName to click in a dialog of that class ("" leaves the dialog alone).
    std::map<std::string, std::string> answers;
    // The class name of each distinct modal widget in the order it became active, including those
    // left unanswered.
    std::vector<std::string> seen;

    DialogAnswerer() {
        // Polling every 5 ms works because a modal dialog runs its own event loop, in which this
        // timer keeps firing.
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poke(); });
        timer_.start();
    }

private:
    void poke() {
        QWidget* modal = QApplication::activeModalWidget();
        // last_ answers each dialog once. A QPointer turns null when its dialog is deleted, so a
        // later dialog created at the same address still counts as new.
        if (!modal || modal == last_) return;
        last_ = modal;
        // className includes the namespace, which is why the answer keys are written as
        // "qz::client::…".
        const std::string cls = modal->metaObject()->className();
        seen.push_back(cls);
        auto it = answers.find(cls);
        if (it == answers.end()) return;
        // If no button has that objectName, the dialog is left open.
        if (auto* b = modal->findChild<QPushButton*>(QString::fromStdString(it->second))) b->click();
    }

    QTimer timer_;
    QPointer<QWidget> last_;
};

class ProgramStartUp : public qz::testing::ClientHomeFixture {
protected:
    // The account set "001" is created through the administrator so the account-set dialog has one
    // to choose. A TGlobal is installed into the process-wide Global pointer for the start-up to
    // use.
    void SetUp() override {
        ClientHomeFixture::SetUp();
        auto admin = administratorWithPassword();
        admin->call("CreateAccountSet", {Value("001"), Value("演示帐套"), Value("演示公司")});
        global_ = std::make_unique<TGlobal>();
        Global = global_.get();
    }
    void TearDown() override {
        // Global is cleared before its owner is reset, so it never points at a freed object.
        Global = nullptr;
        global_.reset();
        // The program's start-up installs the conflict dialog for the whole process; a later test
        // whose save conflicts would wait on that dialog.
        TData::reconcileDialog() = nullptr;
        ClientHomeFixture::TearDown();
    }

    std::unique_ptr<TGlobal> global_;
};

TEST_F(ProgramStartUp, ConfirmingEveryDialogLogsInAsSys) {
    MessageRequestCapture messages;
    TNetCardInfo context(home_);
    ProgramStartUpSteps steps(context);
    // Zero keeps the splash from adding a delay to every run.
    steps.splashMilliseconds = 0;
    QWidget mainWindow;
    // The main window is a widget of the test's own, so MainWindow can be checked for returning
    // exactly this pointer.
    steps.createMainWindow = [&] { return &mainWindow; };
    DialogAnswerer answerer;
    answerer.answers = {{"qz::client::TFrmSeverAdress", "btnOk"},
                        {"qz::client::TfrmZTLogin", "btnOk"},
                        {"qz::client::TfrmLogin", "btnOk"}};

    // The dialogs run modally inside StartUp; the answerer clicks btnOk in each as it appears.
    EXPECT_EQ(StartUp(context, steps), StartUpResult::LoggedIn);
    EXPECT_EQ(answerer.seen, (std::vector<std::string>{"qz::client::TFrmSeverAdress", "qz::client::TfrmZTLogin",
                                                       "qz::client::TfrmLogin"}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(steps.MainWindow(), &mainWindow);
    // The server address and account come from the fixture's server and the account set created in
    // SetUp; the user is SYS.
    EXPECT_EQ(context.ServerName, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(context.CurAccountNo, QStringLiteral("001"));
    EXPECT_EQ(context.CurAccountName, QStringLiteral("演示帐套"));
    EXPECT_EQ(Global->Right.UserCode, QStringLiteral("SYS"));
    ASSERT_NE(Data, nullptr);
    EXPECT_TRUE(Data->cn.connected());
    EXPECT_EQ(QCoreApplication::applicationName(), context.VersionInfo.Title);
    // On the logged-in path StartUp does not call FreeData, so the test releases the data modules
    // itself.
    steps.FreeData();
}

TEST_F(ProgramStartUp, TheMainWindowOpensOverTheLoggedInUser) {
    MessageRequestCapture messages;
    TNetCardInfo context(home_);
    ProgramStartUpSteps steps(context);
    steps.splashMilliseconds = 0;
    DialogAnswerer answerer;
    answerer.answers = {{"qz::client::TFrmSeverAdress", "btnOk"},
                        {"qz::client::TfrmZTLogin", "btnOk"},
                        {"qz::client::TfrmLogin", "btnOk"}};
    // Without a createMainWindow override, the steps build the program's own main window, named
    // frmMain.
    ASSERT_EQ(StartUp(context, steps), StartUpResult::LoggedIn);
    QPointer<QWidget> main = steps.MainWindow();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->objectName(), QStringLiteral("frmMain"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(messages.shown.empty());
    // Apart from the main window, the splash and every dialog must have been hidden by the end of
    // start-up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    delete main;
    steps.FreeData();
}

// One way for the real start-up to end: the buttons to click, whether the server is up, the
// dialogs expected in order and the message texts expected.
struct EndingCase {
    const char* name;
    std::map<std::string, std::string> answers;
    bool serverReachable;
    std::vector<std::string> seen;
    std::vector<QString> messages;
};

TEST_F(ProgramStartUp, EveryEndingLeavesNoWindowAndNoDataModule) {
    // The order matters: the last case stops the server, and it is not started again within this
    // loop.
    const std::vector<EndingCase> cases{
        {"server address cancelled", {{"qz::client::TFrmSeverAdress", "btnCancel"}}, true,
         {"qz::client::TFrmSeverAdress"}, {}},
        {"account set cancelled",
         {{"qz::client::TFrmSeverAdress", "btnOk"}, {"qz::client::TfrmZTLogin", "btnCancel"}},
         true,
         {"qz::client::TFrmSeverAdress", "qz::client::TfrmZTLogin"},
         {}},
        {"login cancelled",
         {{"qz::client::TFrmSeverAdress", "btnOk"},
          {"qz::client::TfrmZTLogin", "btnOk"},
          {"qz::client::TfrmLogin", "btnCancel"}},
         true,
         {"qz::client::TFrmSeverAdress", "qz::client::TfrmZTLogin", "qz::client::TfrmLogin"},
         {}},
        // Last: the server stops for it.
        {"no server: the account-set window is not shown",
         {{"qz::client::TFrmSeverAdress", "btnOk"}},
         false,
         {"qz::client::TFrmSeverAdress"},
         {QStringLiteral("找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！")}},
    };
    for (const EndingCase& c : cases) {
        if (!c.serverReachable) {
            // A port nobody listens on: the server's port, once the server has stopped.
            app_->stop();
        }
        MessageRequestCapture messages;
        TNetCardInfo context(home_);
        ProgramStartUpSteps steps(context);
        steps.splashMilliseconds = 0;
        bool mainCreated = false;
        // Any call marks the flag; no ending may reach main-window creation.
        steps.createMainWindow = [&]() -> QWidget* {
            mainCreated = true;
            return nullptr;
        };
        DialogAnswerer answerer;
        answerer.answers = c.answers;
        EXPECT_EQ(StartUp(context, steps), StartUpResult::Ended) << c.name;
        EXPECT_EQ(answerer.seen, c.seen) << c.name;
        std::vector<QString> texts;
        for (const auto& m : messages.shown) texts.push_back(m.text);
        EXPECT_EQ(texts, c.messages) << c.name;
        EXPECT_FALSE(mainCreated) << c.name;
        // Both data-module pointers must be null after every ending, so an ended start leaves no
        // module behind.
        EXPECT_EQ(Data, nullptr) << c.name;
        EXPECT_EQ(DataBb, nullptr) << c.name;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << c.name << ": " << w->metaObject()->className();
    }
}

// The start window's picture is 关于's too: it names the program and its version and says nothing
// about starting. Caught: 关于 showed "正在启动，请稍候……", drawn into start.jpg.
TEST_F(SplashTest, ThePictureSharedWithAboutSaysNothingAboutStarting) {
    const TVersionInfo info;
    qz::testing::DrawnTexts device(QSize(400, 300));
    {
        QPainter painter(&device);
        PaintStartPicture(painter, info);
    }
    // Sorting by baseline makes the joined text read line by line. The comparator counts baselines
    // less than 0.5 apart as equal: 20.2 against 20.5 is not "less", so stable_sort keeps such
    // texts in the order they were drawn.
    std::vector<qz::testing::DrawnText> texts = device.texts();  // line by line, each left to right
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.baseline < b.baseline - 0.5; });
    QString drawn;
    for (const qz::testing::DrawnText& t : texts) drawn += t.text;
    EXPECT_TRUE(drawn.contains(info.Title)) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(info.Version)) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QStringLiteral("启动"))) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QStringLiteral("请稍候"))) << drawn.toStdString();
    // The picture built on its own has the same 400 by 300 size as the start window without
    // start.jpg.
    EXPECT_EQ(StartPicture(info).size(), QSize(400, 300));
}

}  // namespace
}  // namespace qz::client

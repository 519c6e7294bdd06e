// qzclient: creates the global context and the global object, runs start-up (splash, server
// address, account set, login, main window) and then the message loop until the main window
// ends the program.
//
// usage: qzclient [--home DIR]   DIR: the client's folder (default: the executable's folder)
// Exit code 3: the connection to the server was lost (the user was told).
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "client/core/ConnectionLoss.h"
#include "client/core/Global.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/StartUp.h"
#include "client/ui/Icons.h"
#include "client/ui/ProgramLook.h"
#include "client/ui/QtTranslations.h"

namespace {

using namespace qz::client;

constexpr int kExitConnectionLost = 3;

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> home;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
            home = std::filesystem::absolute(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: qzclient [--home DIR]\n");
            return 2;
        }
    }

    ui::UseChineseSystemDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qzclient"));
    // Start-up closes one dialog before it opens the next; the program ends by its own decision.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::InstallQtTranslations(app);  // without the file Qt's own texts stay English (logged)
    QApplication::setWindowIcon(ui::programIcon());
    ui::InstallProgramLook();
    if (!home) home = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    std::filesystem::create_directories(*home, ec);

    TNetCardInfo context(*home);
    NetCardInfo = &context;
    TGlobal global;
    Global = &global;

    ProgramStartUpSteps steps(context);
    int code = 0;
    if (StartUp(context, steps) == StartUpResult::LoggedIn) {
        if (steps.MainWindow()) {
            // A connection lost from here on: one message, then the program ends.
            ArmConnectionLoss([] { QCoreApplication::exit(kExitConnectionLost); });
            code = QApplication::exec();
        } else {
            code = 1;
        }
    }
    delete steps.MainWindow();
    steps.FreeData();
    DisarmConnectionLoss();
    Global = nullptr;
    NetCardInfo = nullptr;
    return code;
}

// qzserver: registers the server classes, ends the other copies of itself, prepares the data
// folder, listens, and runs until it is closed: with the tray icon and the hidden log window when
// there is a display, otherwise headless with the log on standard error until SIGTERM or SIGINT.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "server/CommandLogWriter.h"
#include "server/LinkConfig.h"
#include "server/Mains.h"
#include "server/Registration.h"
#include "server/ServerApp.h"
#include "server/SingleInstance.h"

namespace {

using namespace qz::server;

bool hasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

int runHeadless(const sigset_t& stop) {
    int sig = 0;
    while (sigwait(&stop, &sig) != 0) {
    }
    std::fprintf(stderr, "qzserver: stopping (%s)\n", sig == SIGTERM ? "SIGTERM" : "SIGINT");
    return 0;
}

int runWithWindow(int argc, char** argv, ServerApp& app, const sigset_t& stop) {
    QApplication qapp(argc, argv);
    // The title as the application's name: a display name would be appended to the window's caption.
    QApplication::setApplicationName(QStringLiteral("澜汀进销存服务器"));
    QApplication::setQuitOnLastWindowClosed(false);

    const int fd = ::signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &qapp, [fd] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == sizeof info) {
        }
        QCoreApplication::quit();
    });

    int rc = 0;
    {
        TfrmMains frmMains(app.context().log());
        GuiLinkPrompt linkPrompt;
        app.context().setLinkPrompt(&linkPrompt);
        QObject::connect(&frmMains, &TfrmMains::closed, &qapp, &QCoreApplication::quit);
        rc = QApplication::exec();
        app.stop();
        app.context().setLinkPrompt(nullptr);
    }
    ::close(fd);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    const std::filesystem::path exe = processExecutable(::getpid());
    const std::filesystem::path serverDir = exe.parent_path();

    ServerOptions options;
    try {
        options = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), serverDir);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }

    if (options.regServer || options.unregServer) {
        try {
            if (options.regServer) registerServer(serverDir, exe);
            else unregisterServer(serverDir);
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "qzserver: " << e.what() << '\n';
            return 1;
        }
    }
    try {
        registerServer(serverDir, exe);
    } catch (const std::exception&) {
    }

    for (const EndedCopy& copy : endOtherCopies(exe)) {
        if (copy.ended) std::cerr << "qzserver: ended the copy with process id " << copy.pid << '\n';
        else std::cerr << "qzserver: the copy with process id " << copy.pid << " keeps running: " << copy.error << '\n';
    }

    // Every thread inherits the blocked stop signals; the main thread alone takes them.
    const sigset_t stop = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    const bool headless = options.headless || !hasDisplay();
    // Standard error carries the log until the window takes it over, written on a thread of its
    // own so that no connection waits on the terminal.
    CommandLogWriter stderrLog(STDERR_FILENO);
    ServerApp app(options);
    app.context().log().setListener([&stderrLog](const std::string& line) { stderrLog.post(line); });
    // Started for a client: the program ends with its last client, as a stop signal ends it.
    app.setOnLastClientGone([] { ::kill(::getpid(), SIGTERM); });
    try {
        for (const std::string& file : app.prepareDataDir()) std::cerr << "qzserver: created " << file << '\n';
    } catch (const std::exception& e) {
        std::cerr << "qzserver: cannot prepare the data folder " << options.dataDir << ": " << e.what() << '\n';
        return 1;
    }
    if (!app.start()) return 1;  // the reason is in the log
    std::cerr << "qzserver: listening on " << options.listen << ":" << app.port() << ", data folder "
              << options.dataDir.string() << (headless ? ", headless" : "") << '\n';

    const int rc = headless ? runHeadless(stop) : runWithWindow(argc, argv, app, stop);
    app.stop();
    app.context().log().setListener(nullptr);
    return rc;
}

// The one QApplication of a test program, made by whichever test needs it first, and the
// flushing of its deferred deletes.
#pragma once

#include <QApplication>

namespace qz::testing {

// Creates the application on first use, on the offscreen platform unless another is set; it lives
// as long as the test program.
inline QApplication* ensureApplication() {
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "qz_test";
        static char* argv[] = {arg0, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Runs the pending events, then the deleteLater() calls they left.
inline void flushDeletes() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qz::testing

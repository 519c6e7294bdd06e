// What the window bases do around a user's command: the hourglass while it runs, and its errors
// shown as a message (Abort stops it silently) instead of leaving the event loop.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>

#include "client/core/ComFun.h"
#include "client/dataset/DataSetError.h"

namespace qz::client {

// The hourglass cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs a command's handler; false when it stopped (an error was shown, or it aborted).
template <class F>
bool RunGuarded(F&& handler) {
    try {
        handler();
        return true;
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace qz::client

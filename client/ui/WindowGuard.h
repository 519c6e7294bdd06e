// What the window bases do around a user's command: the hourglass while it runs, and its errors
// shown as a message (Abort stops it silently) instead of leaving the event loop.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>

#include "client/core/ComFun.h"
#include "client/dataset/DataSetError.h"
#include "client/ui/WaitCursor.h"

namespace qz::client {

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

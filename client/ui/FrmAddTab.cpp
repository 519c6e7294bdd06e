/*
 * Ties a window to the main window's tab bar through the global TShowMDIWindowObj, when one
 * exists. Showing and activating update the tab with 1 and closing with -1. The first show places
 * the form within the windows' geometry.
 */
#include "client/ui/FrmAddTab.h"

#include "client/core/Global.h"
#include "client/ui/ShowMDIWindowObj.h"

namespace qz::client {

namespace {

TShowMDIWindowObj* mdiWindows() { return Global ? Global->MDIWindows() : nullptr; }

}  // namespace

TFrmAddTab::TFrmAddTab(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("FrmAddTab"));
    setWindowTitle(QStringLiteral("FrmAddTab"));
    SetPosition(FormPosition::Default);
}

void TFrmAddTab::FormShow() {
    TFrmRoot::FormShow();
    if (TShowMDIWindowObj* windows = mdiWindows()) {
        // placed_ sticks only once the form is an MDI child, so a show before it is parented tries
        // the placement again.
        if (!placed_) PlaceChildForm(this, windows->Geometry());
        placed_ = placed_ || IsMdiChild();
        windows->UpdateWindowTab(this, 1, Caption());
    }
}

void TFrmAddTab::FormActivate() {
    if (TShowMDIWindowObj* windows = mdiWindows()) windows->UpdateWindowTab(this, 1, Caption());
}

void TFrmAddTab::FormClose(CloseAction& action) {
    if (TShowMDIWindowObj* windows = mdiWindows()) windows->UpdateWindowTab(this, -1, Caption());
    TFrmRoot::FormClose(action);
}

// Not bound: Enter and Esc reach the key-press handler as they are.
void TFrmAddTab::FormKeyDown(int&, Qt::KeyboardModifiers) {}

void TFrmAddTab::FormKeyPress(QChar& key) {
    TFrmRoot::FormKeyPress(key);
    // Esc arrives here as a character because FormKeyDown leaves keys unchanged; Close goes
    // through the MDI frame when there is one.
    if (key == QChar(0x1b)) Close();
}

}  // namespace qz::client

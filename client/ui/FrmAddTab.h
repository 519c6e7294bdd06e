// TFrmAddTab: the base of windows that live as MDI children of the main window and keep a tab on
// its tab bar. Shown, it takes the child geometry and its tab; activated, it selects its tab;
// closed, it removes its tab and frees itself. Esc closes it; Enter moves to the next control
// outside plain and InfoPower grids (it has no key-down handler of its own).
#pragma once

#include "client/ui/FrmRoot.h"

namespace qz::client {

class TFrmAddTab : public TFrmRoot {
    Q_OBJECT
public:
    explicit TFrmAddTab(QWidget* parent = nullptr);

    void FormShow() override;
    void FormActivate() override;
    void FormClose(CloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QChar& key) override;

private:
    bool placed_ = false;  // the child geometry is given once; afterwards the size is the user's
};

}  // namespace qz::client

// The shared wait message (TFrmMsgdlg): a borderless window, always on top and centred on the main
// window, that shows one line while a long operation keeps the user-interface thread busy. There
// is at most one; ShowWaitMsg creates it or replaces its text, HideWaitMsg frees it, and closing it
// by other means frees it too.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace qz::client {

class TFrmMsgdlg : public QFrame {
    Q_OBJECT
public:
    TFrmMsgdlg();

    QLabel* lblInfo;
};

// The message window while it is up, else null.
TFrmMsgdlg* FrmMsgdlg();

void ShowWaitMsg(const QString& text);
void HideWaitMsg();

}  // namespace qz::client

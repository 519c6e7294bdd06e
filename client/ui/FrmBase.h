// TFrmBase: a small fixed dialog "基础模板" with a client panel and a bottom button panel. Its
// key preview is off, so Enter and Esc go to its controls as they are.
#pragma once

#include "client/ui/FrmRoot.h"

class QFrame;

namespace qz::client {

class TFrmBase : public TFrmRoot {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* parent = nullptr);

    QFrame* PanelClient;
    QFrame* PanelBottom;
};

}  // namespace qz::client

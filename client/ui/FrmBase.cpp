/*
 * Builds a fixed-size, screen-centred dialog with two panels stacked in a vertical layout with no
 * margins. The client panel takes all spare height, and the bottom panel is held at 41 pixels.
 */
#include "client/ui/FrmBase.h"

#include <QFrame>
#include <QVBoxLayout>

namespace qz::client {

TFrmBase::TFrmBase(QWidget* parent)
    : TFrmRoot(parent), PanelClient(new QFrame(this)), PanelBottom(new QFrame(this)) {
    setObjectName(QStringLiteral("FrmBase"));
    setWindowTitle(QStringLiteral("基础模板"));
    // CustomizeWindowHint with only these hints leaves the frame without minimize and maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    SetKeyPreview(false);
    SetPosition(FormPosition::ScreenCenter);
    setFixedSize(476, 288);

    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->setFixedHeight(41);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelClient, 1);
    layout->addWidget(PanelBottom);
}

}  // namespace qz::client

/*
 * Draws label captions in one or two text passes chosen by EtchPasses, using flags from
 * KvTextFlags; the setters only store a setting and repaint.
 */
#include "client/ui/EtchedLabel.h"

#include <QPainter>

namespace qz::client {

std::vector<EtchPass> EtchPasses(TDrawType type, bool enabled) {
    // A disabled label ignores the draw type and gets a single plain pass.
    if (!enabled) return {{QPoint(0, 0), false}};
    switch (type) {
    case TDrawType::dtLowered: return {{QPoint(1, 1), true}, {QPoint(0, 0), false}};
    case TDrawType::dtRaised: return {{QPoint(-1, -1), true}, {QPoint(1, 1), false}};
    case TDrawType::dtNone: break;
    }
    return {{QPoint(0, 0), false}};
}

int KvTextFlags(Qt::Alignment alignment, bool vCenter, bool showAccelChar) {
    // Only the horizontal bits of alignment are kept: AlignRight|AlignBottom without vCenter gives
    // right, top and word wrap.
    int flags = Qt::TextExpandTabs | int(alignment & Qt::AlignHorizontal_Mask);
    flags |= vCenter ? (Qt::TextSingleLine | Qt::AlignVCenter) : (Qt::TextWordWrap | Qt::AlignTop);
    if (showAccelChar) flags |= Qt::TextShowMnemonic;
    return flags;
}

TKvLabel::TKvLabel(QWidget* parent) : QLabel(parent) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    QFont f = font();
    f.setItalic(false);
    f.setUnderline(false);
    setFont(f);
}

void TKvLabel::SetDrawType(TDrawType type) {
    drawType_ = type;
    update();
}

void TKvLabel::SetVCenter(bool on) {
    vCenter_ = on;
    setWordWrap(!on);
    update();
}

void TKvLabel::SetTransparent(bool on) {
    transparent_ = on;
    update();
}

void TKvLabel::SetShowAccelChar(bool on) {
    showAccelChar_ = on;
    update();
}

void TKvLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = contentsRect();
    // Unless transparent, the whole widget is filled, while the text is placed in the contents
    // rectangle.
    if (!transparent_) painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setFont(font());
    const int flags = KvTextFlags(alignment(), vCenter_, showAccelChar_);
    const QColor textColor = isEnabled() ? palette().color(QPalette::Active, QPalette::WindowText)
                                         : palette().color(QPalette::Disabled, QPalette::WindowText);
    // Passes are drawn in order, so the white copy lies under the caption.
    for (const EtchPass& pass : EtchPasses(drawType_, isEnabled())) {
        painter.setPen(pass.white ? QColor(Qt::white) : textColor);
        painter.drawText(r.translated(pass.offset), flags, text());
    }
}

}  // namespace qz::client

// TKvLabel: a label that draws its caption with an etched look. Lowered: a white copy one pixel
// right and down, then the caption in place; raised: a white copy one pixel left and up, then the
// caption one pixel right and down; none: the caption once. A disabled label is drawn once in the
// grey text colour.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPoint>

#include <vector>

namespace qz::client {

enum class TDrawType { dtNone, dtLowered, dtRaised };

// One drawing of the caption: where, and whether in white or in the text colour.
struct EtchPass {
    QPoint offset;
    bool white = false;
    bool operator==(const EtchPass&) const = default;
};
std::vector<EtchPass> EtchPasses(TDrawType type, bool enabled);

// The text flags: tabs expanded, the horizontal alignment, one line centred vertically (vCenter)
// or word breaking; mnemonics shown only with showAccelChar.
int KvTextFlags(Qt::Alignment alignment, bool vCenter, bool showAccelChar);

class TKvLabel : public QLabel {
    Q_OBJECT
public:
    explicit TKvLabel(QWidget* parent = nullptr);

    TDrawType DrawType() const { return drawType_; }
    void SetDrawType(TDrawType type);
    bool VCenter() const { return vCenter_; }
    // Also makes word wrapping its negation.
    void SetVCenter(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);

    // Kept with the form; no effect on drawing.
    bool LinkType = false;
    QColor AboveColor;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TDrawType drawType_ = TDrawType::dtLowered;
    bool vCenter_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
};

}  // namespace qz::client

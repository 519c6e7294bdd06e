#include "client/ui/ProgramLook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QItemDelegate>
#include <QListView>
#include <QProxyStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <utility>

namespace qz::client::ui {

namespace {

// The fonts the windows name, mapped to the Chinese fonts the system installs.
void substituteFonts() {
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString hei = QStringLiteral("WenQuanYi Micro Hei");
    QFont::insertSubstitutions(QStringLiteral("宋体"), {ming, hei});
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), {hei, ming});
    QFont::insertSubstitutions(QStringLiteral("黑体"), {hei, ming});
}

// The list of an editable combo sizes its rows by the font's line height, which the Chinese
// fonts' characters overrun: the rows overlapped and clipped each other's text. Each row gets room
// for its text with a margin, as the list of a drop-down-only combo has.
class ComboRowDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 2 * kRowMargin));
        return size;
    }

private:
    static constexpr int kRowMargin = 4;
};

class ProgramStyle : public QProxyStyle {
public:
    // Hints appear 5 ms after the mouse comes to rest on a control (moving on from one hint to the
    // next shows the next at once).
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 5;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // A list view's items (drawn by the styled delegate) are as high as Chinese text needs.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (type == CT_ItemViewItem && item && qobject_cast<const QListView*>(widget))
            result.setHeight(std::max(result.height(), ChineseRowHeight(item->font)));
        return result;
    }

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        auto* combo = qobject_cast<QComboBox*>(widget);
        if (combo && combo->isEditable() && !dynamic_cast<ComboRowDelegate*>(combo->itemDelegate()))
            combo->setItemDelegate(new ComboRowDelegate(combo));
    }
    using QProxyStyle::polish;
};

}  // namespace

int ChineseRowHeight(const QFont& font) {
    constexpr int kRoom = 6;  // above and below together
    const QFontMetrics metrics(font);
    return std::max(metrics.height(), metrics.boundingRect(QStringLiteral("国")).height()) + kRoom;
}

void InstallProgramLook() {
    static bool installed = false;
    if (std::exchange(installed, true)) return;
    substituteFonts();
    QApplication::setStyle(new ProgramStyle);
}

}  // namespace qz::client::ui

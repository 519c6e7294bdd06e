/*
 * Keeps the window tabs in two places. WindowTabModel holds the list of tabs and the selected
 * index, and update adds, re-captions, selects or removes a window's tab. TTabControlEx is the
 * visible bar. It moves its single close button onto the selected tab whenever the tabs' geometry
 * or the selection changes, and reports clicks through CloseBtnClick.
 */
#include "client/ui/WindowTabs.h"

#include <QStyle>
#include <QToolButton>

namespace qz::client {

QString WindowTabModel::TabText(const QString& caption) { return caption + QStringLiteral("   "); }

QString WindowTabModel::Trimmed(const QString& text) {
    // Any character at or below the space code counts as blank here, so tabs and line breaks are
    // stripped along with spaces.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= u' ') ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ') --last;
    return text.mid(first, last - first);
}

void WindowTabModel::setCurrent(int index) {
    // Indexes outside -1..count()-1 are ignored, and -1 clears the selection.
    if (index >= -1 && index < count()) current_ = index;
}

int WindowTabModel::indexOf(const QObject* window) const {
    if (!window) return -1;
    for (int i = 0; i < count(); ++i) {
        if (tabs_[std::size_t(i)].window == window) return i;
    }
    return -1;
}

int WindowTabModel::indexOfCaption(const QString& text, bool trimmed) const {
    const QString wanted = trimmed ? Trimmed(text) : text;
    for (int i = 0; i < count(); ++i) {
        const Tab& tab = tabs_[std::size_t(i)];
        // Only window-less tabs can match by caption, so a window's tab is never found or removed
        // through its text.
        if (!tab.window && (trimmed ? Trimmed(tab.text) : tab.text) == wanted) return i;
    }
    return -1;
}

int WindowTabModel::add(const QString& text, const QObject* window) {
    tabs_.push_back({window, text});
    // When nothing was selected, the first tab becomes current.
    if (current_ < 0) current_ = 0;
    return count() - 1;
}

void WindowTabModel::remove(int index) {
    if (index < 0 || index >= count()) return;
    tabs_.erase(tabs_.begin() + index);
    // As the tab bar does: the selection moves to the tab on the right of a removed selected tab,
    // or to the last one.
    if (current_ > index || current_ >= count()) --current_;
    if (count() == 0) current_ = -1;
}

void WindowTabModel::clear() {
    tabs_.clear();
    current_ = -1;
}

bool WindowTabModel::update(const QObject* window, int action, const QString& caption) {
    const QString text = TabText(caption);
    if (action == -1) {
        // A removal compares trimmed texts, so it still finds a caption tab whose spacing differs
        // from the three-blank suffix.
        const int index = window ? indexOf(window) : indexOfCaption(text, true);
        if (index < 0) return false;
        remove(index);
        return true;
    }
    if (action != 1) return false;
    // Re-selecting an existing tab with an unchanged caption returns true only when the selection
    // actually moves.
    int index = window ? indexOf(window) : indexOfCaption(text, false);
    bool changed = false;
    if (index < 0) {
        index = add(text, window);
        changed = true;
    } else if (tabs_[std::size_t(index)].text != text) {
        tabs_[std::size_t(index)].text = text;
        changed = true;
    }
    if (current_ != index) {
        current_ = index;
        changed = true;
    }
    return changed;
}

// --- TTabControlEx ---

TTabControlEx::TTabControlEx(QWidget* parent) : QTabBar(parent), FCloseButton(new QToolButton(this)) {
    // Tabs keep their natural widths instead of stretching across the bar.
    setExpanding(false);
    FCloseButton->setObjectName(QStringLiteral("FCloseButton"));
    FCloseButton->setAutoRaise(true);
    FCloseButton->setFixedSize(16, 16);
    FCloseButton->setIconSize(QSize(12, 12));
    FCloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FCloseButton->setToolTip(QStringLiteral("关闭"));
    FCloseButton->setFocusPolicy(Qt::NoFocus);
    // The button is a child of the bar and is shown only by PlaceCloseButton.
    FCloseButton->hide();
    connect(FCloseButton, &QToolButton::clicked, this, &TTabControlEx::CloseButtonClick);
    // tabRect changes on layout changes, resizes, showing and selection changes, so the button is
    // re-placed after each of them.
    connect(this, &QTabBar::currentChanged, this, &TTabControlEx::PlaceCloseButton);
}

void TTabControlEx::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    PlaceCloseButton();
}

void TTabControlEx::resizeEvent(QResizeEvent* e) {
    QTabBar::resizeEvent(e);
    PlaceCloseButton();
}

void TTabControlEx::showEvent(QShowEvent* e) {
    QTabBar::showEvent(e);
    PlaceCloseButton();
}

// On the selected tab at its right, 3 pixels in; never on the first tab.
void TTabControlEx::PlaceCloseButton() {
    const int index = currentIndex();
    // A result of -1 means nothing is selected, and 0 is the first tab, which never gets the
    // button.
    if (index <= 0) {
        FCloseButton->hide();
        return;
    }
    const QRect r = tabRect(index);
    // Example: a tab at x 100 with width 120 puts the 16-pixel button at x 100 + 120 - 16 - 3 =
    // 201.
    FCloseButton->move(r.x() + r.width() - FCloseButton->width() - 3, r.y() + 3);
    FCloseButton->show();
    FCloseButton->raise();
}

void TTabControlEx::CloseButtonClick() {
    const int index = currentIndex();
    // The signal carries the padded tab text, including its trailing blanks.
    if (index >= 0) emit CloseBtnClick(index, tabText(index));
    PlaceCloseButton();  // onto the tab selected now, when the closed one went away
}

}  // namespace qz::client

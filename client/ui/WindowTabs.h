// The window tab bar at the foot of the main window: WindowTabModel holds its tabs, one per window
// (a tab added without a window, such as the navigation tab, stands for its caption), and
// TTabControlEx shows them with a close button on the selected tab.
//
// A tab's text is the window's caption followed by three blanks. Tabs are kept per window, not per
// caption: two open windows with one caption keep a tab each, and closing one leaves the other's.
#pragma once

#include <QObject>
#include <QString>
#include <QTabBar>

#include <vector>

class QToolButton;

namespace qz::client {

class WindowTabModel {
public:
    struct Tab {
        const QObject* window = nullptr;  // null: a tab that stands for its caption
        QString text;
    };

    // The caption followed by three blanks.
    static QString TabText(const QString& caption);
    // The text without leading and trailing blanks and control characters.
    static QString Trimmed(const QString& text);

    int count() const { return int(tabs_.size()); }
    const Tab& at(int index) const { return tabs_.at(std::size_t(index)); }
    int current() const { return current_; }  // -1 while there are no tabs
    void setCurrent(int index);

    int indexOf(const QObject* window) const;
    // Appends a tab (not selected) and answers its index.
    int add(const QString& text, const QObject* window = nullptr);
    void remove(int index);
    void clear();

    // Action 1: the window's tab shows the caption and is selected (added when missing); action -1:
    // the window's tab is removed; other actions do nothing. Without a window, the tab is the
    // first window-less one whose text equals TabText(caption) (-1: whose trimmed texts match).
    // Answers whether the tabs or the selection changed.
    bool update(const QObject* window, int action, const QString& caption);

private:
    int indexOfCaption(const QString& text, bool trimmed) const;

    std::vector<Tab> tabs_;
    int current_ = -1;
};

// A tab bar with one close button, shown on the selected tab except the first (the navigation tab).
class TTabControlEx : public QTabBar {
    Q_OBJECT
public:
    explicit TTabControlEx(QWidget* parent = nullptr);

    QToolButton* CloseButton() const { return FCloseButton; }

signals:
    // The close button was clicked on the selected tab.
    void CloseBtnClick(int index, const QString& text);

protected:
    void tabLayoutChange() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CloseButtonClick();
    void PlaceCloseButton();

    QToolButton* FCloseButton;
};

}  // namespace qz::client

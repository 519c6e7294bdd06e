// Message boxes with a caption, buttons and an answer ("提示", OK). Every such box goes through one
// replaceable sink: the default shows a QMessageBox, tests put a recorder in its place.
#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace qz::client {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QWidget* owner = nullptr;  // null: the active window
    bool defaultNo = false;    // Enter answers No (questions that delete, audit or undo)
};

using MessageBoxSink = std::function<MsgAnswer(const MessageBoxRequest&)>;

// Widens the box so that the title bar shows its whole caption (a short text made a narrow box whose
// caption the title bar cut to "Q…统"): room for the caption, the window's icon and its buttons.
inline void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty()) return;
    const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle()) + 120;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, grid->columnCount());
}

namespace detail {

inline MsgAnswer showQMessageBox(const MessageBoxRequest& r) {
    using B = QMessageBox::StandardButton;
    QMessageBox::StandardButtons buttons = B::Ok;
    switch (r.buttons) {
    case MsgButtons::Ok: buttons = B::Ok; break;
    case MsgButtons::OkCancel: buttons = B::Ok | B::Cancel; break;
    case MsgButtons::YesNo: buttons = B::Yes | B::No; break;
    case MsgButtons::YesNoCancel: buttons = B::Yes | B::No | B::Cancel; break;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (r.icon) {
    case MsgIcon::None: break;
    case MsgIcon::Information: icon = QMessageBox::Information; break;
    case MsgIcon::Warning: icon = QMessageBox::Warning; break;
    case MsgIcon::Error: icon = QMessageBox::Critical; break;
    case MsgIcon::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, r.caption, r.text, buttons, r.owner ? r.owner : QApplication::activeWindow());
    if (r.defaultNo && (buttons & B::No)) box.setDefaultButton(B::No);
    FitCaption(box);
    switch (box.exec()) {
    case B::Ok: return MsgAnswer::Ok;
    case B::Yes: return MsgAnswer::Yes;
    case B::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

inline MessageBoxSink& messageBoxSink() {
    static MessageBoxSink sink = showQMessageBox;
    return sink;
}

// Set once the connection to the server is lost (ConnectionLoss.h): the errors that follow from the
// loss are not shown one by one.
inline bool& messagesWithheld() {
    static bool withheld = false;
    return withheld;
}

}  // namespace detail

// Shows the box through the sink; while messages are withheld, shows nothing and answers Cancel.
inline MsgAnswer ShowMessageBox(const MessageBoxRequest& request) {
    if (detail::messagesWithheld()) return MsgAnswer::Cancel;
    return detail::messageBoxSink()(request);
}

// Answers the previous sink; an empty sink restores the message box.
inline MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
    MessageBoxSink previous = std::move(detail::messageBoxSink());
    detail::messageBoxSink() = sink ? std::move(sink) : MessageBoxSink(detail::showQMessageBox);
    return previous;
}

}  // namespace qz::client

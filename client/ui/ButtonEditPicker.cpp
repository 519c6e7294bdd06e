/*
 * Opens a picker window by its form key. The registry creates the window, RunPicker checks that it
 * implements ButtonEditPicker, runs its modal pick and deletes the window on every way out. A key
 * with no window, or a window that cannot pick, is shown to the user as a warning.
 */
#include "client/ui/ButtonEditPicker.h"

#include <QPointer>
#include <QWidget>

#include "client/core/MessageSink.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

void tell(const QString& text, QWidget* owner) {
    ShowMessageBox({text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, owner});
}

}  // namespace

std::optional<PickResult> RunPicker(const QString& formKey, const PickRequest& request, QWidget* owner) {
    QPointer<QWidget> window = WindowRegistry::global().create(formKey);
    if (!window) {
        tell(QStringLiteral("找不到选择窗口“%1”，不能选择。").arg(formKey), owner);
        return std::nullopt;
    }
    // Deletes the window when RunPicker returns, after a failed cast as well as after the pick; a
    // window already destroyed leaves the QPointer null, and deleting null does nothing.
    struct FreeWindow {
        QPointer<QWidget>& w;
        ~FreeWindow() { delete w.data(); }
    } freeWindow{window};
    auto* picker = dynamic_cast<ButtonEditPicker*>(window.data());
    if (!picker) {
        tell(QStringLiteral("窗口“%1”不能用于选择。").arg(formKey), owner);
        return std::nullopt;
    }
    return picker->pick(request);
}

}  // namespace qz::client

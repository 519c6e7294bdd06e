/*
 * Goes through the controls in order and stops at the first binding whose commit fails, so later
 * controls are not written. Null controls and controls with no binding are skipped.
 */
#include "client/ui/CommitBoundControls.h"

#include "client/core/MessageSink.h"
#include "client/dataset/DataBinding.h"

namespace qz::client {

bool CommitBoundControls(const std::vector<QWidget*>& controls, QWidget* messageParent) {
    for (QWidget* control : controls) {
        if (!control) continue;
        DataBinding* b = DataBinding::of(control);
        if (!b || b->commit()) continue;
        // A failed commit with an empty error text still stops the save, but shows no message.
        if (!b->lastError().isEmpty())
            ShowMessageBox({b->lastError(), QStringLiteral("录入错误"), MsgButtons::Ok, MsgIcon::Warning, messageParent});
        // A disabled control can't take focus, so it is left without it.
        if (control->isEnabled()) control->setFocus();
        return false;
    }
    return true;
}

}  // namespace qz::client

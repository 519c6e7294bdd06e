// What the button-edit dispatcher asks of a picker window that it opens by form key through the
// window registry (the department tree picker, the employee list in picker mode, the item-
// condition dialog, the multi-select dialog): a window of the registry that offers picking
// implements this interface beside its window class.
#pragma once

#include <QString>

#include <optional>

namespace qz::client {

struct PickRequest {
    QString kind;         // the picker's kind: "Depart", "STOCK", "CUST", "GYS", "VIP", "ITEM", "GROUP", "SX1"...
    QString ownKey;       // the department tree: "report" (a key no department bears, so 全部 may be chosen)
    QString currentIDs;   // the control's ID list: a single ID or "(1,2)"; the multi-select pre-checks them
    QString currentText;  // the control's text (the item-condition dialog starts from it)
};

struct PickResult {
    QString ids;    // a single ID, or "(1,2)" from the multi-select ("(0)": all)
    QString names;  // the chosen names joined by ","; for the item-condition dialog the condition
};

class ButtonEditPicker {
public:
    virtual ~ButtonEditPicker() = default;
    // Prepares the window for the request and shows it modally; the choice when the user
    // confirmed one, nothing when he cancelled.
    virtual std::optional<PickResult> pick(const PickRequest& request) = 0;
};

}  // namespace qz::client

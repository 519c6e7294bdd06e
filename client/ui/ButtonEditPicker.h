// What a caller asks of a picker window that it opens by form key through the window registry
// (the department tree, the employee list in picker mode, the item-condition dialog, the
// multi-select dialog, the goods picker, the party lists): a window of the registry that offers
// picking implements this interface beside its window class. RunPicker is the one way to open one.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace qz::client {

class ClientDataSet;

struct PickRequest {
    QString kind;         // the picker's kind: "Depart", "STOCK", "CUST", "GYS", "VIP", "ITEM", "GROUP", "SX1",
                          // for the goods picker "MATERIAL" or "PRODUCT" to start on those goods
    QString ownKey;       // the department tree: "report" (a key no department bears, so 全部 may be chosen)
    QString currentIDs;   // the control's ID list: a single ID or "(1,2)"; the multi-select pre-checks them
    QString currentText;  // the control's text (the item-condition dialog starts from it)
    // The lines the picker may add to while it stays open (the goods picker's 添加到单据 and
    // 全添到单据); null: it only answers its pick.
    ClientDataSet* target = nullptr;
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

// Creates the picker registered under the form key, runs its pick and frees it. A key with no
// window, or a window that cannot pick, is told to the user (owner: the message's parent) and
// answers nothing.
std::optional<PickResult> RunPicker(const QString& formKey, const PickRequest& request, QWidget* owner = nullptr);

}  // namespace qz::client

// The multi-select dialog "多选" (TMultiSelectFrm): a check list over MultiSelectModel. The
// caller sets FIDs to pre-check, calls LoadChoices, shows it modally and reads FConfirmed, FIDs
// and FNames; as a picker of the registry it does so for the request's kind and IDs.
#pragma once

#include "client/ui/ButtonEditPicker.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/MultiSelectModel.h"

class QListWidget;
class QListWidgetItem;

namespace qz::client {

class TMultiSelectFrm : public TFrmRoot, public ButtonEditPicker {
    Q_OBJECT
    MultiSelectModel model_;  // first: the fields below refer to it

public:
    explicit TMultiSelectFrm(QWidget* parent = nullptr);

    MultiSelectModel& model() { return model_; }
    QString& FIDs = model_.FIDs;
    QString& FNames = model_.FNames;
    QString& FKind = model_.FKind;
    bool& FConfirmed = model_.FConfirmed;

    bool LoadChoices(const QString& kind, const MultiSelectModel::Query& query = MultiSelectModel::defaultQuery());

    void btnOkClick();
    // A kind the list does not know is told and answers nothing.
    std::optional<PickResult> pick(const PickRequest& request) override;
    void FormClose(CloseAction& action) override { action = CloseAction::caHide; }
    // Enter in the list confirms what is ticked (Space ticks); elsewhere it moves on.
    void FormKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    void showItems();
    void itemChanged(QListWidgetItem* item);

    QListWidget* list_;
    bool filling_ = false;
};

}  // namespace qz::client

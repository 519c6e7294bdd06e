// The item filter "选择货品" (TdlgFilter_New): a grid of three goods conditions over
// ItemFilterModel. One dialog serves the whole run, so the values typed stay for the next use;
// ShowItemFilterDialog shows it and leaves the condition in FFilterText.
#pragma once

#include <QString>

#include <functional>

#include "client/ui/ButtonEditPicker.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/ItemFilterModel.h"

namespace qz::client {

class DBGrid;

class TdlgFilter_New : public TFrmRoot {
    Q_OBJECT
public:
    explicit TdlgFilter_New(QWidget* parent = nullptr);

    ItemFilterModel& model() { return model_; }
    DBGrid* dgTable() const { return dgTable_; }

    QString FFilterText;  // the condition built on OK
    QString FShownText;   // the same as the clerk reads it

    void btnOkClick();  // builds the condition; a refused row keeps the dialog open

    void FormShow() override;
    void FormClose(CloseAction& action) override { action = CloseAction::caHide; }

private:
    ItemFilterModel model_;
    DBGrid* dgTable_;
};

// The dialog of the run (created on first use, freed when the application ends).
TdlgFilter_New& dlgFilter_New();
// Clears FFilterText, shows the dialog modally; true when the user pressed OK.
bool ShowItemFilterDialog();
// How the dialog is shown (tests drive it in its place); answers the modal result.
using ItemFilterRunner = std::function<int(TdlgFilter_New&)>;
ItemFilterRunner& itemFilterRunner();

// The dialog of the run as a picker of the registry: a window of its own that the caller frees,
// answering the condition as the names (empty IDs).
class TItemFilterPicker : public QWidget, public ButtonEditPicker {
public:
    std::optional<PickResult> pick(const PickRequest& request) override;
};

}  // namespace qz::client

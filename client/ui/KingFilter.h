// The universal filter "万能过滤": the condition editor TKingFilter (a thin view over
// KingFilterModel), the component TKingFilterDialog that binds a dataset and its grid, and
// ShowFilter, which list, tree and single-table windows call from their filter action.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/KingFilterModel.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace qz::client {

class DBGrid;

class TKingFilter : public TFrmRoot {
    Q_OBJECT
public:
    TKingFilter(KingFilterModel& model, const QString& caption, QWidget* parent = nullptr);

    KingFilterModel& model() { return model_; }

    void cbFieldsChange();
    void btNewClick();
    void btDelClick();
    void btClearClick();
    void btReplaceClick();
    void btOkClick();
    void lbFilterDblClick();

    // The component frees the dialog.
    void FormClose(CloseAction& action) override { action = CloseAction::caHide; }

private:
    void showOperators();
    void showLines();
    void takeEditors();

    KingFilterModel& model_;
    QComboBox* cbLink_;
    QComboBox* cbFields_;
    QComboBox* cbConditions_;
    QComboBox* cbValue_;
    QListWidget* lbFilter_;
};

class TKingFilterDialog {
public:
    TKingFilterDialog() = default;
    ~TKingFilterDialog() = default;
    TKingFilterDialog(const TKingFilterDialog&) = delete;
    TKingFilterDialog& operator=(const TKingFilterDialog&) = delete;

    QString Title = QStringLiteral("万能过滤");
    DBGrid* DBGridEH = nullptr;

    ClientDataSet* DataSet() const { return dataSet_; }
    // Saves the dataset's record-filter handler and filtered state and binds the shared record
    // filter; the previous dataset gets its own back.
    void SetDataSet(ClientDataSet* dataSet);

    // Shows the editor; on OK stores the lines and filters the dataset again. Raises
    // DataSetError "未设置数据集!" without a dataset.
    bool Execute();

    // How the editor is shown (tests answer in its place): true when confirmed.
    using Runner = std::function<bool(TKingFilter&)>;
    static Runner& runner();

private:
    ClientDataSet* dataSet_ = nullptr;
    std::function<void(ClientDataSet&, bool&)> savedFilterRecord_;
    bool savedFiltered_ = false;
};

// Creates the component on the grid and dataset, shows it and frees it; the record filter stays
// bound to the dataset. True when the user confirmed.
bool ShowFilter(DBGrid* grid, ClientDataSet* dataSet);

}  // namespace qz::client

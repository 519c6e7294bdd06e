// TSingleTableFrm_1: the single-table window with an edit panel GroupBTop above the grid (编号：
// and the subclass's field edits), enabled only while a row is added or changed, and the set-up
// entry ShowFrm_Rs_SingleForm_1 through which a caller gives it dataset, caption, table and SQL.
#pragma once

#include "client/business/personnel/SingleTableFrm.h"
#include "client/ui/CommonWindows.h"

class QFormLayout;
class QGroupBox;
class QLineEdit;

namespace qz::client {

class TSingleTableFrm_1 : public TSingleTableFrm, public TSingleTableSetup {
    Q_OBJECT
public:
    explicit TSingleTableFrm_1(QWidget* parent = nullptr);

    QGroupBox* GroupBTop;
    QLabel* LabelCode;
    QLineEdit* DBEditCode;

    void ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                                 const QString& sqlText, const QString& spare, const QString& dateField) override;

    void FormShow() override;
    void acInsertExecute() override;
    void acModifyExecute() override;
    void acSaveExecute() override;
    void asCancelDSExecute() override;
    void acDeleteExecute() override;
    void ZbAfterPost(ClientDataSet& dataSet) override;
    void ZbAfterCancel(ClientDataSet& dataSet) override;

protected:
    // The rows of GroupBTop's form; a subclass adds its field edits here.
    QFormLayout* EditForm() const { return editForm_; }
    // Binds an edit of GroupBTop to a field of the dataset (made when the window is shown).
    void BindEdit(QWidget* control, const QString& fieldName);
    // Writes text still being typed into its field; false (the user told) when a text is no value.
    bool CommitEdits();
    // Shows the window modally and frees it when it closes (the code windows).
    void ShowModalAndFree();

private:
    void SetEditing(bool on);
    QFormLayout* editForm_;
    std::vector<std::pair<QWidget*, QString>> edits_;
    bool bound_ = false;
};

}  // namespace qz::client

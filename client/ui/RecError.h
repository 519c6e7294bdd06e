// The reconcile-error dialog: shows a record the server could not apply, the error and the
// values involved, and lets the user choose what becomes of the record. The window is a thin
// view over ReconcileModel.
#pragma once

#include <QDialog>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/ReconcileModel.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace qz::client {

class TReconcileErrorForm : public QDialog {
    Q_OBJECT
public:
    explicit TReconcileErrorForm(ReconcileModel model, QWidget* parent = nullptr);

    ReconcileModel& model() { return model_; }
    // The action OK answers; with "纠正" the model's corrections convert (the dialog refuses
    // OK otherwise).
    ReconcileAction chosenAction() const { return model_.action(); }

    // Fills the grid from the model (on show, and when the action or a filter changes).
    void displayFieldValues();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cellEdited(QTableWidgetItem* item);
    void fitColumns();

    ReconcileModel model_;
    std::vector<ReconcileModel::Row> shownRows_;
    bool filling_ = false;

    QLabel* updateType_ = nullptr;
    QPlainTextEdit* errorMsg_ = nullptr;
    QTableWidget* updateData_ = nullptr;
    QButtonGroup* actions_ = nullptr;
    QCheckBox* conflictsOnly_ = nullptr;
    QCheckBox* changedOnly_ = nullptr;
};

// Shows the dialog for the dataset's current, failed record and answers the chosen action; with
// "纠正" the corrected values are first written into the record. Cancel or closing answers abort.
ReconcileAction ShowReconcileErrorDialog(ClientDataSet& dataSet, wire::UpdateKind updateKind, const ReconcileError& error);

// Makes this dialog the data module's answer to failed rows (TData::reconcileDialog).
void installReconcileErrorDialog();

}  // namespace qz::client

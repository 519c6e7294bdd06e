// TRs_SingleFrm "人事单表模板": one list window for the eighteen personnel, office and payroll
// modules. SetBillType with a module's caption switches it to that module: its dataset of the
// data module, grid columns and record editor, and for employee modules a department tree on the
// left (loaded as it is expanded) that limits the list to a department and its sub-departments.
// The payroll modules also filter by date.
#pragma once

#include <QString>

#include "client/business/personnel/RsModules.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/CommonWindows.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::client {

class TRs_SingleFrm : public TfrmComJbzl, public TSingleTableSetup {
    Q_OBJECT
public:
    explicit TRs_SingleFrm(QWidget* parent = nullptr);

    QTreeWidget* fcTreeView1;
    QFrame* PanelTop;
    QCheckBox* CheckBox1;
    QComboBox* CombSelectedDate;
    QDateEdit* dtpRqa;
    QLabel* labRqa;
    QDateEdit* dtpRqb;

    const RsModule* Module() const { return FModule; }
    const QString& Source() const { return FSource; }
    // The date condition while the top panel shows and 日期 is ticked; empty otherwise.
    QString DateCondition() const;

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void SetBillType(const QString& value) override;
    void SetTreeParam() override;
    void FilterByTreeNode(bool all) override;
    void LoadEditForm(const QString& mode) override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;

    // Sets the module and shows the window modally, then frees it (打印模板设置 of the settings).
    void ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                                 const QString& sqlText, const QString& spare, const QString& dateField) override;

    // The tree: the root (company) and the department nodes, their children loaded on expansion.
    void BuildDeptTree();
    void TreeItemClicked(QTreeWidgetItem* item);
    void TreeItemExpanded(QTreeWidgetItem* item);
    // The department of the selected node; empty for the root or none.
    QString SelectedDeptID() const;

private:
    void SetModule(const RsModule& module);
    void AddDeptNodes(QTreeWidgetItem* parent, const QString& sql);
    void Reload();

    const RsModule* FModule = nullptr;
    QString FSource;
};

}  // namespace qz::client

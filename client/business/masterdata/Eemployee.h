// TfrmEemployee "员工资料": the employees of the user's departments with the department tree on the
// left and the quick search over code, name and mnemonic; the employee card TfrmEmployeeEdit edits
// one. The button-edit dispatcher opens it as the employee picker ("请选择员工"). Deleting refuses
// an employee still named by documents, the ledger, users or personnel records, and removes his
// photos in the same transaction.
#pragma once

#include <QPointer>

#include <memory>
#include <optional>

#include "client/ui/ButtonEditPicker.h"
#include "client/ui/ComJbzl.h"

namespace qz::client {

class PictureViewerCloser;
class TFrmShowPic;
class TProcBlobObj;

class TfrmEemployee : public TfrmComJbzl, public ButtonEditPicker {
    Q_OBJECT
public:
    explicit TfrmEemployee(QWidget* parent = nullptr);
    ~TfrmEemployee() override;

    QFrame* ExcelSeparator;

    // What a pick handed back: ID, BH, XM, BMID and aBMMC of the chosen row.
    QString FSelID, FSelBH, FSelXM, FSelBMID, FSelBMMC;
    // The department condition of the selected tree node (" and C.ID In(...)"); empty for the root.
    QString FTreeWhere;

    void SetPickerMode(bool on);
    bool PickerMode() const { return FSelectMode; }

    void FormCreate() override;
    // The picture viewer: made on the first activation outside picker mode, it follows the row
    // and goes when the list is deactivated.
    void FormActivate() override;
    void dsAfterScroll(ClientDataSet& dataSet) override;
    void ShowCurrentPicture();
    QPointer<TFrmShowPic> FShowPic;
    std::unique_ptr<TProcBlobObj> FBlob;
    void FormShow() override;
    void SetTreeParam() override;
    void OpenDataSet() override;
    void FilterByTreeNode(bool all) override;
    void LoadEditForm(const QString& mode) override;
    void aDelExecute() override;
    void DBGrid1DblClick() override;
    void GetSearchModalValue() override;
    void btnFindClick() override;

    // The department key of the selected tree node; empty for the root or no selection.
    QString SelectedDeptID() const;
    // The tree click: the node and its sub-departments (root: all).
    void TreeNodeChanged();

    std::optional<PickResult> pick(const PickRequest& request) override;

private:
    // The IDs of the department and its sub-departments.
    QStringList DeptAndChildren(const QString& deptID);
    bool treeConnected_ = false;
    PictureViewerCloser* pictureCloser_;
};

}  // namespace qz::client

// TSelectYGFrm "选择员工（可多选）": the employees of the user's departments by department, to be
// ticked; 确定 answers the ticked names joined by ",". The office editors fill their people
// fields with it.
#pragma once

#include <QString>

#include <optional>

#include "client/ui/FrmRoot.h"

class QListWidget;
class QPushButton;

namespace qz::client {

class ClientDataSet;
class TstDBTree;

// The names of the employees of the departments in the condition (" and C.ID In(...)").
QString SelectYGNamesSql(const QString& deptCondition);

class TSelectYGFrm : public TFrmRoot {
    Q_OBJECT
public:
    explicit TSelectYGFrm(QWidget* parent = nullptr);
    ~TSelectYGFrm() override;

    TstDBTree* stDBTree1;
    ClientDataSet* cdsTree;
    QListWidget* CheckListBoxYG;
    QPushButton *btnOk, *btnCancel;

    QString FResult;

    void FormShow() override;
    void FormClose(CloseAction& action) override;
    // Lists the employees of the selected department and its sub-departments (the root: all).
    void TreeNodeChanged();
    void btnOkClick();

    // Shows the dialog modally over the owner; the ticked names, nothing when none.
    static std::optional<QString> Choose(QWidget* owner);
};

}  // namespace qz::client

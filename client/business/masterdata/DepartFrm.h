// TDepartFrm "部门资料": the departments (table BM) as a tree editor under the company's name; in
// select mode a picker that hands back the department's ID and name. The user sees the
// departments of his group's scope. Department 1 is the root and stays; a department that
// warehouses, employees or user groups name is not deleted; a re-keyed department takes its
// sub-departments and every row that names it along.
#pragma once

#include "client/business/masterdata/CodeTreeFrm.h"

class QLineEdit;

namespace qz::client {

class TDepartFrm : public TCodeTreeFrm {
    Q_OBJECT
public:
    explicit TDepartFrm(QWidget* parent = nullptr);

    QLineEdit* dbedtJE;  // 金额: the yearly amount the requisitions are held against

    QString FSelID, FSelName;  // select mode: the chosen department

    void FormShow() override;
    void GetSearchModalValue() override;
};

}  // namespace qz::client

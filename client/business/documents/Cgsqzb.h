// TfrmCgsqzb: the list of purchase requisitions (采购申请单总表), opened by the menu item mnuCgsq.
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 ": the employee's name and department.
QString PurchaseRequisitionListSql(const QString& where);

class TfrmCgsqzb : public TfrmComDclbzb {
    Q_OBJECT
public:
    explicit TfrmCgsqzb(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

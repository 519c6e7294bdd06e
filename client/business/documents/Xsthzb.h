// TfrmSalInWork: the list of sales returns (销售退货单时序薄).
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 " (the date range and status of the list).
QString SalesReturnListSql(const QString& where);

class TfrmSalInWork : public TfrmComDclbzb {
    Q_OBJECT
public:
    explicit TfrmSalInWork(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

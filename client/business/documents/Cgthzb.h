// TfrmPurOutWork: the list of purchase returns (采购退货单时序薄).
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 ".
QString PurchaseReturnListSql(const QString& where);

class TfrmPurOutWork : public TfrmComDclbzb {
    Q_OBJECT
public:
    explicit TfrmPurOutWork(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

// TfrmProductInWork: the list of product receipts (产品进仓单时序薄).
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 ".
QString ProductReceiptListSql(const QString& where);

class TfrmProductInWork : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TfrmProductInWork(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

// TfrmSalOuntWork: the list of sales deliveries (销售出库单总表).
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 ", with the customer's price level.
QString SalesDeliveryListSql(const QString& where);

class TfrmSalOuntWork : public TfrmComDclbzb {
    Q_OBJECT
public:
    explicit TfrmSalOuntWork(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

// TfrmXsddzb: the list of sales orders (销售订单总表).
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 ", with the customer's price level.
QString SalesOrderListSql(const QString& where);

class TfrmXsddzb : public TfrmComDclbzb {
    Q_OBJECT
public:
    explicit TfrmXsddzb(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

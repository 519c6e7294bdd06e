// TFrmPdWork: the list of stock counts or adjustments of one kind (库存盘点单总表 for "KCPD",
// 库存调整单总表 for "KCTZ"), the kind given by SetBillType; without a kind it shows nothing.
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT of one kind for the condition after "where 1=1 ": the warehouses of the
// user's scope (stockFrom, alias C), the kind quoted.
QString StockCountListSql(const QString& where, const QString& kind, const QString& stockFrom);

class TFrmPdWork : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TFrmPdWork(QWidget* parent = nullptr);
    void SetBillType(const QString& value) override;
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

// TfrmStockTlWork (物品归还单总表): the list of goods returns.
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The returns' SELECT: the warehouse through the user's warehouse scope (alias C), so that a return
// into a warehouse out of his scope is not listed.
QString GoodsReturnListSql(const QString& stockFrom, const QString& where);

class TfrmStockTlWork : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TfrmStockTlWork(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

// TfrmCgddzb: the list of goods requests (物品申请单总表), opened by the menu item mnuSq.
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 ": the supplier and the stop flag as 是/否.
QString GoodsRequestListSql(const QString& where);

class TfrmCgddzb : public TfrmComDclbzb {
    Q_OBJECT
public:
    explicit TfrmCgddzb(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

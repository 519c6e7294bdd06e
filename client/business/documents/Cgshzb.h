// TfrmPurInWork: the list of purchase receipts (采购入库单总表), opened by the menu item mnuCgsh.
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT for the condition after "where 1=1 "; the invoice kind is read from the
// stored FPLX.
QString PurchaseReceiptListSql(const QString& where);

class TfrmPurInWork : public TfrmComDclbzb {
    Q_OBJECT
public:
    explicit TfrmPurInWork(QWidget* parent = nullptr);
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

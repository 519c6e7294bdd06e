// TfrmStockdbWork: the list of warehouse transfers of one kind (仓库调拨单总表 for "CKDB"), the
// kind given by SetBillType (the menu item mnuCkdb passes "CKDB"); without a kind it shows nothing.
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

// The list's SELECT of one kind for the condition after "where 1=1 "; the kind quoted.
QString StockTransferListSql(const QString& where, const QString& kind);

class TfrmStockdbWork : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TfrmStockdbWork(QWidget* parent = nullptr);
    void SetBillType(const QString& value) override;
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

// The caption a list of several kinds takes for a kind: its own for a known kind, else unchanged;
// the window's tab follows.
void SetKindListCaption(TfrmComDczb& list, const QString& caption);

}  // namespace qz::client

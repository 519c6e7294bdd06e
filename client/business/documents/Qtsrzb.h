// TfrmArapQtsrWork: the list 其它收入单总表, opened by its menu item; it opens and deletes TfrmQtsr documents.
#pragma once

#include "client/business/documents/CashList.h"

namespace qz::client {

class TfrmArapQtsrWork : public TfrmCashBillList {
    Q_OBJECT
public:
    explicit TfrmArapQtsrWork(QWidget* parent = nullptr);

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

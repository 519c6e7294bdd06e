// TfrmArapFykzWork: the list 费用开支单总表, opened by its menu item; it opens and deletes TfrmFykz documents.
#pragma once

#include "client/business/documents/CashList.h"

namespace qz::client {

class TfrmArapFykzWork : public TfrmCashBillList {
    Q_OBJECT
public:
    explicit TfrmArapFykzWork(QWidget* parent = nullptr);

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client

// TfrmCashBillList: the list of a cash document kind (费用开支单总表, 其它收入单总表): the date
// range and status of the list bases, and whole documents opened and deleted.
#pragma once

#include "client/business/documents/CashBill.h"
#include "client/business/documents/ComDczb.h"

namespace qz::client {

class TfrmCashBillList : public TfrmComDczb {
    Q_OBJECT
public:
    TfrmCashBillList(const CashKind& kind, QWidget* parent = nullptr);
    void OpenDataSet() override;

private:
    const CashKind& kind_;
};

}  // namespace qz::client

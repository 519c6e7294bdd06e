// TfrmStockLl: the goods requisition (物品领用单): goods issued from a warehouse to an employee,
// taken over from purchase receipts. The server warns after the save when the employee's
// department has used more than its yearly budget.
#pragma once

#include "client/business/documents/StockIssueBill.h"

namespace qz::client {

DocumentConfig GoodsRequisitionConfig();
DocumentTraits GoodsRequisitionTraits();

class TfrmStockLl : public TfrmStockIssueBill {
    Q_OBJECT
public:
    explicit TfrmStockLl(QWidget* parent = nullptr);
    ~TfrmStockLl() override;

protected:
    DocumentSetup Setup() override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

}  // namespace qz::client

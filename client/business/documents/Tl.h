// TfrmStockTl: the goods return (物品归还单): goods an employee brings back into a warehouse,
// taken over from goods requisitions. An employee code typed as the returner becomes his name.
#pragma once

#include "client/business/documents/StockIssueBill.h"

namespace qz::client {

DocumentConfig GoodsReturnConfig();
DocumentTraits GoodsReturnTraits();

class TfrmStockTl : public TfrmStockIssueBill {
    Q_OBJECT
public:
    explicit TfrmStockTl(QWidget* parent = nullptr);
    ~TfrmStockTl() override;

protected:
    DocumentSetup Setup() override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

}  // namespace qz::client

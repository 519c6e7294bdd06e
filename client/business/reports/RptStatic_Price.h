// TFrmRptStatic_Price "采购价格分析": per goods, per goods and counterparty, or per
// counterparty, the lowest and the highest price of the period (with date, counterparty and
// salesman), the average and the item's latest price, from the stock ledger of sales
// deliveries (销售价格分析) or purchase receipts (采购价格分析).
#pragma once

#include "client/business/reports/RptModalUnit.h"

namespace qz::client {

class TFrmRptStatic_Price : public TFrmRptModal {
    Q_OBJECT
public:
    explicit TFrmRptStatic_Price(QWidget* parent = nullptr);

    QComboBox* ComboBox1;  // 分析内容

    void SetBillType(const QString& value) override;
    void btnFindClick() override;

    int Side() const { return side_; }  // 0 sales, 1 purchase
    int Content() const;                // 0 goods, 1 goods and counterparty, 2 counterparty

private:
    void arrangeColumns();

    int side_ = 0;
    int arranged_ = -1;  // the side and content the columns stand for (side * 3 + content)
};

}  // namespace qz::client

// TFrmStatic_Structure "结构分析": per goods the quantity and amount of the period's sales
// deliveries (销售结构分析) or purchase receipts (采购结构分析) from the stock ledger, and each
// goods' share of the total amount in percent.
#pragma once

#include "client/business/reports/RptModalUnit.h"

namespace qz::client {

class TFrmStatic_Structure : public TFrmRptModal {
    Q_OBJECT
public:
    explicit TFrmStatic_Structure(QWidget* parent = nullptr);

    void SetBillType(const QString& value) override;
    // With no amount in the period nothing is run and the previous result stays.
    void btnFindClick() override;

    int Side() const { return side_; }  // 0 sales, 1 purchase

private:
    int side_ = 0;
};

}  // namespace qz::client

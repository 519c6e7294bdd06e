// TFrmRptModal_Tu "图形分析": the amounts of audited sales deliveries, purchase receipts or
// requisitions of the period (by header date), ranked by month, department, employee, goods,
// goods category, customer or supplier, as a chart and a table. The variant (销售图形分析,
// 采购图形分析, 物品领用图形分析) is chosen by SetBillType.
#pragma once

#include "client/business/reports/ChartReport.h"

namespace qz::client {

struct ChartVariant;

class TFrmRptModal_Tu : public TFrmChartReport {
    Q_OBJECT
public:
    explicit TFrmRptModal_Tu(QWidget* parent = nullptr);

    void SetBillType(const QString& value) override;
    void FormClose(CloseAction& action) override;

    const ChartVariant* Variant() const { return variant_; }

protected:
    QString BuildChartSQL() const override;

private:
    const ChartVariant* variant_ = nullptr;
};

}  // namespace qz::client
